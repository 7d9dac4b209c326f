/*
 * Keeps a list box of window titles in step with a table of window handles and brings the chosen
 * window to the front. FillWindowList rebuilds both from a nested variant array, OnSelChange turns
 * the selected line index into m_selectedWindow, and OK or a double click acts on that handle.
 * Refresh changes nothing here: it posts a message to the parent or the own window.
 */
#include "frame/SelectWindow.h"

#include "foundation/DialogLocalizer.h"
#include "platform/com/OleVariant.h"
#include "platform/com/ArrayElements.h"
#include "platform/core/Handles.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"

namespace {

const CDialogLocalizer::Text kTexts[] = {
    {0, 63386}, {SelectWindow::kRefreshButton, 63389}, {IDOK, 63387}, {IDCANCEL, 63388}};

HWND WindowOf(LONG value) { return platform::HandleFromValue(static_cast<std::uint32_t>(value)); }

}  // namespace

BEGIN_MESSAGE_MAP(SelectWindow, CFontModifierDialog)
  ON_LBN_SELCHANGE(SelectWindow::kWindowList, &SelectWindow::OnSelChange)
  ON_LBN_DBLCLK(SelectWindow::kWindowList, &SelectWindow::OnDoubleClick)
  ON_BN_CLICKED(SelectWindow::kRefreshButton, &SelectWindow::OnRefresh)
END_MESSAGE_MAP()

SelectWindow::SelectWindow() : CFontModifierDialog(IDD, 0, nullptr) {}

// Destroys the window while the object is still a SelectWindow, so its members and overrides are
// intact during destruction.
SelectWindow::~SelectWindow() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL SelectWindow::CreateSelectWindow() { return Create(IDD, nullptr); }

void SelectWindow::DoDataExchange(CDataExchange* dx) {
  CFontModifierDialog::DoDataExchange(dx);
  DDX_Control(dx, kWindowList, m_windowList);
}

BOOL SelectWindow::OnInitDialog() {
  CFontModifierDialog::OnInitDialog();
  CDialogLocalizer::Apply(*this, IDD, kTexts);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  return TRUE;
}

CString SelectWindow::TitleOf(HWND window) {
  // Starts zeroed, so a window that is gone or has no title yields an empty string.
  char16_t title[kMaxTitle + 1] = {};
  ::GetWindowText(window, title, kMaxTitle + 1);
  return CString(title);
}

void SelectWindow::AddLine(const CString& text, HWND window) {
  const int index = m_windowList.AddString(text);
  // A negative index means the list box did not take the line, so no handle is stored for it.
  if (index >= 0) m_entries.emplace_back(index, window);
}

void SelectWindow::FillWindowList(const VARIANT& windows) {
  TRACE(u"SelectWindow::FillWindowList(...)\n");
  if (windows.vt != (VT_ARRAY | VT_VARIANT) || !m_windowList.GetSafeHwnd()) return;
  // The stored indexes belong to the old lines, so table, selection and OK button are reset along
  // with the list; otherwise a stale handle could be restored.
  m_windowList.ResetContent();
  m_entries.clear();
  m_selectedWindow = nullptr;
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  for (COleVariant& instance : ArrayElements<COleVariant>(windows, VT_VARIANT)) {
    std::vector<COleVariant> parts = ArrayElements<COleVariant>(instance, VT_VARIANT);
    // Without a leading I4 handle the whole instance is skipped, its other windows included.
    if (parts.empty() || parts[0].vt != VT_I4) continue;
    const HWND main = WindowOf(parts[0].lVal);
    CString line = TitleOf(main);
    if (main == m_ownWindow) line = CString::Formatted(u"[%s]", line);
    AddLine(line, main);
    if (parts.size() < 2) continue;
    for (LONG other : ArrayElements<LONG>(parts[1], VT_I4)) {
      const HWND window = WindowOf(other);
      AddLine(CString(u" ") + TitleOf(window), window);
    }
  }
  SetListBoxHorizontalExtent(&m_windowList);
}

void SelectWindow::OnSelChange() {
  const int selected = m_windowList.GetCurSel();
  CString text;
  if (selected >= 0) m_windowList.GetText(selected, text);
  // The indent must not count as a title: an untitled secondary window is listed as a single
  // blank, which trims to empty and keeps OK disabled.
  text.Trim();
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(!text.IsEmpty());
  m_selectedWindow = nullptr;
  for (const auto& [index, window] : m_entries) {
    if (index == selected) m_selectedWindow = window;
  }
}

void SelectWindow::RestoreSelectedWindow() {
  if (!m_selectedWindow) return;
  ::ShowWindow(m_selectedWindow, SW_RESTORE);
  ::BringWindowToTop(m_selectedWindow);
  ::SetForegroundWindow(m_selectedWindow);
}

void SelectWindow::OnDoubleClick() { RestoreSelectedWindow(); }

void SelectWindow::OnOK() {
  RestoreSelectedWindow();
  EndDialog(IDOK);
}

void SelectWindow::OnRefresh() {
  CWnd* parent = GetParent();
  const HWND target = parent ? parent->GetSafeHwnd() : m_ownWindow;
  if (target) ::PostMessage(target, kRefreshMessage, 0, 0);
}
