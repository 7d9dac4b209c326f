#pragma once
// CListControlWidget: the window of a list, trend or report control. Lists show a table from the list
// data source; trends and reports show a line chart in graphical mode and the samples as a table in
// tabular mode. A line above tells the preconfiguration and whether the view is frozen. It renders again
// whenever its control reports a change. UI thread only.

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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FillTable();
  void LayOut();

  CListControl* m_control;
  QLabel* m_info;
  QTableWidget* m_table;
};
