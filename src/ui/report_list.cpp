#include "ui/report_list.h"

#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace lecdl {

namespace {

const QColor kBarColour(150, 205, 150);
// Where a cell keeps how full its bar is.
constexpr int kProgressPartRole = Qt::UserRole + 1;

// A cell whose text is cut shows all of it as its tip, unless the cell has a tip of its own (why
// a row failed).
class TipDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override {
    if (event->type() != QEvent::ToolTip || index.data(Qt::ToolTipRole).isValid()) {
      return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStyle* style = view->style();
    const int margins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view).width() - margins;
    if (!item.text.isEmpty() && item.fontMetrics.horizontalAdvance(item.text) > room) {
      QToolTip::showText(event->globalPos(), item.text, view->viewport(), option.rect);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
};

// Paints the bar behind the cell's text; the text itself is drawn as in every other cell.
class ProgressDelegate : public TipDelegate {
 public:
  using TipDelegate::TipDelegate;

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

// Keeps the columns inside the list's visible width: the first column gives up what the others
// and a vertical scroll bar need, down to a quarter of its width, so that the progress column at
// the right is never under the scroll bar or behind a horizontal one. Where there is room the
// first column keeps its own width.
class ColumnFitter : public QObject {
 public:
  ColumnFitter(QTableWidget* list, int firstWidth)
      : QObject(list), list_(list), viewport_(list->viewport()), firstWidth_(firstWidth) {
    list->viewport()->installEventFilter(this);
  }

  // Events reach the filter while the list is being destroyed too: nothing of the list is asked
  // but for a resize, which only a living list gets.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize && watched == viewport_) Fit();
    return false;
  }

 private:
  void Fit() {
    int others = 0;
    for (int column = 1; column < list_->columnCount(); ++column) {
      if (!list_->isColumnHidden(column)) others += list_->columnWidth(column);
    }
    const int room = list_->viewport()->width() - others;
    const int width = std::clamp(room, firstWidth_ / 4, firstWidth_);
    if (list_->columnWidth(0) != width) list_->setColumnWidth(0, width);
  }

  QTableWidget* list_;
  const QObject* viewport_;
  int firstWidth_;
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
  list->setItemDelegate(new TipDelegate(list));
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
  if (!columns.empty()) new ColumnFitter(list, columns.front().width);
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
