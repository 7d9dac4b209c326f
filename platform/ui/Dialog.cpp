/*
 * Builds dialog windows from templates and runs them, either modeless or inside a nested message
 * loop. CreateFromTemplate makes the Qt widget, measures its dialog units, creates the controls
 * and then sends WM_INITDIALOG, whose default handling fills them through UpdateData. Enter, Esc
 * and closing become WM_COMMAND messages that by default reach OnOK or OnCancel, and these pass a
 * result to EndDialog. In a modal run DoModal owns the loop token and destroys the window after
 * the loop; a modeless dialog is only hidden. Layout keeps two measures, the template's dialog
 * units as a lower bound and the current ones, which FitToFont replaces.
 */
#include "platform/ui/Dialog.h"

#include "platform/ui/Button.h"
#include "platform/ui/DC.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ModalDialog.h"
#include "platform/ui/ScreenRoom.h"
#include "platform/ui/Static.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TopLevelShow.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/WinApp.h"
#include "platform/trace/Trace.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The Qt side of a CDialog: it turns Qt's paint, key, accept and reject calls into window messages
// for the dialog object. Until CreateFromTemplate has set hwnd there is no dialog to find, and
// painting and keys fall back to QDialog.
class DialogWidget : public QDialog {
 public:
  explicit DialogWidget(QWidget* parent) : QDialog(parent) {}
  HWND hwnd = nullptr;

  // QDialog::reject is not called, so Qt does not hide the widget by itself; whether the dialog
  // ends is left to the handler of the IDCANCEL command.
  void reject() override { Command(IDCANCEL); }

  void paintEvent(QPaintEvent* e) override {
    CWnd* dlg = CWnd::FromHandle(hwnd);
    // The painter lives only inside this block. It has to be finished before QDialog::paintEvent
    // paints the same widget, so the fallback stands outside.
    if (dlg) {
      // The dialog may paint its own background (WM_ERASEBKGND).
      QPainter painter(this);
      CDC dc(&painter);
      // A nonzero answer means the dialog has painted its background, and Qt's own painting is
      // skipped.
      if (AfxCallWndProc(dlg, WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0)) return;
    }
    QDialog::paintEvent(e);
  }
  void accept() override { Command(IDOK); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // The downcast holds because hwnd is set in one place, CDialog::CreateFromTemplate, to the
    // handle of a CDialog.
    auto* dlg = static_cast<CDialog*>(CWnd::FromHandle(hwnd));
    if (!dlg || e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
      QDialog::keyPressEvent(e);
      return;
    }
    if (e->key() == Qt::Key_Escape) {
      Command(IDCANCEL);
      return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      // A focused push button acts itself; otherwise the default button's command.
      if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        // The click goes through the button, so a focused button wins over the default id: with
        // Cancel focused, Enter cancels.
        button->click();
        return;
      }
      Command(static_cast<UINT>(dlg->GetDefID()));
      return;
    }
    QDialog::keyPressEvent(e);
  }

 private:
  // Sends the command as a click on the control with that id. A dialog without such a control
  // still gets the command, with a zero lParam, so Esc works without a Cancel button.
  void Command(UINT id) {
    CWnd* dlg = CWnd::FromHandle(hwnd);
    if (!dlg) return;
    CWnd* control = dlg->GetDlgItem(static_cast<int>(id));
    AfxCallWndProc(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), control ? reinterpret_cast<LPARAM>(control->m_hWnd) : 0);
  }
};

