#include "foundation/FontModifierDialog.h"

#include "platform/trace/Trace.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Theme.h"

#include <QEvent>
#include <QResizeEvent>
#include <QFontMetrics>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// Watches the tab control's size, as the subclass procedure of the tab control does.
class TabSizeWatcher : public QObject {
 public:
  TabSizeWatcher(HWND dialog, QObject* parent) : QObject(parent), m_dialog(dialog) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Resize) return false;
    const auto* r = static_cast<QResizeEvent*>(e);
    if (r->size() == r->oldSize()) return false;
    if (auto* dlg = dynamic_cast<CFontModifierDialog*>(CWnd::FromHandle(m_dialog))) dlg->OnTabCtrlSize();
    return false;
  }

 private:
  HWND m_dialog;
};

bool RectInside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFontModifierDialog, CDialog)
  ON_WM_DRAWITEM()
  ON_WM_CTLCOLOR()
  ON_WM_ERASEBKGND()
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFontModifierDialog::CFontModifierDialog(UINT templateId, UINT tabCtrlId, CWnd* parent)
    : CDialog(templateId, parent),
      m_colorDisabledFace(GetSysColor(COLOR_BTNFACE)),
      m_color3DLight(GetSysColor(COLOR_3DLIGHT)),
      m_colorHighlight(GetSysColor(COLOR_BTNHIGHLIGHT)),
      m_colorShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_color3DDarkShadow(GetSysColor(COLOR_3DDKSHADOW)),
      m_hollowBrush(GetStockBrush(HOLLOW_BRUSH)),
      m_colorBackground(GetSysColor(COLOR_BTNFACE)),
      m_colorText(GetSysColor(COLOR_WINDOWTEXT)),
      m_tabCtrlId(tabCtrlId) {}

CFontModifierDialog::~CFontModifierDialog() {
  DeleteObject(m_hollowBrush);  // the stock brush: no effect
  m_dialogFontStore.reset();
  m_dialogFont = nullptr;
}

void CFontModifierDialog::SetModifiedFont(HFONT font, COLORREF textColor) {
  m_dialogFontStore.reset();
  m_dialogFont = nullptr;
  if (!font) return;
  const LOGFONT lf = CFont::LogFontOf(*CFont::ToQFont(font));
  m_dialogFontStore = std::make_unique<CFont>();
  m_dialogFontStore->CreateFontIndirect(&lf);
  m_dialogFont = m_dialogFontStore->GetSafeHandle();
  m_colorText = textColor;
}

void CFontModifierDialog::ApplyDialogFont() {
  if (!m_dialogFont) return;
  // A font the dialog would outgrow its screen with gives way to the largest size of it that fits; the dialog
  // then keeps that one throughout (its choosers and its own painting take it too).
  if (const QFont* font = CFont::ToQFont(m_dialogFont)) {
    const QFont fitting = FontForScreen(*font);
    if (fitting != *font) {
      const LOGFONT lf = CFont::LogFontOf(fitting);
      m_dialogFontStore = std::make_unique<CFont>();
      m_dialogFontStore->CreateFontIndirect(&lf);
      m_dialogFont = m_dialogFontStore->GetSafeHandle();
    }
  }
  m_dialogFontObject = m_dialogFontStore.get();
  SendMessageToDescendants(WM_SETFONT, reinterpret_cast<WPARAM>(m_dialogFont), FALSE, TRUE);
  if (const QFont* font = CFont::ToQFont(m_dialogFont)) FitToFont(*font);
}

BOOL CFontModifierDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_tabCtrlId != 0) {
    CWnd* tab = GetDlgItem(static_cast<int>(m_tabCtrlId));
    if (tab && tab->GetWidget()) {
      m_tabCtrl = tab->m_hWnd;
      m_tabWatcher = new TabSizeWatcher(m_hWnd, tab->GetWidget());
      tab->GetWidget()->installEventFilter(m_tabWatcher);
    }
  }
  try {
    UpdateThemedTabBackground();
  } catch (...) {
  }
  ApplyDialogFont();
  if (m_useBackgroundColor && GetWidget()) GetWidget()->update();
  return TRUE;
}

INT_PTR CFontModifierDialog::DoModal() { return CDialog::DoModal(); }

BOOL CFontModifierDialog::PreTranslateMessage(MSG* msg) { return CDialog::PreTranslateMessage(msg); }

void CFontModifierDialog::UpdateThemedTabBackground() {
  m_themedTabBackground = (GetThemeAppProperties() & STAP_ALLOW_CONTROLS) != 0 && IsAppThemed();
  if (m_tabBackgroundBrush) {
    DeleteObject(m_tabBackgroundBrush);
    m_tabBackgroundBrush = nullptr;
  }
  CWnd* tab = CWnd::FromHandle(m_tabCtrl);
  if (!m_themedTabBackground || !tab || !tab->GetWidget()) return;
  QWidget* w = tab->GetWidget();
  if (w->width() <= 0 || w->height() <= 0 || m_paintingTab) return;
  // Taking the picture may lay the control out again, which must not start another picture.
  m_paintingTab = true;
  const QPixmap picture = w->grab();
  m_paintingTab = false;
  m_tabBackgroundBrush = CreatePatternBrush(picture);
}

