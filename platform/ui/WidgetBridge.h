#pragma once
// CWidgetBridge: turns the Qt events of one window's widget into that window's messages. It holds the
// window's handle, not the object, so a widget outliving its window (deleted later by Qt) is silent.

#include "platform/ui/UiDefs.h"

#include <QObject>

class QKeyEvent;
class QMouseEvent;
class QPoint;
class QWidget;

class CWidgetBridge : public QObject {
 public:
  explicit CWidgetBridge(HWND hwnd, QObject* parent = nullptr);
  void Detach() { m_hwnd = nullptr; }
  HWND Handle() const { return m_hwnd; }
  // Also watch `widget` (a part of the control, such as a view port) with coordinates mapped to the window.
  void WatchPart(QObject* part);

  // A key event at `part`, a widget inside this window that has no bridge of its own, passes the window's
  // PreTranslateMessage chain (once on its way up); true: it was consumed there.
  bool OfferKey(QWidget* part, QKeyEvent* e);

  // The other platform's virtual-key code of a Qt key (0 when it has none).
  static UINT VirtualKeyOf(const QKeyEvent& e);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PreTranslateKey(QObject* watched, QKeyEvent* e);
  bool PreTranslateMouse(QObject* watched, QMouseEvent* e, const QPoint& point);
  bool PreTranslateChain(MSG& msg);
  HWND m_hwnd;
};
