#pragma once
// CListControlWidget: the window of a list, trend or report control. Lists show a table from the list
// data source; trends and reports show a line chart (CLineChart) in graphical mode and the samples as a
// table of times and values in tabular mode, a report those of the page it shows, over the page's time. Both
// views show the same samples, made once for each trend or page and data (the data source's stamp, the
// control's refresh) and kept over the paints that follow. A line above tells the preconfiguration and
// whether the view is frozen. It renders again whenever its control reports a change (new data among them),
// keeping the selected row and where the table is scrolled to, and when it shows again with its view.
// Its table holds rows only while the table shows (not behind another view, not in place of the chart),
// so that a hidden list gives an accessibility client nothing to read. The user's selection of a row goes
// to the control (which tells its parent); the mouse's back and forward buttons are no table input and
// pass on to the window, as over any window. UI thread only.

#include "substitutes/lists/LineChart.h"
#include "substitutes/lists/ListDataSource.h"

#include <QWidget>

#include <memory>

class CListControl;
class QLabel;
class QTableWidget;

class CListControlWidget : public QWidget {
 public:
  CListControlWidget(CListControl* control, QWidget* parent);
  ~CListControlWidget() override;

  // Renders the control's current state and data again.
  void Refresh();
  // The control is going away; the window keeps what it shows.
  void Detach() { m_control = nullptr; }
  QTableWidget* Table() const { return m_table; }
  bool ShowsChart() const;
  // The chart as its latest paint drew it.
  const CLineChart& Chart() const { return m_chart; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillTable();
  // The columns, and the rows of the data source with `withRows` (else none).
  void FillRows(bool withRows);
  void LayOut();
  // The table's selected row (the current one when it is selected), -1 for none.
  int SelectedTableRow() const;
  void OnSelectionChanged();
  // What the samples shown were made for: the trend or report, the page's time (seconds since the epoch,
  // both 0 without a page), the data source and its stamp, the control's refreshes.
  struct SamplesKey {
    ListKind kind = ListKind::Trends;
    QString preconfiguration;
    qint64 from = 0;
    qint64 to = 0;
    std::weak_ptr<IListDataSource> source;
    quint64 stamp = 0;
    int refreshCount = 0;
    bool operator==(const SamplesKey& other) const;
  };
  // Brings the chart's samples and period up to the trend or report page shown, when they were made for
  // something else.
  void UpdateChartSamples();

  SamplesKey m_samplesKey;
  bool m_samplesMade = false;
  CListControl* m_control;
  QLabel* m_info;
  QTableWidget* m_table;
  bool m_filling = false;
  std::vector<QString> m_columns;  // the columns the table has headings for
  CLineChart m_chart;
};
