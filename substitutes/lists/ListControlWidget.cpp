#include "substitutes/lists/ListControlWidget.h"

#include "substitutes/lists/ListControl.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

bool IsChartKind(ListKind kind) { return kind == ListKind::Trends || kind == ListKind::Reports; }

// A sample's time (seconds since the epoch) as the table shows it: local date and time.
QString TimeText(double seconds) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::llround(seconds))).toString("yyyy-MM-dd HH:mm:ss");
}

// The column of free text (an alarm's or event's text, an activity): it takes the width the others leave.
int TextColumn(const std::vector<QString>& columns) {
  for (size_t c = 0; c < columns.size(); ++c) {
    if (columns[c] == "Text" || columns[c] == "Activity") return static_cast<int>(c);
  }
  return static_cast<int>(columns.size()) - 1;
}

}  // namespace

CListControlWidget::CListControlWidget(CListControl* control, QWidget* parent)
    : QWidget(parent), m_control(control), m_info(new QLabel(this)), m_table(new QTableWidget(this)) {
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  setAutoFillBackground(true);
  Refresh();
  // The table, its headers, scroll bars and their parts: none of them takes the back and forward buttons.
  for (QWidget* part : findChildren<QWidget*>()) part->installEventFilter(this);
}

int CListControlWidget::SelectedTableRow() const {
  const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
  return ranges.isEmpty() ? -1 : ranges.first().topRow();
}

void CListControlWidget::OnSelectionChanged() {
  if (m_filling || m_control == nullptr) return;
  const int row = SelectedTableRow();
  if (row != m_control->SelectedRow()) m_control->UserSelectsRow(row);
}

bool CListControlWidget::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched != this &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick)) {
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button == Qt::BackButton || button == Qt::ForwardButton) {
      // Left to the parents: the window turns the press into its back or forward command.
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

CListControlWidget::~CListControlWidget() = default;

bool CListControlWidget::ShowsChart() const {
  return m_control != nullptr && IsChartKind(m_control->Kind()) && m_control->GetState().viewMode == 0;
}

void CListControlWidget::Refresh() {
  if (m_control == nullptr) return;
  const CListControl::State& s = m_control->GetState();
  const bool frozen = IsChartKind(m_control->Kind()) ? s.frozen != 0 : (s.presentationMode || !s.active);
  QString info = s.preconfiguration.IsEmpty() ? QString("No Preconfiguration") : s.preconfiguration.qstr();
  if (!s.reportPage.IsEmpty()) info += "  " + s.reportPage.qstr();
  if (frozen) info += "  [frozen]";
  m_info->setText(info);
  m_info->setVisible(s.infoFieldsShown);
  m_table->horizontalHeader()->setVisible(s.headersShown);
  // The focus stays with the control when its table gives way to the chart (keys typed next still reach the
  // view's shortcuts), and goes to the table when it comes back.
  const bool focused = m_table->hasFocus() || hasFocus();
  if (ShowsChart() && focused) setFocus(Qt::OtherFocusReason);
  m_table->setVisible(!ShowsChart());
  if (!ShowsChart() && focused) m_table->setFocus(Qt::OtherFocusReason);
  FillTable();
  LayOut();
  update();
}

void CListControlWidget::FillTable() {
  // Only a table that shows holds rows (see the class); they come back when it shows again.
  const bool shown = isVisible() && !ShowsChart();
  // The new rows keep the selected row; a selected row that is gone is no selection any more.
  m_filling = true;
  // Rows that were shown already stay where the user scrolled them, wherever the selected row moved; rows
  // shown anew show the selected one.
  const bool autoScroll = m_table->hasAutoScroll();
  m_table->setAutoScroll(autoScroll && m_table->rowCount() == 0);
  FillRows(shown);
  const int selected = m_control->SelectedRow();
  if (shown && selected >= 0 && selected < m_table->rowCount()) {
    if (SelectedTableRow() != selected) m_table->selectRow(selected);
  } else if (SelectedTableRow() >= 0) {
    m_table->clearSelection();
  }
  m_table->setAutoScroll(autoScroll);
  m_filling = false;
  if (shown && selected >= m_table->rowCount()) m_control->UserSelectsRow(-1);
}

void CListControlWidget::FillRows(bool withRows) {
  const auto source = GetListDataSource();
  const ListKind kind = m_control->Kind();
  const QString preconfiguration = m_control->GetState().preconfiguration.qstr();
  const std::vector<QString> columns = source->Columns(kind);
  // The headings stay while the columns do (setting them again would size every column again).
  const bool newColumns = columns != m_columns;
  if (newColumns) {
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(columns.size()));
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
      m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(columns[static_cast<size_t>(c)]));
    m_columns = columns;
  } else {
    m_table->clearContents();
  }
  std::vector<std::vector<QString>> rows;
  if (withRows && IsChartKind(kind)) {
    UpdateChartSamples();
    for (const auto& sample : m_chart.Samples()) rows.push_back({TimeText(sample.first), QString::number(sample.second)});
  } else if (withRows) {
    rows = source->Rows(kind, preconfiguration);
  }
  m_table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& row = rows[static_cast<size_t>(r)];
    for (int c = 0; c < static_cast<int>(row.size()) && c < m_table->columnCount(); ++c) {
      auto* item = new QTableWidgetItem(row[static_cast<size_t>(c)]);
      // A text the column cuts shows whole here.
      item->setToolTip(item->text());
      m_table->setItem(r, c, item);
    }
  }
  // The list definitions give no widths: the columns fit their content, the text column the rest.
  if (!newColumns) return;
  QHeaderView* header = m_table->horizontalHeader();
  const int text = TextColumn(columns);
  for (int c = 0; c < m_table->columnCount(); ++c)
    header->setSectionResizeMode(c, c == text ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

void CListControlWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Shown again with its view (not merely a window coming back from an icon): the rows as they are now.
  if (!event->spontaneous()) Refresh();
}

void CListControlWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hidden with its view: the rows go (a window turned into an icon keeps them: it still counts as shown).
  if (isVisible()) return;
  m_filling = true;
  m_table->setRowCount(0);
  m_filling = false;
}

void CListControlWidget::LayOut() {
  const int infoHeight = m_info->isHidden() ? 0 : m_info->sizeHint().height();
  m_info->setGeometry(4, 0, width() - 8, infoHeight);
  m_table->setGeometry(0, infoHeight, width(), std::max(0, height() - infoHeight));
}

void CListControlWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

bool CListControlWidget::SamplesKey::operator==(const SamplesKey& other) const {
  // The same source object, not merely one at the same address.
  const bool sameSource = !source.owner_before(other.source) && !other.source.owner_before(source);
  return kind == other.kind && preconfiguration == other.preconfiguration && from == other.from && to == other.to &&
         sameSource && stamp == other.stamp && refreshCount == other.refreshCount;
}

void CListControlWidget::UpdateChartSamples() {
  const auto source = GetListDataSource();
  const CListControl::State& s = m_control->GetState();
  // A report shows the page it names, over that page's time; a page that names no time, the report's
  // latest samples.
  const ReportPage* page = m_control->Kind() == ListKind::Reports ? m_control->ShownReportPage() : nullptr;
  const bool span = page != nullptr && page->from.isValid() && page->to.isValid();
  SamplesKey key;
  key.kind = m_control->Kind();
  key.preconfiguration = s.preconfiguration.qstr();
  key.from = span ? page->from.toSecsSinceEpoch() : 0;
  key.to = span ? page->to.toSecsSinceEpoch() : 0;
  key.source = source;
  key.stamp = source->SamplesStamp();
  key.refreshCount = s.refreshCount;
  if (m_samplesMade && key == m_samplesKey) return;
  m_chart.SetSamples(span ? source->ReportSamples(key.preconfiguration, page->from, page->to)
                          : source->Samples(key.kind, key.preconfiguration));
  m_chart.SetPeriod(static_cast<double>(key.from), static_cast<double>(key.to));
  m_samplesKey = std::move(key);
  m_samplesMade = true;
}

void CListControlWidget::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (!ShowsChart()) return;
  const CListControl::State& s = m_control->GetState();
  UpdateChartSamples();
  const bool report = m_control->Kind() == ListKind::Reports;
  if (s.preconfiguration.IsEmpty()) {
    m_chart.SetEmptyText(report ? QString("No report chosen") : QString("No signal chosen"));
  } else {
    m_chart.SetEmptyText(report ? QString("No values in this period") : QString("No values"));
  }
  m_chart.SetHairline(s.hairline != 0);
  const int top = m_info->isHidden() ? 0 : m_info->height();
  QPainter painter(this);
  m_chart.Paint(painter, QRectF(4, top + 4, std::max(1, width() - 8), std::max(1, height() - top - 8)), palette());
}
