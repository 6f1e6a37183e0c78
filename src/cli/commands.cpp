#include "cli/commands.h"

#include <ostream>

#include "cli/cli.h"
#include "cli/message_pattern.h"
#include "cli/records.h"
#include "cli/terminal_form.h"
#include "ops/search.h"
#include "ops/series_reader.h"
#include "site/site_pages.h"
#include "text/encoding.h"

namespace lecdl {

namespace {

bool AllDigits(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }

std::optional<Radio> FieldRadio(const std::string& field) {
  if (field == "all") return Radio::AllFields;
  if (field == "title") return Radio::Title;
  if (field == "teacher") return Radio::Teacher;
  if (field == "school") return Radio::School;
  if (field == "caption") return Radio::Subtitles;
  return std::nullopt;
}

}  // namespace

Display DisplayOf(const CommandContext& context) {
  if (context.quiet) return Display::Quiet;
  return context.interactive ? Display::Live : Display::Lines;
}

std::optional<RangeOption> ParseRange(const std::string& text) {
  // The range boxes hold at most this: "to the end" is a last position no series reaches.
  static const std::string kEnd = "999999999";
  const auto dash = text.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::string first = text.substr(0, dash);
  const std::string last = text.substr(dash + 1);
  if (first.empty() && last.empty()) return std::nullopt;
  const RangeOption range{first.empty() ? std::string(1, '1') : first, last.empty() ? kEnd : last};
  if (!AllDigits(range.first) || !AllDigits(range.last)) return std::nullopt;
  if (range.first.size() > kEnd.size() || range.last.size() > kEnd.size()) return std::nullopt;
  if (std::stol(range.first) < 1 || std::stol(range.last) < std::stol(range.first)) return std::nullopt;
  return range;
}

std::string SeriesAddressArgument(const std::string& utf8Argument, const Hosts& hosts) {
  const bool id = !utf8Argument.empty() && AllDigits(utf8Argument);
  return id ? SeriesAddressOf(utf8Argument, hosts.site) : Utf8ToGbk(utf8Argument);
}

int ListCommand(const CommandContext& context, const std::string& url, const std::optional<RangeOption>& range,
                int jobs, bool json) {
  const std::string address = SeriesAddressArgument(url, context.hosts);
  if (!IsSeriesAddress(address, context.hosts)) {
    context.err << NotASeriesAddressText(context.hosts) << '\n';
    return kExitBadInput;
  }
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  form.SetText(TextBox::SeriesAddress, address);
  if (range) {
    form.Tick(CheckBox::RangeOption, true);
    form.SetText(TextBox::RangeFirst, range->first);
    form.SetText(TextBox::RangeLast, range->last);
  }
  const RunOutcome outcome = ReadSeries(form, context.hosts, jobs);
  form.CloseLine();  // the records may share the terminal
  const auto& rows = form.Rows(ListControl::Episodes);
  for (size_t r = 0; r < rows.size(); ++r) {
    const MemoryRow& row = rows[r];
    const int position = r < outcome.items.size() ? outcome.items[r].position : static_cast<int>(r) + 1;
    context.out << RecordLine({{"index", std::to_string(position), true, true},
                               {"title", GbkToUtf8(row.cells[kEpisodeTitle])},
                               {"address", GbkToUtf8(row.cells[kEpisodeAddress])}},
                              json);
  }
  form.Say(OutcomeReport(outcome, {false, {}, context.quiet, TrMark("%s listed")}));
  return ExitStatus(outcome);
}

std::string NotASeriesAddressText(const Hosts& hosts) {
  return TrFill("The address is not a series address. For example: %s", {SeriesAddressExample(hosts)});
}

int SearchCommand(const CommandContext& context, const std::string& keyword, const std::string& field, bool json) {
  if (keyword.empty()) {
    context.err << Tr("Enter a keyword!") << '\n';
    return kExitBadInput;
  }
  const auto radio = FieldRadio(field);
  if (!radio) {
    context.err << TrFill("unknown field: %s (all, title, teacher, school, caption)", {field}) << '\n';
    return kExitBadInput;
  }
  TerminalForm form(context.err, DisplayOf(context), context.cancel);
  form.Select(*radio);
  form.SetText(TextBox::Keyword, Utf8ToGbk(keyword));
  const RunOutcome outcome = SearchSite(form, context.hosts);
  form.CloseLine();
  for (const MemoryRow& row : form.Rows(ListControl::SearchResults)) {
    context.out << RecordLine({{"id", GbkToUtf8(row.cells[kSeriesIdColumn])},
                               {"course", GbkToUtf8(row.cells[kCourseName])},
                               {"teacher", GbkToUtf8(row.cells[kTeacher])},
                               {"school", GbkToUtf8(row.cells[kSchool])}},
                              json);
  }
  // Rows are search results, not items done: only failures are worth a line.
  if (!outcome.Succeeded()) form.Say(OutcomeReport(outcome, {false, {}, context.quiet}));
  return ExitStatus(outcome);
}

}  // namespace lecdl
