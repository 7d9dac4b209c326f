#pragma once
// CWindowScrollBars: the horizontal and vertical scroll bar of one window, Qt scroll bars along the right and
// bottom edges of the window's widget; the client area (GetClientRect, WM_SIZE) is what they leave free.
//
// The bars follow the window system's rules: the range is [nMin, nMax], the page is clamped to the range's
// size, the position to [nMin, nMax - max(nPage - 1, 0)]; setting the range or the page shows a bar when
// there is something to scroll and hides it otherwise (SIF_DISABLENOSCROLL: shown but disabled instead).
// The program owns the position: a click on an arrow or the track sends WM_HSCROLL / WM_VSCROLL with its
// SB_ code and leaves the position to the handler's SetScrollInfo; dragging the thumb sends SB_THUMBTRACK with
// each new position (the thumb follows the mouse), the release SB_THUMBPOSITION, then SB_ENDSCROLL.
//
// Created on first use as a child object of the widget and gone with it. UI thread.

#include "platform/ui/UiDefs.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QScrollBar;
class QWidget;

class CWindowScrollBars : public QObject {
 public:
  // The bars of the window whose widget this is; nullptr when it has none and `create` is false.
  static CWindowScrollBars* Of(QWidget* widget, bool create);

  // Applies the members named by info.fMask; returns the new position.
  int SetInfo(int bar, const SCROLLINFO& info);
  // Fills the members named by info->fMask (SIF_TRACKPOS: the thumb's position while it is dragged, else the
  // position). FALSE for a bar other than SB_HORZ / SB_VERT.
  BOOL GetInfo(int bar, SCROLLINFO* info) const;
  // Shows or hides SB_HORZ, SB_VERT or SB_BOTH whatever their range.
  void Show(int bar, bool show);
  bool IsShown(int bar) const;

  // The widget's rectangle less the shown bars (widget coordinates).
  QRect ClientRect() const;
  // Places the bars along the widget's edges (after a resize).
  void Layout();

 private:
  struct Bar {
    QPointer<QScrollBar> widget;
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int track = 0;
    bool tracking = false;
    bool shown = false;
    bool enabled = true;
  };

  explicit CWindowScrollBars(QWidget* widget);
  bool eventFilter(QObject* watched, QEvent* event) override;
  Bar& BarOf(int bar) { return bar == SB_VERT ? m_vert : m_horz; }
  const Bar& BarOf(int bar) const { return bar == SB_VERT ? m_vert : m_horz; }
  QScrollBar* Widget(int bar);
  int ScrollLimit(const Bar& b) const;
  void Clamp(Bar& b) const;
  void Apply(int bar);
  void SetShown(int bar, bool shown, bool enabled);
  void OnAction(int bar, int action);
  void OnReleased(int bar);
  void Send(int bar, UINT code, int pos);
  void SendClientSize();

  QWidget* m_widget;
  Bar m_horz;
  Bar m_vert;
};

// The same as CWnd's members, on handles. SetScrollInfo returns the bar's new position (0 for an unknown window).
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

namespace platform::ui {
// The client rectangle of a window's widget: its rectangle less its shown scroll bars.
RECT ClientRectOf(const QWidget* widget);
}  // namespace platform::ui
