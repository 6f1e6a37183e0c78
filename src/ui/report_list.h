#pragma once

// The two lists in report style: a check box in front of every row, single full-row selection,
// grid lines, column headers, grey background, fixed column widths (0: hidden).

#include <QFont>
#include <QTableWidget>

#include <optional>
#include <vector>

namespace lecdl {

struct ListColumn {
  const char* title;  // UTF-8
  int width;          // 0: the column is hidden
  Qt::Alignment alignment;
  bool progressBar = false;  // a bar under the text shows how far the row has come
};

// How full the bar under a progress cell is (0..1); nullopt takes the bar away.
void SetProgressPart(QTableWidgetItem* item, std::optional<double> part);
std::optional<double> ProgressPart(const QTableWidgetItem* item);

void SetUpReportList(QTableWidget* list, const std::vector<ListColumn>& columns, const QFont& font);

// Appends a row of empty cells with a cleared check box; the cells take their column's alignment.
int AppendReportRow(QTableWidget* list);

// The row selected in the list, or -1.
int SelectedRow(const QTableWidget* list);

}  // namespace lecdl