void CFontModifierDialog::OnTabCtrlSize() {
  try {
    UpdateThemedTabBackground();
  } catch (...) {
  }
}

HBRUSH CFontModifierDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HBRUSH brush = CDialog::OnCtlColor(dc, control, kind);
  if (m_colorText != 0) dc->SetTextColor(m_colorText);
  if (kind < 32 && (m_transparentCtlMask & (1u << kind))) {
    dc->SetBkMode(TRANSPARENT);
    return m_hollowBrush;
  }
  CWnd* tab = CWnd::FromHandle(m_tabCtrl);
  if (kind == CTLCOLOR_STATIC && m_themedTabBackground && tab && control && m_tabBackgroundBrush) {
    CRect staticRect, tabRect;
    control->GetWindowRect(&staticRect);
    tab->GetWindowRect(&tabRect);
    if (RectInside(staticRect, tabRect)) {
      dc->SetBkMode(TRANSPARENT);
      tab->ScreenToClient(&staticRect);
      dc->SetBrushOrg(-staticRect.left, -staticRect.top);
      return m_tabBackgroundBrush;
    }
  }
  return brush;
}

BOOL CFontModifierDialog::OnEraseBkgnd(CDC* dc) {
  if (!m_useBackgroundColor) return CDialog::OnEraseBkgnd(dc);
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, m_colorBackground);
  return TRUE;
}

int CFontModifierDialog::OnCreate(LPCREATESTRUCT cs) {
  if (CDialog::OnCreate(cs) == -1) return -1;
  return 0;
}

void CFontModifierDialog::OnDestroy() {
  // The tab control gets its own size handling back.
  CWnd* tab = CWnd::FromHandle(m_tabCtrl);
  if (tab && tab->GetWidget() && m_tabWatcher) tab->GetWidget()->removeEventFilter(m_tabWatcher);
  delete m_tabWatcher;
  m_tabWatcher = nullptr;
  m_tabCtrl = nullptr;
  if (m_tabBackgroundBrush) DeleteObject(m_tabBackgroundBrush);
  m_tabBackgroundBrush = nullptr;
  CDialog::OnDestroy();
}

void CFontModifierDialog::OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis) {
  if (dis && dis->CtlType == ODT_BUTTON) DrawOwnerDrawButton(dis);
  CDialog::OnDrawItem(idCtl, dis);
}

void CFontModifierDialog::DrawOwnerDrawButton(LPDRAWITEMSTRUCT dis) {
  CDC* dc = CDC::FromHandle(dis->hDC);
  const CRect item(dis->rcItem);
  CRect focus = item;
  focus.DeflateRect(4, 4);
  CRect textRect = item;
  textRect.OffsetRect(-1, -1);
  const CRect pressedRect = item;
  CString text;
  DWORD buttonStyle = 0;
  if (CWnd* button = CWnd::FromHandle(dis->hwndItem)) {
    button->GetWindowText(text);
    buttonStyle = button->GetStyle();
  }
  FillButtonFace(dc, item, dis->itemState);
  UINT edges = 2;
  if (dis->itemState & ODS_SELECTED) edges = 1;
  else if (dis->itemState & (ODS_FOCUS | ODS_DEFAULT)) edges = 6;
  DrawButtonEdges(dc, item, edges);
  if (dis->itemState & ODS_DISABLED) {
    DrawButtonText(dc, item, text, RGB(255, 255, 255), buttonStyle, item);
    CRect grey = textRect;
    grey.OffsetRect(-1, -1);
    DrawButtonText(dc, grey, text, RGB(128, 128, 128), buttonStyle, item);
  } else {
    DrawButtonText(dc, (dis->itemState & ODS_SELECTED) ? pressedRect : textRect, text, m_colorText, buttonStyle, item);
  }
  if (dis->itemState & ODS_FOCUS) dc->DrawFocusRect(&focus);
}

void CFontModifierDialog::FillButtonFace(CDC* dc, const RECT& rect, UINT state) {
  dc->FillSolidRect(&rect, (state & ODS_DISABLED) ? m_colorDisabledFace : m_colorBackground);
}

void CFontModifierDialog::DrawButtonLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF color) {
  dc->SetPenColor(color);
  dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
}

