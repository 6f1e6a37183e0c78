#pragma once

// The in-memory form as the command line uses it: the operations' events become lines on the
// terminal's error stream in UTF-8, in the run's language. The form's cells and labels are only
// kept in memory: nothing here reads them back.
//
// On a terminal (Display::Live) the row being downloaded shows one live line, rewritten in place
// and fitted to the terminal's width; a finished row leaves one line. Off a terminal
// (Display::Lines) only finished rows and messages are written, a plain line each. Quiet writes
// nothing of its own: the command's report names the errors.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "ops/memory_form.h"
#include "cli/error_line.h"
#include "cli/live_line.h"
#include "cli/live_figures.h"
#include "cli/run_tally.h"
#include "engine/download_engine.h"

namespace lecdl {

enum class Display { Lines, Live, Quiet };

class TerminalForm : public MemoryForm, private OperationEvents {
 public:
  // `cancel`, when given, is the run's token (Ctrl-C sets it): the running operation's fetches
  // and waits end with it. `columns` gives the terminal's width (asked anew for every line);
  // by default that of the error stream's terminal. `erase`: how the live line is taken away; by
  // default as the error stream's terminal can.
  TerminalForm(std::ostream& err, Display display, CancelToken* cancel = nullptr, std::function<int()> columns = {},
               std::optional<EraseBy> erase = std::nullopt);
  // Closes the live line, whichever way the command ends.
  ~TerminalForm() override;
  TerminalForm(const TerminalForm&) = delete;
  TerminalForm& operator=(const TerminalForm&) = delete;

  OperationEvents& Events() override { return *this; }


  // The live line of a transfer that a command drives itself (get).
  void ShowProgress(const std::string& name, const EngineStat& stat);
  // Clears the live line, so that what comes next starts on an empty line.
  void CloseLine();
  // Each episode that ends (saved, complete, failed, skipped) also becomes a JSON line on `out`.
  void WriteRecordsTo(std::ostream& out);
  // A dry run: rows say "to save", and each episode becomes a record on `out` of what it would be:
  // "would_save" or "complete", and its path (tab-separated, or the JSON line).
  void PlanOnly(std::ostream& out, bool json);
  // Several episodes download at once: the live line shows the run as a whole
  // ("[12/200] 4 at once  37%  41.2 MB/s  2:10 left") instead of one row.
  void ShowRunAsWhole();
  // Lines of the command's own (a report, a summary): the live line is closed first, and on a
  // terminal they are wrapped to its width. Written in every display, quiet too.
  void Say(const std::string& utf8Lines);


 private:
  void Series(const SeriesEvent& event) override;
  void Row(const RowEvent& event) override;
  void Tell(const Notice& notice) override;
  void Ended(const RunOutcome&) override {}

  void WriteRecord(const RowEvent& event);
  void StartRow(const RowEvent& event);
  void FinishRow(const RowEvent& event);
  void ShowStatus(const std::string& utf8Text);
  // Fills the transfer part of `status`.
  void MeasureTransfer(LiveStatus& status, std::int64_t received, std::int64_t total, double bytesPerSecond);
  void Render(const LiveStatus& status);
  void Print(const std::string& utf8Lines);
  int Columns() const;

  std::ostream& err_;
  Display display_;
  std::function<int()> columns_;
  EraseBy erase_;
  long long searchPage_ = 0;  // the result page last said
  std::ostream* records_ = nullptr;
  bool dryRun_ = false;
  bool planJson_ = false;

  void TallyRow(const RowEvent& event);
  void RenderWhole();

  // The run as a whole, when several episodes download at once.
  bool whole_ = false;
  RunTally tally_;

  // The row being downloaded.
  LiveStatus row_;
  bool rowLive_ = false;  // a transfer is under way: waits refresh its line
};

}  // namespace lecdl
