/*
 * Stands in for the main frame behind an application object: the constructor builds a real window,
 * view and bar and enters the frame in the application, and the destructor takes it out again.
 * Many of the frame services end in Record, which appends one formatted line to `calls`, and
 * several answer from public fields that a test can set beforehand. Window messages go through
 * WindowProc instead, which logs lines to `messages` and either answers them itself or passes them
 * to CFrameWnd. The file dialog and the edit drop target are the real classes.
 */
#include "FakeMainFrame.h"

#include "app/CorvaneApp.h"
#include "custom_commands/dialogs/OleEditDropTarget.h"
#include "custom_commands/dialogs/RestrictedFileChooser.h"
#include "platform/ui/FileChooser.h"
#include "platform/com/Bstr.h"
#include "platform/ui/View.h"
#include "substitutes/bar/BarControlFactory.h"

namespace testenv {

FakeMainFrame::FakeMainFrame(CCorvaneApp& app, std::function<CView*()> newView) : m_app(app) {
  m_pIniFileHandle = &m_ini;
  RegisterBarControlFactories();
  CCreateContext context;
  // An empty std::function counts as false, so a frame made without newView gets a plain CView.
  context.m_newView = newView ? std::move(newView) : [] { return new CView; };
  const RECT rect{0, 0, 800, 600};
  // A failed Create leaves the application untouched: neither m_pMainWnd nor the view list is set,
  // and the destructor checks each of its steps for this case.
  if (!Create(nullptr, u"Skylet", WS_OVERLAPPEDWINDOW, rect, nullptr, 0, &context)) return;
  // The active view after Create is taken as this frame's view; the destructor compares slot 0
  // against this pointer.
  m_processDisplayView = GetActiveView();
  m_actBar.Create(u"", COleControlWnd::kStyleVisible, QRect(), ClientArea(), 2);
  ShowWindow(SW_SHOW);
  // Slot 0 is filled only while the application has no views; a list that already exists stays as
  // it is.
  if (m_app.m_views.empty()) m_app.m_views.push_back(m_processDisplayView);
  m_app.m_pMainWnd = this;
}

FakeMainFrame::~FakeMainFrame() {
  // Out of the application first, so that the frame's end is no quit request for the test's message loop.
  if (m_app.m_pMainWnd == this) m_app.m_pMainWnd = nullptr;
  // The bar sits in the frame's client area, so its window goes while the parent still exists.
  if (m_actBar.GetSafeHwnd()) m_actBar.DestroyWindow();
  if (GetSafeHwnd()) DestroyWindow();
  // Clears the whole list, not just slot 0, but only if this frame's view is still first. The
  // pointer is only compared, not followed, since the frame's window is gone by now.
  if (!m_app.m_views.empty() && m_app.m_views.front() == m_processDisplayView) m_app.m_views.clear();
}

// Answers TRUE every time, so a caller is never held off by a layout save.
BOOL FakeMainFrame::CheckSavingLayoutMutexUnLocked() {
  layoutMutexCalls.push_back(u"check");
  return TRUE;
}

void FakeMainFrame::ReleaseSavingLayoutMutex(BOOL) { layoutMutexCalls.push_back(u"release"); }

// Fills both colours from the fields and returns no font; ShowSpecialFileDlg hands that null on to
// its dialog.
const CFont* FakeMainFrame::GetDlgColorsAndFont(COLORREF& text, COLORREF& back) {
  text = textColor;
  back = backColor;
  return nullptr;
}

BOOL FakeMainFrame::OpenDocumentFileHelper(const CString& path, int, int, int, int) {
  openedDisplays.push_back(path);
  return TRUE;
}

// Joins name and value into one line, so TrendsToPanMode with TRUE gives "TrendsToPanMode(1)". The
// returned 1 becomes the answer of the updating and frozen mode helpers.
int FakeMainFrame::Record(const char16_t* name, int value) {
  calls.push_back(CString::Formatted(u"%s(%d)", CString(name), value));
  return 1;
}

// Blocks the frame until WindowProc receives the delayed-start timer, so a test must let the
// message loop run before the frame takes input again.
void FakeMainFrame::ScheduleDelayedStartDisplay() {
  Record(u"ScheduleDelayedStartDisplay");
  EnableWindow(FALSE);
  SetTimer(CCorvaneApp::kDelayedStartTimer, CCorvaneApp::kDelayedStartDelayMs);
}

void FakeMainFrame::UpdateBusbarColoringTools(BOOL notSystemDisplay, BOOL first, BOOL second) {
  Record(CString::Formatted(u"UpdateBusbarColoringTools(%d, %d, %d)", notSystemDisplay, first, second));
}

void FakeMainFrame::SelectProcessDisplayComboboxFileName(const CString& file) {
  Record(CString::Formatted(u"SelectProcessDisplayComboboxFileName(%s)", file));
}

CString FakeMainFrame::ShowTheFileNameInInfoField(BOOL first, BOOL infoField) {
  Record(CString::Formatted(u"ShowTheFileNameInInfoField(%d, %d)", first, infoField));
  return shownName;
}

void FakeMainFrame::SetNewDVPlayerFilePath(const CString& file, const CString& name) {
  Record(CString::Formatted(u"SetNewDVPlayerFilePath(%s, %s)", file, name));
}

void FakeMainFrame::AddHistoryNavItem(const CString& item) {
  Record(CString::Formatted(u"AddHistoryNavItem(%s)", item));
}

void FakeMainFrame::BuildPicSpecificMenu(BOOL a, BOOL b, BOOL c, BOOL d, BOOL e, const CString& text) {
  Record(CString::Formatted(u"BuildPicSpecificMenu(%d, %d, %d, %d, %d, %s)", a, b, c, d, e, text));
}

void FakeMainFrame::CommonPartForEnablingDVplayerSpecificMIs(BOOL a, BOOL b, BOOL c) {
  Record(CString::Formatted(u"CommonPartForEnablingDVplayerSpecificMIs(%d, %d, %d)", a, b, c));
}

void FakeMainFrame::LocateLNIXObjectCmdLine(const CString& objectId, const CString& logicalName,
                                            const CString& index, BOOL reportMissing) {
  Record(CString::Formatted(u"LocateLNIXObjectCmdLine(%s, %s, %s, %d)", objectId, logicalName, index,
                            reportMissing));
}

CString FakeMainFrame::ShowTheListNameInInfoField(int viewKind, int templateId, BOOL infoField) {
  Record(CString::Formatted(u"ShowTheListNameInInfoField(%d, %d, %d)", viewKind, templateId, infoField));
  return shownName;
}

void FakeMainFrame::SetNewListView(const CString& macro, const CString& preconfiguration, const CString& name) {
  Record(CString::Formatted(u"SetNewListView(%s, %s, %s)", macro, preconfiguration, name));
}

void FakeMainFrame::EnableBackandForwardButtons(BOOL enable) {
  Record(CString::Formatted(u"EnableBackandForwardButtons(%d)", enable));
}

void FakeMainFrame::UpdateViewInfoFields(int kind, int a, int b, int c, int d) {
  Record(CString::Formatted(u"UpdateViewInfoFields(%d, %d, %d, %d, %d)", kind, a, b, c, d));
}

BOOL FakeMainFrame::GetDlgSelectionColorAndFont(COLORREF& selection, CString& faceName, int& charSet, int& size) {
  selection = selectionColor;
  faceName = fontFace;
  charSet = fontCharSet;
  size = fontSize;
  return TRUE;
}

// Writes both lists into one line: handles 3, 4 and values 1, 0 give "UpdateAlarmInds([3, 4], [1,
// 0])". The lists may differ in length, and an empty one gives "[]".
void FakeMainFrame::UpdateAlarmInds(const std::vector<LONG>& handles, const std::vector<LONG>& values) {
  CString line(u"UpdateAlarmInds([");
  for (std::size_t i = 0; i < handles.size(); ++i) line += CString::Formatted(i ? u", %d" : u"%d", handles[i]);
  line += u"], [";
  for (std::size_t i = 0; i < values.size(); ++i) line += CString::Formatted(i ? u", %d" : u"%d", values[i]);
  Record(line + u"])");
}

int FakeMainFrame::HandleListAndPicLLURArgs(const CString& text, int switchValue) {
  Record(CString::Formatted(u"HandleListAndPicLLURArgs(%s, %d)", text, switchValue));
  return 0;
}

void FakeMainFrame::CheckActbarItem(LONG toolId, BOOL check) {
  Record(CString::Formatted(u"CheckActbarItem(%d, %d)", toolId, check));
}

void FakeMainFrame::EnableActbarItem(LONG toolId, BOOL enable, BOOL checkRights) {
  Record(CString::Formatted(u"EnableActbarItem(%d, %d, %d)", toolId, enable, checkRights));
}

// Answers TRUE with sessionRect whatever defaultWhenEmpty says; the flag is only recorded.
BOOL FakeMainFrame::GetSessionWindowRect(RECT& rect, BOOL defaultWhenEmpty) {
  Record(CString::Formatted(u"GetSessionWindowRect(%d)", defaultWhenEmpty));
  rect = sessionRect;
  return TRUE;
}

// The application's private messages and the two timers handled here end with 0. WM_COMMAND, other
// timers and everything else also reach the base class, so the normal frame handling still takes
// place after the logging.
LRESULT FakeMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CCorvaneApp::kMsgLogoutEvent:
      messages.push_back(CString::Formatted(u"LogoutEvent(%d)", static_cast<int>(lParam)));
      return 0;
    case CCorvaneApp::kMsgDisplayOpened:
      messages.push_back(u"DisplayOpened");
      return 0;
    case CCorvaneApp::kMsgLogoutEventExit:
      messages.push_back(CString::Formatted(u"LogoutEventExit(%d)", static_cast<int>(lParam)));
      return 0;
    case CCorvaneApp::kMsgDialogCommand: {
      // The message hands over ownership of the string: the log line is built first and the string
      // freed after it, so the sender must not free it too.
      BSTR text = reinterpret_cast<BSTR>(wParam);
      messages.push_back(CString(u"DialogCommand(") + CString(text) + u")");
      SysFreeString(text);
      return 0;
    }
    case CCorvaneApp::kMsgSaveSessionInfo:
      messages.push_back(u"SaveSessionInfo");
      return 0;
    case WM_COMMAND:
      // The low word of wParam is the command id and the high word a notification code, so
      // 0x00010064 is logged as "Command(100)".
      messages.push_back(CString::Formatted(u"Command(%d)", static_cast<int>(wParam & 0xFFFF)));
      return CFrameWnd::WindowProc(message, wParam, lParam);
    case WM_TIMER:
      messages.push_back(CString::Formatted(u"Timer(%d)", static_cast<int>(wParam)));
      if (wParam == CCorvaneApp::kZoomChangedTimer) {
        // A window timer repeats until it is killed, so it is stopped before the report to make it
        // fire once.
        KillTimer(CCorvaneApp::kZoomChangedTimer);
        m_app.PDZoomChanged(FALSE, TRUE, FALSE, TRUE);
        return 0;
      }
      if (wParam == CCorvaneApp::kDelayedStartTimer) {
        // The delayed start display's retry ends the block.
        KillTimer(CCorvaneApp::kDelayedStartTimer);
        // Undoes the EnableWindow(FALSE) of ScheduleDelayedStartDisplay.
        EnableWindow(TRUE);
        return 0;
      }
      return CFrameWnd::WindowProc(message, wParam, lParam);
    default:
      // Registered messages: their ids, and the sender's window as handed over.
      if (message >= 0xC000) {
        // Ids from 0xC000 up are the ones RegisterWindowMessage hands out; lower ones reach the
        // base class unrecorded.
        messages.push_back(CString::Formatted(u"Registered(%u, %u)", message, static_cast<unsigned>(wParam)));
      }
      return CFrameWnd::WindowProc(message, wParam, lParam);
  }
}

