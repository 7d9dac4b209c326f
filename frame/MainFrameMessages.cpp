// CMainFrame: the private frame messages. The codes the window procedure handles without a map entry, the
// map handlers of the settings lock and icon updates, the delegated file changes and the bar's event-sink
// map.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "frame/DisplayShortcuts.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/EventSink.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "view/SearchProcessGraphics.h"

using platform::com::TryInvokeByName;

namespace {

// Takes a system string handed with a message: its text, the string freed.
CString TakeBstr(WPARAM value) {
  // The sender gives the string up when it sends the message, as ConnectFileChangeDelegate does
  // with its SysAllocString copy. Each parameter may be taken only once, since a second call would
  // read and free memory that is already gone. The value is a plain pointer, so such messages make
  // sense only within this process.
  BSTR text = reinterpret_cast<BSTR>(value);
  const CString copy(text);
  SysFreeString(text);
  return copy;
}

}  // namespace

// Has to run before the first private message: HandlePrivateMessage uses both objects without a
// null check, and so do the locate methods with m_findDialog. The two callbacks hold a bare
// pointer to the frame, so the shortcuts object must not call them after the frame is gone.
void CMainFrame::InitMessageDispatch() {
  m_displayShortcuts = std::make_unique<CDisplayShortcuts>(this, this);
  m_displayShortcuts->refreshApplicationPicturesToolbar = [this] { RefreshApplicationPicturesToolbar(); };
  m_displayShortcuts->synchronizeAppToolbarWithHistory = [this] { SynhronizeAppToolbarWithHistory(); };
  m_findDialog = std::make_unique<CSearchProcessGraphics>(this);
}

// Cuts the ties through which others can still call into the frame: the bar's events, the worker
// channels and the file delegate.
void CMainFrame::EndMessageDispatch() {
  UnadviseBarEvents();
  m_messageWorkers.Stop();
  if (m_pIniFileHandle && m_pIniFileHandle->GetFileSysUtils()) {
    // The handler set by ConnectFileChangeDelegate captures this frame; an empty one takes its
    // place, so later file changes no longer reach for it.
    m_pIniFileHandle->GetFileSysUtils()->SetDelegateHandler({});
  }
}

// ---- codes without a map entry ----

BOOL CMainFrame::HandlePrivateMessage(CCorvaneApp* app, UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT& result) {
  // Two answers leave this method: the return value tells whether the code was handled here, and
  // result is what the sender gets. It starts at 1 for the codes that have no outcome of their
  // own; the others overwrite it with their handler's answer.
  result = 1;
  switch (message) {
    case kFindZoomMsg:
      CSearchProcessGraphics::ZoomViewToRequestedRect(wParam);
      return TRUE;
    case kFindResetMsg:
      // Without a window there is no search to reset, and the message still counts as handled.
      if (m_findDialog->GetSafeHwnd()) ::SendMessage(m_findDialog->GetSafeHwnd(), CSearchProcessGraphics::kDestroyMessage);
      return TRUE;
    case kVisibilityStoredMsg:
    case kVisibilityFillMsg:
    case kVisibilityOkMsg:
      // The three codes go on unchanged, with the message number, because the shortcuts object
      // tells them apart itself.
      m_displayShortcuts->HandleMessage(message, wParam, lParam);
      return TRUE;
    case kFindMovedMsg:
      OnFindMoved();
      return TRUE;
    case kCreateFolderMsg:
    case kDeleteFileMsg:
      // One handler serves both codes and chooses the operation by the message number.
      result = OnDelegatedFileChange(message, wParam);
      return TRUE;
    case kLogoutNoticeClosedMsg:
      result = OnAutoLogoutNoticeClosed(wParam, lParam);
      return TRUE;
    case kSyncTimeMsg:
      result = OnSyncTimeStamp(wParam, lParam);
      return TRUE;
    case kShellOpenMsg:
      result = OnShellOpen(wParam, lParam);
      return TRUE;
    case kSaveSessionMsg:
      // The 1 asks SaveSessionInfo to take the settings file's write lock itself, as nothing holds
      // it here.
      SaveSessionInfo(1);
      return TRUE;
    case kSelectWindowOpenMsg:
      ShowSelectWindowDialog();
      return TRUE;
    case kSelectWindowRefreshMsg:
      RefreshSelectWindowDialog();
      return TRUE;
    default:
      (void)app;
      // Not one of the codes above: the caller has to pass the message on.
      result = 0;
      return FALSE;
  }
}

LRESULT CMainFrame::OnLogoutEventExit(LPARAM reason) {
  // The base system logged the user out and the program is to end: once per process.
  if (m_logoutEventExitDone) return 1;
  // Set before the two calls below, so the same event arriving while they still run is answered
  // with 1 and does not start a second exit.
  m_logoutEventExitDone = 1;
  HandleLogoutEventMsg(1, reason);
  MakeApplicationWindowExit(TRUE, FALSE);
  return 1;
}

