#include "ui/report_list.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>

#include <algorithm>

namespace lecdl {

namespace {

const QColor kBarColour(150, 205, 150);
// Where a cell keeps how full its bar is.
constexpr int kProgressPartRole = Qt::UserRole + 1;

// Paints the bar behind the cell's text; the text itself is drawn as in every other cell.
class ProgressDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QVariant value = index.data(kProgressPartRole);
    if (value.isValid() && !(option.state & QStyle::State_Selected)) {
      const double part = std::clamp(value.toDouble(), 0.0, 1.0);
      QRect bar = option.rect.adjusted(2, 2, -2, -2);
      bar.setWidth(qRound(bar.width() * part));
      painter->fillRect(bar, kBarColour);
    }
    QStyledItemDelegate::paint(painter, option, index);
  }
};

}  // namespace

void SetProgressPart(QTableWidgetItem* item, std::optional<double> part) {
  item->setData(kProgressPartRole, part ? QVariant(*part) : QVariant());
}

std::optional<double> ProgressPart(const QTableWidgetItem* item) {
  const QVariant value = item->data(kProgressPartRole);
  if (!value.isValid()) return std::nullopt;
  return value.toDouble();
}

void SetUpReportList(QTableWidget* list, const std::vector<ListColumn>& columns, const QFont& font) {
  list->setFont(font);
  list->setColumnCount(static_cast<int>(columns.size()));
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    const ListColumn& column = columns[static_cast<size_t>(i)];
    auto* header = new QTableWidgetItem(QString::fromUtf8(column.title));
    header->setTextAlignment(column.alignment | Qt::AlignVCenter);
    list->setHorizontalHeaderItem(i, header);
    list->setColumnWidth(i, column.width);
    list->setColumnHidden(i, column.width == 0);
    if (column.progressBar) list->setItemDelegateForColumn(i, new ProgressDelegate(list));
  }
  list->horizontalHeader()->setVisible(true);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  list->horizontalHeader()->setStretchLastSection(false);
  list->horizontalHeader()->setSectionsClickable(false);  // no sorting
  list->verticalHeader()->setVisible(false);
  list->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
  list->setSortingEnabled(false);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setShowGrid(true);
  list->setWordWrap(false);
  list->setMouseTracking(false);  // no hot tracking
  list->setAttribute(Qt::WA_Hover, false);

  QPalette palette = list->palette();
  const QColor grey(192, 192, 192);
  palette.setColor(QPalette::Base, grey);
  palette.setColor(QPalette::AlternateBase, grey);
  palette.setColor(QPalette::Text, Qt::black);
  list->setPalette(palette);
  list->setAlternatingRowColors(false);
}

int AppendReportRow(QTableWidget* list) {
  const int row = list->rowCount();
  list->insertRow(row);
  for (int column = 0; column < list->columnCount(); ++column) {
    auto* item = new QTableWidgetItem();
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (column == 0) {
      flags |= Qt::ItemIsUserCheckable;
      item->setCheckState(Qt::Unchecked);
    }
    item->setFlags(flags);
    if (const QTableWidgetItem* header = list->horizontalHeaderItem(column)) {
      item->setTextAlignment(Qt::Alignment(header->textAlignment()));
    }
    list->setItem(row, column, item);
  }
  return row;
}

int SelectedRow(const QTableWidget* list) {
  // Single selection: the selection is at most one row (whatever columns it spans).
  const QItemSelection selection = list->selectionModel()->selection();
  return selection.isEmpty() ? -1 : selection.first().top();
}

}  // namespace lecdl
