/*
 * Gives a widget its own horizontal and vertical scroll bars and turns the user's actions on them
 * into scroll messages for the widget's window. SetInfo stores range, page and position, Clamp
 * makes them fit together and Apply copies them to the Qt bar, which Widget creates on first use.
 * The stored position belongs to the program: an arrow click or a drag only sends a message, and
 * the position changes when the program calls SetInfo. Showing or hiding a bar changes the client
 * rectangle, which the window hears as WM_SIZE.
 */
#include "platform/ui/WindowScrollBars.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/WindowSystemBridge.h"
#include "platform/ui/Wnd.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

// The widget is the QObject parent: it deletes this object with itself, and Of finds the object
// among its children.
CWindowScrollBars::CWindowScrollBars(QWidget* widget) : QObject(widget), m_widget(widget) {}

CWindowScrollBars* CWindowScrollBars::Of(QWidget* widget, bool create) {
  if (!widget) return nullptr;
  for (QObject* child : widget->children()) {
    if (auto* bars = dynamic_cast<CWindowScrollBars*>(child)) return bars;
  }
  return create ? new CWindowScrollBars(widget) : nullptr;
}

QScrollBar* CWindowScrollBars::Widget(int bar) {
  Bar& b = BarOf(bar);
  if (b.widget) return b.widget;
  auto* sb = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, m_widget);
  sb->setFocusPolicy(Qt::NoFocus);
  sb->setMouseTracking(true);  // moves over a bar are the bar's, not the client area's
  sb->setSingleStep(1);
  sb->hide();
  sb->installEventFilter(this);
  connect(sb, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { OnAction(bar, action); });
  connect(sb, &QAbstractSlider::sliderReleased, this, [this, bar] { OnReleased(bar); });
  b.widget = sb;
  return sb;
}

// The highest position is the one where the last page ends at the maximum: range 0 to 99 with page
// 10 gives 90. Page 0 counts like page 1 and gives 99.
int CWindowScrollBars::ScrollLimit(const Bar& b) const {
  const int pageLess = b.page > 0 ? static_cast<int>(b.page) - 1 : 0;
  return b.max - pageLess;
}

void CWindowScrollBars::Clamp(Bar& b) const {
  // Computed in 64 bits because the count can exceed an int, as with 0 to 2147483647. For 0 to 99
  // it is 100, so a page of 150 is cut to 100 and the only position left is 0.
  const long long span = static_cast<long long>(b.max) - b.min + 1;
  if (span <= 0) b.page = 0;
  else if (b.page > span) b.page = static_cast<UINT>(span);
  // The minimum is applied last, so it wins when the range is reversed and the limit lies below
  // it.
  b.pos = std::max(b.min, std::min(b.pos, ScrollLimit(b)));
}

void CWindowScrollBars::Apply(int bar) {
  Bar& b = BarOf(bar);
  QScrollBar* sb = Widget(bar);
  // Keeps the bar's signals from reaching anyone while the program's own values are copied in.
  const QSignalBlocker block(sb);
  sb->setRange(b.min, std::max(b.min, ScrollLimit(b)));
  sb->setPageStep(static_cast<int>(std::min<UINT>(b.page, 0x7fffffff)));
  // While the thumb is dragged it stays under the mouse; the program's position shows after the release.
  if (!b.tracking) sb->setValue(b.pos);
}

int CWindowScrollBars::SetInfo(int bar, const SCROLLINFO& info) {
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  Bar& b = BarOf(bar);
  if (info.fMask & SIF_RANGE) {
    b.min = info.nMin;
    b.max = info.nMax;
  }
  if (info.fMask & SIF_PAGE) b.page = info.nPage;
  if (info.fMask & SIF_POS) b.pos = info.nPos;
  Clamp(b);
  Apply(bar);
  // Only these flags can change whether the bar shows; a new position alone leaves that as it is.
  // For range 0 to 99, page 99 leaves limit 1 and shows the bar, while page 100 leaves limit 0 and
  // hides it, or shows it disabled with SIF_DISABLENOSCROLL.
  if (info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
    const bool scrollable = b.min < ScrollLimit(b);
    if (scrollable) SetShown(bar, true, true);
    else SetShown(bar, (info.fMask & SIF_DISABLENOSCROLL) != 0, false);
  }
  // The position after clamping: a request for 95 in 0 to 99 with page 10 returns 90.
  return b.pos;
}

