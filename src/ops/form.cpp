#include "ops/form.h"

#include "ops/window_texts.h"

namespace lecdl {

// Made with the form, not at the first call: the window's operation, its counters and the GUI
// thread all ask for the events, and a lazy first call from two of them at once was a race.
// WindowTexts only keeps the reference; it calls nothing of the form while it is being made.
FormPort::FormPort() : windowTexts_(std::make_unique<WindowTexts>(*this)) {}
FormPort::~FormPort() = default;

OperationEvents& FormPort::Events() { return *windowTexts_; }

}  // namespace lecdl
