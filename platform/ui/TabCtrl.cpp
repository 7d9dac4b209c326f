/*
 * Puts a QTabBar above a styled frame inside one widget and drives it by tab index. Create
 * connects the bar's currentChanged signal to a TCN_SELCHANGE for the parent. The calls that
 * change the bar raise m_setting meanwhile; as Qt emits the signal inside the call, a plain flag
 * is enough to keep such changes from the parent.
 */
#include "platform/ui/TabCtrl.h"

#include <QFrame>
#include <QResizeEvent>
#include <QTabBar>

namespace {

class TabWidget : public QWidget {
 public:
  explicit TabWidget(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)), frame(new QFrame(this)) {
    bar->setDrawBase(false);
    bar->setExpanding(false);
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame shares one pixel row with the bar (see Layout), so it has to lie beneath it.
    frame->lower();
  }
  QTabBar* bar;
  QFrame* frame;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Layout();
  }

 public:
  void Layout() {
    // With a bar 24 high in a widget of 200 by 100, the bar gets 196 by 24 at (2, 0), and the
    // frame starts at row 23 with a height of 77.
    const int h = bar->sizeHint().height();
    bar->setGeometry(2, 0, width() - 4, h);
    frame->setGeometry(0, h - 1, width(), height() - h + 1);
  }
};

TabWidget* Tabs(const CWnd* w) { return dynamic_cast<TabWidget*>(w->GetWidget()); }

}  // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  auto* tabs = new TabWidget(parent ? parent->GetWidget() : nullptr);
  tabs->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  tabs->Layout();
  if (!CreateFromWidget(tabs, parent, id, style | WS_CHILD)) return FALSE;
  // The handler keeps the handle instead of `this` and looks the control up at each signal, so it
  // can stop when there is none.
  const HWND self = m_hWnd;
  QObject::connect(tabs->bar, &QTabBar::currentChanged, tabs, [self](int) {
    auto* me = static_cast<CTabCtrl*>(CWnd::FromHandle(self));
    if (!me || me->m_setting) return;
    NMHDR hdr;
    hdr.code = TCN_SELCHANGE;
    me->NotifyParent(hdr);
  });
  return TRUE;
}

QTabBar* CTabCtrl::TabBar() const {
  TabWidget* t = Tabs(this);
  return t ? t->bar : nullptr;
}

LONG CTabCtrl::InsertItem(int index, LPCTSTR text) {
  QTabBar* bar = TabBar();
  if (!bar) return -1;
  m_setting = true;
  // Inserting the first tab makes it current, which the bar signals. An index out of range appends
  // the tab, so the position returned may differ from the one asked for.
  const int at = bar->insertTab(index, QString::fromUtf16(text ? text : u""));
  m_setting = false;
  // The bar's height hint can change with its tabs, and an insertion does not resize the control,
  // so nothing else would run the layout.
  Tabs(this)->Layout();
  return at;
}

BOOL CTabCtrl::DeleteItem(int index) {
  QTabBar* bar = TabBar();
  if (!bar || index < 0 || index >= bar->count()) return FALSE;
  // Removing the current tab makes the bar choose another and signal it.
  m_setting = true;
  bar->removeTab(index);
  m_setting = false;
  return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
  QTabBar* bar = TabBar();
  if (!bar) return FALSE;
  m_setting = true;
  while (bar->count() > 0) bar->removeTab(0);
  m_setting = false;
  return TRUE;
}

int CTabCtrl::GetItemCount() const {
  QTabBar* bar = TabBar();
  return bar ? bar->count() : 0;
}

int CTabCtrl::GetCurSel() const {
  QTabBar* bar = TabBar();
  return bar ? bar->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int index) {
  QTabBar* bar = TabBar();
  if (!bar || index < 0 || index >= bar->count()) return -1;
  const int previous = bar->currentIndex();
  m_setting = true;
  bar->setCurrentIndex(index);
  m_setting = false;
  return previous;
}

CString CTabCtrl::GetItemText(int index) const {
  QTabBar* bar = TabBar();
  return bar && index >= 0 && index < bar->count() ? CString(bar->tabText(index)) : CString();
}

BOOL CTabCtrl::GetItemRect(int index, LPRECT rect) const {
  QTabBar* bar = TabBar();
  if (!bar || !rect || index < 0 || index >= bar->count()) return FALSE;
  // tabRect() is relative to the bar, which starts 2 pixels inside the control. The right and
  // bottom edges below are exclusive, as a RECT has them.
  const QRect r = bar->tabRect(index).translated(bar->pos());
  rect->left = r.x();
  rect->top = r.y();
  rect->right = r.x() + r.width();
  rect->bottom = r.y() + r.height();
  return TRUE;
}

void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) const {
  QTabBar* bar = TabBar();
  if (!bar || !rect) return;
  const int h = bar->sizeHint().height();
  // With a bar 24 high, the control rectangle (0, 0, 200, 100) becomes the page area (4, 26, 196,
  // 96); the other sign turns that back.
  const int sign = larger ? -1 : 1;
  rect->left += sign * 4;
  rect->right -= sign * 4;
  rect->top += sign * (h + 2);
  rect->bottom -= sign * 4;
}