void CFontModifierDialog::DrawButtonEdges(CDC* dc, RECT r, UINT flags) {
  auto frame = [&](COLORREF topLeft, COLORREF bottomRight) {
    DrawButtonLine(dc, r.left, r.top, r.right, r.top, topLeft);
    DrawButtonLine(dc, r.left, r.top, r.left, r.bottom, topLeft);
    DrawButtonLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
    DrawButtonLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, bottomRight);
  };
  auto shrink = [&] {
    ++r.left;
    ++r.top;
    --r.right;
    --r.bottom;
  };
  if (flags & 4) {
    frame(0, 0);
    shrink();
  }
  if (flags & 2) {
    frame(m_colorHighlight, m_color3DDarkShadow);
    shrink();
    frame(m_color3DLight, m_colorShadow);
  }
  if (flags & 1) {
    frame(m_color3DDarkShadow, m_color3DDarkShadow);
    shrink();
    frame(m_colorShadow, m_colorShadow);
  }
}

void CFontModifierDialog::DrawButtonText(CDC* dc, const RECT& rect, const CString& text, COLORREF color,
                                         DWORD buttonStyle, const RECT& buttonRect) {
  QStringList lines;
  if (buttonStyle & BS_MULTILINE) lines = text.qstr().split('\n');
  else lines << text.qstr();
  const int lineHeight = dc->GetTextExtent(CString(lines.isEmpty() ? QString() : lines.first())).cy;
  const int count = static_cast<int>(lines.size());
  const COLORREF previous = dc->SetTextColor(color);
  dc->SetBkMode(TRANSPARENT);
  const DWORD vertical = buttonStyle & BS_VCENTER;
  int top = 0;
  if (vertical == BS_TOP) top = rect.top + 2;
  else if (vertical == BS_BOTTOM) top = rect.bottom - count * lineHeight - 2;
  // Centred text is placed relative to the button itself, so a pressed button keeps its text's height.
  else top = (buttonRect.bottom - buttonRect.top - count * lineHeight) / 2 - 1;
  const DWORD horizontal = buttonStyle & BS_CENTER;
  UINT format = DT_CENTER | DT_SINGLELINE;
  if (horizontal == BS_LEFT) format = DT_LEFT | DT_SINGLELINE;
  else if (horizontal == BS_RIGHT) format = DT_RIGHT | DT_SINGLELINE;
  else if (horizontal == 0 && count == 1) format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  for (const QString& line : lines) {
    RECT lr;
    lr.left = rect.left + 3;
    lr.right = rect.right - 3;
    lr.top = top;
    lr.bottom = top + lineHeight;
    dc->DrawText(CString(line), &lr, format);
    top += lineHeight;
  }
  dc->SetTextColor(previous);
}

void CFontModifierDialog::HandleEditShortcutKeys(MSG* msg, UINT editId) {
  if (!msg || msg->message != WM_KEYDOWN) return;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return;
  auto* edit = dynamic_cast<CEdit*>(GetDlgItem(static_cast<int>(editId)));
  if (!edit) return;
  if (msg->wParam == 'A') {
    edit->SetFocus();
    edit->SetSel(0, -1);
    edit->SendMessage(EM_SCROLLCARET);
    return;
  }
  if (msg->wParam != 'C') return;
  int start = 0, end = 0;
  edit->GetSel(start, end);
  if (start == end) return;
  CString all;
  edit->GetWindowText(all);
  const CString selected = all.Mid(start, end - start);
  if (!OpenClipboard(m_hWnd)) return;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (static_cast<std::size_t>(selected.GetLength()) + 1) * sizeof(char16_t));
  if (!memory) {
    CloseClipboard();
    return;
  }
  auto* chars = static_cast<char16_t*>(GlobalLock(memory));
  std::memcpy(chars, selected.GetString(), static_cast<std::size_t>(selected.GetLength()) * sizeof(char16_t));
  chars[selected.GetLength()] = 0;
  GlobalUnlock(memory);
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

namespace {
int WidestItem(QWidget* w, const QStringList& items) {
  if (!w || items.isEmpty()) return 0;
  const QFontMetrics fm(w->font());
  int widest = 0;
  for (const QString& s : items) widest = std::max(widest, fm.horizontalAdvance(s) + fm.averageCharWidth());
  return widest;
}
}  // namespace

void CFontModifierDialog::SetComboDroppedWidth(CComboBox* combo) {
  if (!combo || !combo->m_hWnd) return;
  QStringList items;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString t;
    combo->GetLBText(i, t);
    items << t.qstr();
  }
  const int width = WidestItem(combo->GetWidget(), items);
  combo->SetDroppedWidth(static_cast<UINT>(width + 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL)));
}

LRESULT CFontModifierDialog::SetListBoxHorizontalExtent(CListBox* list) {
  if (!list || !list->m_hWnd) return 0;
  QStringList items;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString t;
    list->GetText(i, t);
    items << t.qstr();
  }
  return list->SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(WidestItem(list->GetWidget(), items)));
}
