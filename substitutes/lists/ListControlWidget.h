#pragma once
// CListControlWidget: the window of a list, trend or report control. Lists show a table from the list
// data source; trends and reports show a line chart (CLineChart) in graphical mode and the samples as a
// table of times and values in tabular mode, a report those of the page it shows. A line above tells the preconfiguration and whether the view is frozen. It renders again
// whenever its control reports a change (new data among them), keeping the selected row and where the
// table is scrolled to, and when it shows again with its view.
// Its table holds rows only while the table shows (not behind another view, not in place of the chart),
// so that a hidden list gives an accessibility client nothing to read. The user's selection of a row goes
// to the control (which tells its parent); the mouse's back and forward buttons are no table input and
// pass on to the window, as over any window. UI thread only.

#include "substitutes/lists/LineChart.h"

#include <QWidget>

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
  // The samples of the trend or report shown; a report's period in `from` and `to` (else both 0).
  std::vector<CLineChart::Sample> ChartSamples(double* from, double* to) const;

  CListControl* m_control;
  QLabel* m_info;
  QTableWidget* m_table;
  bool m_filling = false;
  CLineChart m_chart;
};