LRESULT CMainFrame::OnDelegatedFileChange(UINT message, WPARAM name) {
  // Taken before any check, so that the string is freed on the early return as well.
  const CString path = TakeBstr(name);
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn() || !app->m_listComm) return 0;
  // The list communication object refuses paths outside the installation.
  const char16_t* member = message == kCreateFolderMsg ? u"CreateFolder" : u"DeleteFile";
  const HRESULT hr = TryInvokeByName(app->m_listComm, member, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, path);
  if (FAILED(hr)) TRACE(u"CMainFrame::WindowProc, %s FAILED (0x%08x)\n", CString(member), static_cast<unsigned>(hr));
  // The answer travels back through SendMessage and becomes the BOOL of the delegate in
  // ConnectFileChangeDelegate, so 0 tells the file utilities that the change was not made.
  return SUCCEEDED(hr) ? 1 : 0;
}

// Writes the present time under SyncTime into the given section of the given settings file. Both
// strings are taken before the checks, so neither is lost when the other is empty.
LRESULT CMainFrame::OnSyncTimeStamp(WPARAM file, LPARAM section) {
  const CString path = TakeBstr(file);
  const CString name = TakeBstr(static_cast<WPARAM>(section));
  CCorvaneApp* app = App();
  if (path.IsEmpty() || name.IsEmpty() || !app) return 0;
  CMtxHandle& mutexes = app->GetMtxHandle();
  mutexes.CheckIniFileWriteUnlocked();
  SYSTEMTIME now;
  GetSystemTime(&now);
  DATE date = 0;
  ConvertSystemTimeToOleDate(now, &date);
  // The stamp is in UTC and counts days from 30 December 1899, with the time as the fraction: noon
  // on 2 January 1900 gives "3.500000". Six decimals resolve a little under a tenth of a second.
  const CString stamp = CString::Formatted(u"%f", date);
  CIniFileHandle ownHandle;
  // The frame's own handle is preferred; the local one serves only while the frame has none.
  CIniFileHandle& ini = m_pIniFileHandle ? *m_pIniFileHandle : ownHandle;
  const BOOL written = ini.WriteIniString(name, u"SyncTime", stamp, path, FALSE);
  // There is no return between taking the lock and this line. One added in between would have to
  // release it too, or other writers would be kept waiting.
  mutexes.ReleaseIniFileWrite(TRUE);
  return written ? 1 : 0;
}

LRESULT CMainFrame::OnShellOpen(WPARAM path, LPARAM parameters) {
  // Both strings are taken first, so the parameters are freed even when the empty file name ends
  // the call.
  const CString file = TakeBstr(path);
  const CString arguments = TakeBstr(static_cast<WPARAM>(parameters));
  if (file.IsEmpty()) return 0;
  return m_commonUtils.MyShellExecute(u"open", file, arguments, CString(), TRUE) ? 1 : 0;
}

void CMainFrame::OnFindMoved() {
  const HWND find = m_findDialog->GetSafeHwnd();
  // The position is noted only while the dialog is visible, so a hidden one does not overwrite the
  // last place the user gave it.
  if (!find || !::IsWindowVisible(find)) return;
  WINDOWPLACEMENT placement;
  // The normal position is the restored rectangle, also while the window is minimized or
  // maximized.
  if (m_findDialog->GetWindowPlacement(&placement)) m_findDialogRect = placement.rcNormalPosition;
}

// ---- map handlers ----

LRESULT CMainFrame::LoginIconsUpdate(WPARAM, LPARAM) {
  OnViewResetIconsHelper(1, 1, 1, 0);
  m_sLoginIconState.Empty();
  return 1;
}

LRESULT CMainFrame::WinDisplaySettingsChanged(WPARAM, LPARAM) {
  OnViewResetIconsHelper(1, 1, 0, 1);
  return 1;
}

// Takes the write lock on behalf of the sender and keeps it after returning. An answer of 1
// obliges the sender to send the unlock message afterwards; 0 means that it must not write. Both
// handlers run on the thread of the frame's window, so the lock is given back by the thread that
// took it.
LRESULT CMainFrame::LockIniFileWrite(WPARAM, LPARAM) {
  CCorvaneApp* app = App();
  if (!app) return 0;
  CMtxHandle& mutexes = app->GetMtxHandle();
  if (mutexes.CheckIniFileWriteUnlocked()) return 1;
  // Not taken: the sender writes nothing and sends no unlock, so nothing may stay held here (an abandoned
  // mutex would otherwise stay owned by this process and block every other one).
  mutexes.ReleaseIniFileWrite(TRUE);
  return 0;
}

// The second half of the pair with LockIniFileWrite, to be sent only after that one answered 1.
LRESULT CMainFrame::UnlockIniFileWrite(WPARAM, LPARAM) {
  CCorvaneApp* app = App();
  if (!app) return 0;
  app->GetMtxHandle().ReleaseIniFileWrite(TRUE);
  return 1;
}

LRESULT CMainFrame::SynchronizeIniValues(WPARAM, LPARAM) {
  m_iniFileHandling.SyncGblAndAppIniValues();
  return 1;
}

// ---- delegated file changes ----