// Declines without showing a dialog and leaves the don't-show-again flag as the caller set it.
BOOL FakeMainFrame::RunPDVersionUpgradeDialog(const CString& title, const CString&, BOOL&) {
  Record(u"RunPDVersionUpgradeDialog(" + title + u")");
  return FALSE;
}

// Runs a real modal dialog, so the call returns only once that is closed, for example through
// CloseSpecialFileDlg from the running loop. path is written only on IDOK; after any other result
// the caller's value stays.
INT_PTR FakeMainFrame::ShowSpecialFileDlg(const CString& folder, int mode, const CString& title,
                                          const CString& fileName, const CString& filter, BOOL pictureFolderOnly,
                                          CWnd* owner, CString& path) {
  pictureFolderOnlyAsked.push_back(pictureFolderOnly);
  CSpecialFileDlg dialog(folder, mode, title, fileName, filter, owner ? owner : this);
  COLORREF text = platform::ui::FileChooserRequest::kKeepColor;
  COLORREF back = platform::ui::FileChooserRequest::kKeepColor;
  const CFont* font = GetDlgColorsAndFont(text, back);
  dialog.SetColorsAndFont(text, back, font);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) path = dialog.GetPathName();
  return result;
}

void FakeMainFrame::CloseSpecialFileDlg() { CSpecialFileDlg::CloseOpenDialog(); }

// The leading :: picks the free function; without it the method would call itself without end.
CString FakeMainFrame::GetAllFilesFilter() { return ::GetAllFilesFilter(); }

// The caller owns the target. If registration fails, the target is freed here and the caller gets
// null.
std::unique_ptr<COleDropTarget> FakeMainFrame::RegisterEditDropTarget(CWnd& dialog) {
  auto target = std::make_unique<COleEditDropTarget>();
  if (!target->Register(&dialog)) return nullptr;
  return target;
}

}  // namespace testenv