BOOL CWindowScrollBars::GetInfo(int bar, SCROLLINFO* info) const {
  if (!info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  const Bar& b = BarOf(bar);
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b.page;
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.tracking ? b.track : b.pos;
  return TRUE;
}

void CWindowScrollBars::Show(int bar, bool show) {
  if (bar == SB_HORZ || bar == SB_BOTH) SetShown(SB_HORZ, show, true);
  if (bar == SB_VERT || bar == SB_BOTH) SetShown(SB_VERT, show, true);
}

bool CWindowScrollBars::IsShown(int bar) const { return BarOf(bar).shown; }

void CWindowScrollBars::SetShown(int bar, bool shown, bool enabled) {
  Bar& b = BarOf(bar);
  QScrollBar* sb = Widget(bar);
  sb->setEnabled(enabled);
  b.enabled = enabled;
  // Without this, a size handler that sets the same scroll data again would cause another WM_SIZE.
  if (b.shown == shown) return;
  // Set before Layout, because ClientRect works from the shown flags; the window is told last,
  // when the new geometry is in place.
  b.shown = shown;
  Layout();
  sb->setVisible(shown);
  SendClientSize();
}

QRect CWindowScrollBars::ClientRect() const {
  const int extent = m_widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_widget);
  // The vertical bar takes width and the horizontal one height: 200 by 100 with an extent of 16
  // and only the vertical bar shown leaves 184 by 100.
  const int w = std::max(0, m_widget->width() - (m_vert.shown ? extent : 0));
  const int h = std::max(0, m_widget->height() - (m_horz.shown ? extent : 0));
  return QRect(0, 0, w, h);
}

void CWindowScrollBars::Layout() {
  const QRect client = ClientRect();
  const int extent = m_widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_widget);
  if (m_vert.widget) {
    m_vert.widget->setGeometry(client.width(), 0, extent, client.height());
    m_vert.widget->raise();
  }
  if (m_horz.widget) {
    m_horz.widget->setGeometry(0, client.height(), client.width(), extent);
    m_horz.widget->raise();
  }
}

// The client area shrank or grew: the window hears it as a new size.
void CWindowScrollBars::SendClientSize() {
  CWnd* wnd = platform::ui::detail::WindowOfOwnWidget(m_widget);
  if (!wnd) return;
  const QRect client = ClientRect();
  const WPARAM kind = m_widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  AfxCallWndProc(wnd, WM_SIZE, kind, MAKELPARAM(client.width(), client.height()));
}

void CWindowScrollBars::Send(int bar, UINT code, int pos) {
  CWnd* wnd = platform::ui::detail::WindowOfOwnWidget(m_widget);
  if (!wnd) return;
  const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  // The message carries only 16 bits of the position, so 70000 arrives as 4464. During a drag,
  // GetInfo with SIF_TRACKPOS gives the full value.
  AfxCallWndProc(wnd, message, MAKEWPARAM(code, static_cast<WORD>(pos)), 0);
}

// Qt has already moved the slider for the action; the window system leaves that to the program, so the
// slider goes back to the program's position before the handler hears the code.
void CWindowScrollBars::OnAction(int bar, int action) {
  Bar& b = BarOf(bar);
  QScrollBar* sb = b.widget;
  if (!sb) return;
  if (action == QAbstractSlider::SliderMove) {
    // A move without the thumb held is not a drag: the slider goes back and no message is sent.
    if (!sb->isSliderDown()) {
      sb->setSliderPosition(b.pos);
      return;
    }
    b.tracking = true;
    b.track = sb->sliderPosition();
    Send(bar, SB_THUMBTRACK, b.track);
    return;
  }
  UINT code = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    default: return;
  }
  // Qt takes over the slider position as the value once this signal returns, so resetting it here
  // cancels the step, and a position set by the handler stays.
  sb->setSliderPosition(b.pos);
  Send(bar, code, b.pos);
}

void CWindowScrollBars::OnReleased(int bar) {
  Bar& b = BarOf(bar);
  if (!b.tracking) return;
  const int track = b.track;
  // Tracking is still on during this message, so the handler can read the full position through
  // GetInfo. Afterwards the thumb goes to the stored position, which means it springs back if the
  // handler set none.
  Send(bar, SB_THUMBPOSITION, track);
  b.tracking = false;
  if (b.widget) b.widget->setValue(b.pos);
  Send(bar, SB_ENDSCROLL, 0);
}

bool CWindowScrollBars::eventFilter(QObject* watched, QEvent* event) {
  auto* sb = qobject_cast<QScrollBar*>(watched);
  if (!sb) return false;
  const int bar = sb == m_vert.widget ? SB_VERT : SB_HORZ;
  switch (event->type()) {
    case QEvent::Wheel:
      // Not the bar's: the window hears it.
      if (CWnd* wnd = platform::ui::detail::WindowOfOwnWidget(m_widget)) {
        platform::ui::detail::SendWheel(wnd, static_cast<QWheelEvent*>(event));
      }
      return true;
    case QEvent::MouseButtonRelease:
      // A thumb drag ends with the slider's release; arrow and track clicks end here.
      if (!sb->isSliderDown()) Send(bar, SB_ENDSCROLL, 0);
      return false;
    default:
      return false;
  }
}

namespace platform::ui {

RECT ClientRectOf(const QWidget* widget) {
  RECT r;
  if (!widget) return r;
  QRect client(QPoint(0, 0), widget->size());
  // Passing false means that asking for the rectangle never creates the scroll bar object; without
  // one the whole widget is client area.
  if (auto* bars = CWindowScrollBars::Of(const_cast<QWidget*>(widget), false)) client = bars->ClientRect();
  r.right = client.width();
  r.bottom = client.height();
  return r;
}

}  // namespace platform::ui