void CMainFrame::ConnectFileChangeDelegate(CFileSysUtils& files) {
  files.SetDelegateHandler([this](UINT message, const CString& name) -> BOOL {
    // Tested before the string is allocated: without a window nobody would receive it and free it.
    if (!m_hWnd) return FALSE;
    const UINT code = message == CFileSysUtils::kCreateFolderMessage ? kCreateFolderMsg : kDeleteFileMsg;
    // SendMessage waits for the answer and runs the handler on the window's thread, whichever
    // thread changes the file. The copy of the name now belongs to the receiver, where TakeBstr
    // frees it.
    return ::SendMessage(m_hWnd, code, reinterpret_cast<WPARAM>(SysAllocString(name)), 0) != 0;
  });
}

// ---- the bar's event-sink map ----

const CMainFrame::BarEventEntry* CMainFrame::GetBarEventSinkMap() {
  // Pairs the bar's event numbers with the methods that handle them; the order has no meaning. An
  // entry added or removed needs kBarEventCount changed with it: too many entries do not compile,
  // and too few leave empty ones that AdviseBarEvents would still bind. The negative numbers are
  // OLE's standard ids for key down and key up.
  static const BarEventEntry kMap[kBarEventCount] = {
      {320, &CMainFrame::OnActiveBarToolClick},
      {257, &CMainFrame::OnActiveBarCustomizationBegin},
      {256, &CMainFrame::OnActiveBarCustomizationEnd},
      {223, &CMainFrame::OnActiveBarFileDrop},
      {76, &CMainFrame::OnActiveBarBandReset},
      {85, &CMainFrame::OnActiveBarToolGotFocus},
      {86, &CMainFrame::OnActiveBarToolLostFocus},
      {-602, &CMainFrame::OnActiveBarKeyDown},
      {-604, &CMainFrame::OnActiveBarKeyUp},
      {329, &CMainFrame::OnActiveBarCustomizeToolClick},
      {296, &CMainFrame::OnActiveBarToolReset},
      {129, &CMainFrame::OnActiveBarMenuItemEnter},
      {130, &CMainFrame::OnActiveBarMenuItemExit},
      {122, &CMainFrame::OnActiveBarMouseEnter},
      {123, &CMainFrame::OnActiveBarMouseExit},
      {78, &CMainFrame::OnActiveBarComboDrop},
      {79, &CMainFrame::OnActiveBarComboSelChange},
      {359, &CMainFrame::OnActiveBarToolComboClose},
      {81, &CMainFrame::OnActiveBarBandOpen},
      {82, &CMainFrame::OnActiveBarBandClose},
      {87, &CMainFrame::OnActiveBarBandMove},
      {77, &CMainFrame::OnActiveBarNewToolbar},
      {283, &CMainFrame::OnActiveBarChildBandChange},
      {388, &CMainFrame::OnActiveBarNavBarCustomize},
      {390, &CMainFrame::OnActiveBarCustomizeLargeIconChange},
      {391, &CMainFrame::OnActiveBarCustomizeToolAdded},
      {111, &CMainFrame::OnActiveBarError},
      {301, &CMainFrame::OnActiveBarWhatsThisHelp},
      {399, &CMainFrame::OnActiveBarCustomizeIconSizeChange},
      {400, &CMainFrame::OnActiveBarCustomizeIconPaste},
      {401, &CMainFrame::OnActiveBarCustomizeToolbarRenamed},
      {402, &CMainFrame::OnActiveBarCustomizeToolbarDeleted},
      {403, &CMainFrame::OnActiveBarCustomizeToolbarCreated},
      {412, &CMainFrame::OnActiveBarToolOpen},
      {413, &CMainFrame::OnActiveBarToolClose},
  };
  return kMap;
}

// May be called repeatedly: once connected it just answers TRUE. FALSE means that there is no bar
// control yet, that it is not the main bar, or that the connection was refused; a later call can
// then try again.
BOOL CMainFrame::AdviseBarEvents() {
  IDispatch* bar = m_actBar.GetControlDispatch();
  if (!bar || m_actBar.GetDlgCtrlID() != static_cast<int>(kMainBarId)) return FALSE;
  if (m_barEventSink) return TRUE;
  CEventSink* sink = CEventSink::Create();
  const BarEventEntry* map = GetBarEventSinkMap();
  // All handlers are bound before Advise, so an event fired as soon as the connection stands
  // already finds its method.
  for (int i = 0; i < kBarEventCount; ++i) sink->Bind(map[i].event, this, map[i].handler);
  if (!sink->Advise(bar, IID_IDispatch)) {
    // A refused connection leaves no sink behind, and m_barEventSink stays null, which is what
    // allows another attempt.
    sink->Release();
    return FALSE;
  }
  m_barEventSink = sink;
  return TRUE;
}

// Disconnects first and gives up the reference afterwards, so the bar is not left calling a
// released sink. The null pointer makes a second call do nothing and lets AdviseBarEvents connect
// anew.
void CMainFrame::UnadviseBarEvents() {
  if (!m_barEventSink) return;
  m_barEventSink->Unadvise();
  m_barEventSink->Release();
  m_barEventSink = nullptr;
}
