/*
 * Puts a Qt button widget behind each CButton and turns Qt's events into window messages. Create
 * picks the widget by the type bits of the style and ties its clicked signal to Clicked, which
 * settles the check state before it notifies the parent. An owner-drawn widget's paint event goes
 * through PaintOwnerDrawn to the parent instead. Both callbacks hold the window handle, not the
 * CButton pointer, and look the object up each time, so an event whose lookup gives null is
 * dropped.
 */
#include "platform/ui/Button.h"

#include "platform/ui/DC.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The base paintEvent is not called, so the button shows only what the parent's WM_DRAWITEM
// handler draws.
class OwnerDrawnButton : public QPushButton {
 public:
  OwnerDrawnButton(CButton* owner, QWidget* parent) : QPushButton(parent), m_hwnd(owner->m_hWnd) {}
  // Create builds the widget before CreateFromWidget runs, so it passes the handle again through
  // here afterwards.
  void SetHandle(HWND h) { m_hwnd = h; }

 protected:
  void paintEvent(QPaintEvent*) override {
    auto* button = static_cast<CButton*>(CWnd::FromHandle(m_hwnd));
    if (!button) return;
    QPainter painter(this);
    button->PaintOwnerDrawn(&painter);
  }

 private:
  HWND m_hwnd;
};

QString ToQtMnemonic(const CString& text) { return text.qstr(); }

}  // namespace

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  QWidget* pw = parent ? parent->GetWidget() : nullptr;
  const DWORD type = style & BS_TYPEMASK;
  QWidget* widget = nullptr;
  OwnerDrawnButton* ownerDrawn = nullptr;
  switch (type) {
    case BS_GROUPBOX:
      widget = new QGroupBox(pw);
      break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* box = new QCheckBox(pw);
      box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      widget = box;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* radio = new QRadioButton(pw);
      radio->setAutoExclusive(false);  // groups follow WS_GROUP, not the Qt parent
      widget = radio;
      break;
    }
    case BS_OWNERDRAW:
      ownerDrawn = new OwnerDrawnButton(this, pw);
      ownerDrawn->setAutoDefault(false);
      widget = ownerDrawn;
      break;
    default: {
      auto* push = new QPushButton(pw);
      // Inside a QDialog, Qt would otherwise make a push button the default one when it takes the
      // focus.
      push->setAutoDefault(false);
      push->setDefault(type == BS_DEFPUSHBUTTON);
      widget = push;
      break;
    }
  }
  // The right and bottom edges are exclusive: left 10 and right 85 give a width of 75.
  widget->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (!CreateFromWidget(widget, parent, id, style | WS_CHILD, 0, CString(text))) return FALSE;
  if (ownerDrawn) ownerDrawn->SetHandle(m_hWnd);
  // A group box is no QAbstractButton and gets no click connection. The widget is also the
  // connection's context, so the connection ends with it. Qt emits clicked for a click but not for
  // setChecked, so the state changes made in Clicked do not call it again.
  if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) {
    const HWND self = m_hWnd;
    QObject::connect(b, &QAbstractButton::clicked, b, [self] {
      if (auto* me = static_cast<CButton*>(CWnd::FromHandle(self))) me->Clicked();
    });
  }
  return TRUE;
}

void CButton::SetTextOfWidget(const CString& text) {
  if (auto* g = qobject_cast<QGroupBox*>(GetWidget())) {
    g->setTitle(ToQtMnemonic(text));
    return;
  }
  CWnd::SetTextOfWidget(text);
}

// Qt has already toggled a checkable widget when this runs. Auto check boxes keep that result; an
// auto radio button is set again, because without Qt's exclusivity a second click would have
// switched it off.
void CButton::Clicked() {
  const DWORD type = GetStyle() & BS_TYPEMASK;
  if (type == BS_AUTORADIOBUTTON) {
    SetCheck(BST_CHECKED);
    // Clear the other radio buttons of this group.
    CWnd* parent = GetParent();
    if (parent) {
      auto siblings = parent->GetChildWindows();
      int start = 0;
      int self = -1;
      for (int i = 0; i < static_cast<int>(siblings.size()); ++i) {
        if (siblings[i] == this) {
          self = i;
          break;
        }
        if (siblings[i]->GetStyle() & WS_GROUP) start = i;
      }
      // The search above stops before it looks at this button's own flag, so a button that opens a
      // group must set the start itself. With WS_GROUP on children 0 and 3, a click on 2 clears
      // radio buttons in 0 to 2 except itself; a click on 3 starts at 3 and leaves those alone.
      if (self >= 0 && (GetStyle() & WS_GROUP)) start = self;
      for (int i = start; i < static_cast<int>(siblings.size()); ++i) {
        if (i > start && (siblings[i]->GetStyle() & WS_GROUP)) break;
        auto* radio = qobject_cast<QRadioButton*>(siblings[i]->GetWidget());
        if (radio && siblings[i] != this) radio->setChecked(false);
      }
    }
  } else if (type == BS_RADIOBUTTON || type == BS_CHECKBOX || type == BS_3STATE) {
    // Plain (non-auto) buttons keep their state; the parent sets it.
    if (auto* b = qobject_cast<QAbstractButton*>(GetWidget())) b->setChecked(!b->isChecked());
  }
  // Comes last, so the parent's handler reads the settled check state.
  CommandToParent(BN_CLICKED);
}

int CButton::GetCheck() const {
  // Check boxes go first because isChecked cannot express the indeterminate state. A widget that
  // is no button, such as a group box, reports BST_UNCHECKED.
  if (auto* c = qobject_cast<QCheckBox*>(GetWidget())) {
    return c->checkState() == Qt::Checked ? BST_CHECKED : (c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED);
  }
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  return b && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  if (auto* c = qobject_cast<QCheckBox*>(GetWidget())) {
    c->setCheckState(check == BST_CHECKED ? Qt::Checked : (check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked));
    return;
  }
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return;
  // Qt ignores setChecked on a button that is not checkable, as push buttons are at first.
  b->setCheckable(true);
  b->setChecked(check == BST_CHECKED);
}

BOOL CButton::IsDefault() const {
  auto* p = qobject_cast<QPushButton*>(GetWidget());
  return p && p->isDefault();
}

// The painter belongs to the running paint event and the record is local, so the parent must
// finish drawing before it returns and keep neither the DC nor the pointer.
void CButton::PaintOwnerDrawn(void* painter) {
  auto* qp = static_cast<QPainter*>(painter);
  auto* button = qobject_cast<QPushButton*>(GetWidget());
  CWnd* parent = GetParent();
  if (!button || !parent) return;
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  dis.itemAction = ODA_DRAWENTIRE;
  if (button->isDown()) dis.itemState |= ODS_SELECTED;
  if (button->hasFocus()) dis.itemState |= ODS_FOCUS;
  if (!button->isEnabled()) dis.itemState |= ODS_DISABLED;
  if (button->isDefault()) dis.itemState |= ODS_DEFAULT;
  dis.hwndItem = m_hWnd;
  dis.hDC = reinterpret_cast<HDC>(qp);
  dis.rcItem.right = button->width();
  dis.rcItem.bottom = button->height();
  AfxCallWndProc(parent, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}