// Takes a position and an extent, as templates store them, and gives the edges that RECT holds: x
// 10 with cx 50 gives right 60.
RECT Rect(int x, int y, int cx, int cy) {
  RECT r;
  r.left = x;
  r.top = y;
  r.right = x + cx;
  r.bottom = y + cy;
  return r;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A control that already has a window is left alone, so running DoDataExchange again on later
  // UpdateData calls does not bind it twice.
  if (!dx || !dx->m_pDlgWnd || control.m_hWnd) return;
  control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

// The direction comes from m_bSaveAndValidate: true reads the control into the value, false writes
// the value to the control. DDX_Check follows the same rule.
void DDX_Text(CDataExchange* dx, int id, CString& value) {
  if (!dx || !dx->m_pDlgWnd) return;
  if (dx->m_bSaveAndValidate) dx->m_pDlgWnd->GetDlgItemText(id, value);
  else dx->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  if (!dx || !dx->m_pDlgWnd) return;
  if (dx->m_bSaveAndValidate) value = static_cast<int>(dx->m_pDlgWnd->IsDlgButtonChecked(id));
  else dx->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

// These units stand until a template's font is measured. They are nonzero, so MapDialogRect gives
// usable sizes before the window exists: 4 units across are 6 pixels and 8 units down are 13.
CDialog::CDialog() {
  m_baseUnits.cx = 6;
  m_baseUnits.cy = 13;
  m_templateBaseUnits = m_baseUnits;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : CDialog() {
  m_templateId = templateId;
  m_pParentWnd = parent;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_templateId = templateId;
  // A null parent keeps the one given to the constructor.
  if (parent) m_pParentWnd = parent;
  const CDialogTemplate* t = CDialogTemplate::Find(templateId);
  if (!t) {
    TRACE(u"CDialog::Create: no dialog template %u\n", templateId);
    return FALSE;
  }
  if (!CreateFromTemplate(*t, m_pParentWnd)) return FALSE;
  // Shown only now, after WM_INITDIALOG has been handled, so the user does not see the controls
  // being filled.
  if (t->style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CDialog::CreateFromTemplate(const CDialogTemplate& t, CWnd* parent) {
  // The Qt parent is the top-level window around the parent, so a dialog opened from a nested
  // control belongs to the whole window.
  QWidget* parentWidget = parent && parent->GetWidget() ? parent->GetWidget()->window() : nullptr;
  auto* widget = new DialogWidget(parentWidget);
  const QFont font = t.Font();
  widget->setFont(font);
  // The units must be known before the controls are made, since CreateControls converts with them.
  // The copy in m_templateBaseUnits stays as the lower bound for later font changes.
  m_baseUnits = CDialogTemplate::BaseUnits(font);
  m_templateBaseUnits = m_baseUnits;
  const RECT size = CDialogTemplate::ToPixels(Rect(0, 0, t.cx, t.cy), m_baseUnits);
  widget->resize(size.right, size.bottom);
  widget->setFixedSize(size.right, size.bottom);
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
  if (t.style & WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (t.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  widget->setWindowFlags(flags);
  // Cleared for a dialog object that is created again; CreateControls sets it anew from the
  // template.
  m_defId = 0;
  // WS_VISIBLE is held back here; Create or DoModal shows the window once it is complete.
  if (!CreateFromWidget(widget, parent, 0, t.style & ~WS_VISIBLE, 0, t.caption)) return FALSE;
  widget->hwnd = m_hWnd;
  if (!CreateControls(t)) {
    DestroyWindow();
    return FALSE;
  }
  // Sent when the controls exist, so handlers can reach them. A nonzero result asks for the
  // default focus below; a handler that has set the focus itself returns FALSE to keep it.
  const LRESULT focusDefault = AfxCallWndProc(this, WM_INITDIALOG, 0, 0);
  if (!m_hWnd) return FALSE;  // the dialog ended itself while initialising
  ApplyControlColors();
  if (focusDefault) {
    for (CWnd* c : GetChildWindows()) {
      QWidget* w = c->GetWidget();
      // The dialog is not shown yet, so isVisible would be false for its children; isVisibleTo
      // asks whether the control would appear along with the dialog.
      if (w && w->isVisibleTo(widget) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
        w->setFocus();
        break;
      }
    }
  }
  return TRUE;
}

// Makes one control object per template entry, in template order. It stops at the first failure,
// and the caller then destroys the window with the controls made so far.
BOOL CDialog::CreateControls(const CDialogTemplate& t) {
  for (const DialogControlTemplate& c : t.controls) {
    const RECT r = CDialogTemplate::ToPixels(Rect(c.x, c.y, c.cx, c.cy), m_baseUnits);
    // A negative id, such as the -1 used for labels, becomes 0xffff, so such controls share one id
    // and cannot be told apart by it.
    const UINT id = static_cast<UINT>(c.id < 0 ? 0xffff : c.id);
    const QString kind = c.kind.qstr();
    const DWORD style = c.style | WS_CHILD;
    CWnd* made = nullptr;
    BOOL ok = FALSE;
    if (kind == "LTEXT" || kind == "CTEXT" || kind == "RTEXT") {
      auto* s = new CStatic;
      // The kind decides the alignment: the low two style bits are cleared first, so an SS_RIGHT
      // in the styles does not change a CTEXT.
      const DWORD align = kind == "CTEXT" ? SS_CENTER : (kind == "RTEXT" ? SS_RIGHT : SS_LEFT);
      ok = s->Create(c.text, (style & ~0x3u) | align, r, this, id);
      made = s;
    } else if (kind == "PICTURE") {
      auto* s = new CStatic;
      ok = s->Create(CString(), (style & ~0x1Fu) | SS_BITMAP, r, this, id);
      // "#<n>" names the built-in picture the control starts with.
      if (ok && c.text.GetLength() > 1 && c.text[0] == u'#') s->SetOwnedBitmap(LoadBitmapResource(_wtoi(c.text.Mid(1))));
      made = s;
    } else if (kind == "GROUPBOX" || kind == "PUSHBUTTON" || kind == "DEFPUSHBUTTON" || kind == "CHECKBOX" ||
               kind == "RADIOBUTTON") {
      auto* b = new CButton;
      DWORD type = BS_PUSHBUTTON;
      if (kind == "GROUPBOX") type = BS_GROUPBOX;
      if (kind == "DEFPUSHBUTTON") type = BS_DEFPUSHBUTTON;
      if (kind == "CHECKBOX") type = BS_AUTOCHECKBOX;
      if (kind == "RADIOBUTTON") type = BS_AUTORADIOBUTTON;
      // Owner drawing replaces the type taken from the kind. A DEFPUSHBUTTON with BS_OWNERDRAW is
      // therefore not recorded in m_defId below.
      if ((style & BS_TYPEMASK) == BS_OWNERDRAW) type = BS_OWNERDRAW;
      ok = b->Create(c.text, (style & ~BS_TYPEMASK) | type, r, this, id);
      // With several default buttons in a template the last one wins.
      if (ok && type == BS_DEFPUSHBUTTON) m_defId = id;
      // A group box only frames; a box later in the template must not take the clicks of the controls it frames.
      if (ok && type == BS_GROUPBOX) b->GetWidget()->setAttribute(Qt::WA_TransparentForMouseEvents);
      made = b;
    } else if (kind == "EDITTEXT") {
      auto* e = new CEdit;
      ok = e->Create(style, r, this, id);
      if (ok && !c.text.IsEmpty()) e->SetWindowText(c.text);
      made = e;
    } else if (kind == "LISTBOX") {
      auto* l = new CListBox;
      ok = l->Create(style, r, this, id);
      made = l;
    } else if (kind == "COMBOBOX") {
      auto* cb = new CComboBox;
      ok = cb->Create(style, r, this, id);
      made = cb;
    } else if (kind == "TAB") {
      auto* tab = new CTabCtrl;
      ok = tab->Create(style, r, this, id);
      made = tab;
    } else if (kind == "TREE") {
      auto* tree = new CTreeCtrl;
      ok = tree->Create(style, r, this, id);
      made = tree;
    } else {
      // Kinds without a branch of their own, such as CUSTOM, get a plain CWnd that DDX_Control can
      // bind to a member object.
      auto* w = new CWnd;
      ok = w->Create(nullptr, c.text, style, r, this, id);
      made = w;
    }
    if (!ok) {
      delete made;
      return FALSE;
    }
    // Set only after creation succeeded; a control that failed is deleted above by this method
    // itself.
    made->m_bAutoDelete = true;
    // Hidden explicitly, so that showing the dialog does not show it with the others.
    if (!(c.style & WS_VISIBLE)) made->GetWidget()->hide();
  }
  return TRUE;
}

// Repaints the children after WM_INITDIALOG, so that colours the dialog chose while initialising
// show.
void CDialog::ApplyControlColors() {
  for (CWnd* c : GetChildWindows()) c->Invalidate();
}

// Default handling of the dialog messages. The result of OnInitDialog travels back to
// CreateFromTemplate, where it decides about the focus.
LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    // The base class is not asked, so closing does not destroy the window here; an OnCancel that
    // does not end the dialog keeps it open.
    case WM_CLOSE:
      // Closing a dialog is its Cancel.
      AfxCallWndProc(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    default:
      return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

// Writes the members to the controls through DoDataExchange. An override should call this before
// it uses controls bound by DDX_Control, because the binding happens in that exchange.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

// The controls are read before the dialog ends, since DoModal destroys them before its caller can
// look at the result.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// In a modal run this only ends the loop; the window stays until DoModal destroys it, so the
// calling handler can still use its controls.
void CDialog::EndDialog(int result) {
  m_result = result;
  if (m_modal) {
    auto* token = static_cast<CMessageQueue::LoopToken*>(m_loopToken);
    if (token) CMessageQueue::ForCurrentThread()->EndLoop(token, result);
    return;
  }
  // A modeless dialog is hidden; its owner destroys it.
  ShowWindow(SW_HIDE);
}

INT_PTR CDialog::DoModal() {
  const CDialogTemplate* t = CDialogTemplate::Find(m_templateId);
  if (!t) {
    TRACE(u"CDialog::DoModal: no dialog template %u\n", m_templateId);
    return -1;
  }
  // The token lives on this stack frame, so m_loopToken must be cleared on the way out. It is set
  // before creation because OnInitDialog may already call EndDialog.
  CMessageQueue::LoopToken token;
  m_loopToken = &token;
  m_modal = true;
  m_result = -1;
  if (!CreateFromTemplate(*t, m_pParentWnd)) {
    m_modal = false;
    m_loopToken = nullptr;
    // The window may have gone while WM_INITDIALOG was handled. If the loop was ended by then, its
    // result counts; otherwise -1 reports the failure.
    return token.ended ? token.result : -1;
  }
  QWidget* widget = GetWidget();
  widget->setWindowModality(Qt::ApplicationModal);
  auto queue = CMessageQueue::ForCurrentThread();
  // Once the program ends, nothing opens any more.
  if (!token.ended && !queue->ModalLoopsEnding()) {
    CenterWindow();
    platform::ui::ShowTopLevel(widget, SW_SHOW);
  }
  {
    // The scope lasts as long as the loop, and its callback ends this loop with IDCANCEL.
    platform::ui::WaitingBoxScope waiting(widget, [&] { queue->EndLoop(&token, IDCANCEL); });
    queue->RunLoop(&token);
  }
  // A quit ends the dialog as Cancel would; so does a step that closed it first (its loop ended with IDCANCEL).
  const int result = token.ended && !queue->IsQuitPosted() ? token.result : IDCANCEL;
  // Cleared before DestroyWindow, so that PostNcDestroy does not take this for a destruction from
  // outside and use the token.
  m_modal = false;
  m_loopToken = nullptr;
  if (m_hWnd) DestroyWindow();
  return result;
}

void CDialog::PostNcDestroy() {
  // A modal dialog whose window was destroyed from outside ends its loop.
  auto* token = static_cast<CMessageQueue::LoopToken*>(m_loopToken);
  // A token that has already ended keeps the result it was given.
  if (m_modal && token && !token->ended) CMessageQueue::ForCurrentThread()->EndLoop(token, IDCANCEL);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control) control->SetFocus();
}

void CDialog::NextDlgCtrl() const {
  QWidget* w = GetWidget();
  QWidget* focus = w ? w->focusWidget() : nullptr;
  QWidget* next = focus ? focus->nextInFocusChain() : nullptr;
  if (next) next->setFocus(Qt::TabFocusReason);
}

void CDialog::MapDialogRect(LPRECT rect) const {
  if (rect) *rect = CDialogTemplate::ToPixels(*rect, m_baseUnits);
}

// Starts from the larger of the font's and the template's units, then lowers width and height
// separately until the scaled dialog fits the room. For example, with template and current units
// of 6, a font of 8, a width of 600 and room for 700: 8 gives 800, too wide, and 7 gives 700,
// which fits.
SIZE CDialog::UnitsOnScreen(const QFont& font) const {
  const SIZE wanted = CDialogTemplate::BaseUnits(font);
  SIZE units{std::max(wanted.cx, m_templateBaseUnits.cx), std::max(wanted.cy, m_templateBaseUnits.cy)};
  QWidget* widget = GetWidget();
  // A dialog without an owner is shown over the main window (CenterWindow with it).
  CWnd* main = AfxGetMainWnd();
  const QRect room = platform::ui::ClientRoomOf(widget, main && main != this ? main->GetWidget() : nullptr);
  // Without a widget or a known room there is no upper bound, and zero units could not serve as
  // divisor.
  if (!widget || room.isEmpty() || m_baseUnits.cx <= 0 || m_baseUnits.cy <= 0) return units;
  // The size never goes below the template's: a dialog its template already makes too large keeps it.
  while (units.cx > m_templateBaseUnits.cx && MulDiv(widget->width(), units.cx, m_baseUnits.cx) > room.width())
    --units.cx;
  while (units.cy > m_templateBaseUnits.cy && MulDiv(widget->height(), units.cy, m_baseUnits.cy) > room.height())
    --units.cy;
  return units;
}

QFont CDialog::FontForScreen(const QFont& font) const {
  QFont fitting = font;
  // A font fits when UnitsOnScreen did not have to cut its units. Fonts no larger than the
  // template's measure always pass, which ends the search.
  const auto fits = [this](const QFont& f) {
    const SIZE wanted = CDialogTemplate::BaseUnits(f);
    const SIZE units = UnitsOnScreen(f);
    return units.cx >= wanted.cx && units.cy >= wanted.cy;
  };
  // One size smaller at a time, in the unit the font is given in; at the template's own measure the dialog
  // takes no more room than the template gives it, whatever the font.
  while (!fits(fitting)) {
    // Qt reports -1 as the pixel size of a font given in points, so such a font takes the branch
    // below.
    if (fitting.pixelSize() > 1) {
      fitting.setPixelSize(fitting.pixelSize() - 1);
    } else if (fitting.pointSizeF() > 1.0) {
      // Steps to the next lower whole size: 10 becomes 9, and 10.5 becomes 10.
      fitting.setPointSizeF(std::max(1.0, std::floor(fitting.pointSizeF() - 0.5)));
    } else {
      break;
    }
  }
  return fitting;
}

// Scales the present pixel layout by the ratio of new to current units, so controls moved since
// creation keep their relative places.
void CDialog::FitToFont(const QFont& font) {
  QWidget* widget = GetWidget();
  if (!widget || m_baseUnits.cx <= 0 || m_baseUnits.cy <= 0) return;
  const SIZE target = UnitsOnScreen(font);
  if (target.cx == m_baseUnits.cx && target.cy == m_baseUnits.cy) return;
  const auto x = [&](int value) { return MulDiv(value, target.cx, m_baseUnits.cx); };
  const auto y = [&](int value) { return MulDiv(value, target.cy, m_baseUnits.cy); };
  // Both edges of a control move, so that controls that meet still meet.
  for (CWnd* child : GetChildWindows()) {
    QWidget* control = child->GetWidget();
    // Only direct children are scaled; the geometry of deeper widgets is relative to another
    // parent.
    if (!control || control->parentWidget() != widget) continue;
    const QRect r = control->geometry();
    // QRect's corner points are inclusive, hence the -1. From 6 to 8 units, a control from 10 to
    // 30 gets 13 to 40, and a neighbour starting at 30 also starts at 40.
    control->setGeometry(
        QRect(QPoint(x(r.x()), y(r.y())), QPoint(x(r.x() + r.width()) - 1, y(r.y() + r.height()) - 1)));
  }
  widget->setFixedSize(x(widget->width()), y(widget->height()));
  // Must follow the scaling, because x and y divide by m_baseUnits at the time they are called.
  m_baseUnits = target;
  // A shown dialog that grew stays on its screen.
  if (widget->isVisible()) platform::ui::MoveOntoScreen(widget);
}

// Zero means that no default was set, and Enter then sends IDOK.
int CDialog::GetDefID() const { return m_defId ? static_cast<int>(m_defId) : IDOK; }

void CDialog::SetDefID(UINT id) {
  // The old button loses its default mark before the new one gets it. The id is stored even if it
  // names no push button, and Enter still sends it.
  if (auto* old = qobject_cast<QPushButton*>(GetDlgItem(static_cast<int>(m_defId)) ? GetDlgItem(static_cast<int>(m_defId))->GetWidget() : nullptr))
    old->setDefault(false);
  m_defId = id;
  CWnd* c = GetDlgItem(static_cast<int>(id));
  if (auto* b = qobject_cast<QPushButton*>(c ? c->GetWidget() : nullptr)) b->setDefault(true);
}
