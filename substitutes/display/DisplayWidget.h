#pragma once
// CDisplayWidget: the window of a display control. Paints through its control and passes mouse, key and
// size events on to it. The control detaches itself before it goes, so a widget that outlives it (Qt
// deletes children with their parent) draws nothing. UI thread only.

#include <QWidget>

class CDisplayControl;

class CDisplayWidget : public QWidget {
 public:
  CDisplayWidget(CDisplayControl* control, QWidget* parent);
  void Detach() { m_control = nullptr; }
  CDisplayControl* Control() const { return m_control; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  CDisplayControl* m_control;
};
