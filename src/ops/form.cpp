#include "ops/form.h"

#include "ops/window_texts.h"

namespace lecdl {

FormPort::FormPort() = default;
FormPort::~FormPort() = default;

OperationEvents& FormPort::Events() {
  if (!windowTexts_) windowTexts_ = std::make_unique<WindowTexts>(*this);
  return *windowTexts_;
}

}  // namespace lecdl
