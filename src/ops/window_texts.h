#pragma once

// The window's texts of each event: the cells, bars, labels and message boxes a form shows, in
// the words and at the moments the window has always shown them.

#include "ops/events.h"

namespace lecdl {

class FormPort;

class WindowTexts : public OperationEvents {
 public:
  explicit WindowTexts(FormPort& form) : form_(form) {}

  void Series(const SeriesEvent& event) override;
  void Row(const RowEvent& event) override;
  void Tell(const Notice& notice) override;
  void Ended(const RunOutcome&) override {}

 private:
  FormPort& form_;
};

}  // namespace lecdl
