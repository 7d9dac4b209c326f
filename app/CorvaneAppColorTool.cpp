// The colour setting tool as the application object drives it, and the file chooser the tool and the File
// Open command use.

#include "app/CorvaneApp.h"

#include "services/FrameServices.h"
#include "services/LoginHandlerState.h"
#include "foundation/FilePathGen.h"
#include "layout/LayoutHandling.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FrameWnd.h"

namespace {

using platform::com::TryInvokeByName;

// Drives the colour setting tool through late-bound calls by name, mostly by setting and reading
// named values, and keeps the player's colour table file in step with it. InitializeCST hands the
// tool its surroundings once, and SendCSTColorValues depends on that, falling back to loading a
// colour table file directly when the tool is not ready. The file chooser at the end works without
// the tool and goes through the main frame's services and its layout.
constexpr UINT kNotConnectedToApplication = 165;
// Lowest level in the group TOOLS that may edit: 2 passes, while 1 or the -1 of an unanswered
// query does not.
constexpr LONG kEditLevel = 2;
const char16_t kPipelineExpression[] = u"#return DO(FDU_APL_OBJ_REV:C)";

HRESULT SetNamedValue(IDispatch* tool, const CString& name, const VARIANT& value) {
  return TryInvokeByName(tool, u"SetNamedValue", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR VTS_VARIANT, name,
                         value);
}

// The tool writes its answer through the last argument, not as a return value. A failed call gives
// an empty variant, so callers test vt before they use the content.
COleVariant GetNamedValue(IDispatch* tool, const CString& name, const VARIANT& argument) {
  COleVariant answer;
  if (FAILED(TryInvokeByName(tool, u"GetNamedValue", DISPATCH_METHOD, VT_EMPTY, nullptr,
                             VTS_BSTR VTS_VARIANT VTS_PVARIANT, name, argument, static_cast<VARIANT*>(&answer)))) {
    answer.Clear();
  }
  return answer;
}

COleVariant DispatchValue(IDispatch* object) {
  VARIANT value;
  value.vt = VT_DISPATCH;
  value.pdispVal = object;
  return COleVariant(value);  // the copy holds its own reference
}

}  // namespace

// Sends the values once per application object. When login, tool or login handler is missing it
// returns FALSE without setting m_cstInitialized, so a later call tries again.
BOOL CCorvaneApp::InitializeCST() {
  if (m_cstInitialized) return TRUE;
  if (!IsUserLoggedIn() || !m_colorSettingTool || !m_loginHandler) return FALSE;
  const LONG toolsLevel = LevelInGroup(u"TOOLS");
  const LONG generalLevel = LevelInGroup(u"GENERAL");
  CString appFolder;
  GetApplicationHomeDir(appFolder);
  // The suffix has no leading backslash, so the home folder must already end in one. An unknown
  // folder stays empty and does not turn into a relative path.
  if (!appFolder.IsEmpty()) appFolder += u"par\\apl\\";
  CString userFolder;
  GetCurrentUserDir(userFolder);
  const std::pair<const char16_t*, COleVariant> values[] = {
      {u"ListCommRef", DispatchValue(m_listComm)},
      {u"AppFolder", COleVariant(appFolder)},
      {u"UserFolder", COleVariant(userFolder)},
      {u"Language", COleVariant(GetCorvaneLang())},
      {u"ApplicationName", COleVariant(m_loginHandler->m_appName)},
      {u"ApplicationNumber", COleVariant(static_cast<long>(m_loginHandler->m_appNumber))},
      {u"AuthorizationLevelGeneral", COleVariant(static_cast<long>(generalLevel))},
      {u"AuthorizationLevel", COleVariant(static_cast<long>(toolsLevel))},
      {u"HostApplication", COleVariant(u"Skylet")},
      {u"bUseListCommRef", COleVariant(1L)},
      {u"Initialize", COleVariant(u"ColorScheme")},
      // The tool asks the program for files ("BrowsePressed") instead of showing its own chooser.
      {u"UseCustomFileDlg", COleVariant(static_cast<short>(-1))},
      {u"hwndParentView", COleVariant(static_cast<long>(GetMainWindowValue()))},
  };
  // The values go out in table order, so moving an entry changes what the tool already knows when
  // "Initialize" arrives.
  for (const auto& value : values) SetNamedValue(m_colorSettingTool, value.first, value.second);
  m_cstInitialized = TRUE;
  return TRUE;
}

BOOL CCorvaneApp::OpenColorSettingTool(const CString& tab, short flag) {
  TRACE(u"CCorvaneApp::OpenColorSettingTool(%s)\n", tab);
  if (!IsUserLoggedIn() || !m_communication) {
    DoMessageBoxId(kNotConnectedToApplication, MB_ICONINFORMATION);
    return FALSE;
  }
  // A low level does not stop the tool from opening; it is only passed on to "Open" as the edit
  // permission.
  const BOOL editAllowed = LevelInGroup(u"TOOLS") >= kEditLevel;
  if (!m_colorSettingTool) return FALSE;
  // The revision object of the application answers a text exactly when the pipeline is in use; the
  // status of the evaluation says nothing more about it.
  LONG status = -1;
  COleVariant result;
  const bool pipeline = SUCCEEDED(EvaluateScript(kPipelineExpression, status, result)) && result.vt == VT_BSTR;
  // Minus one and zero are the COM forms of true and false, sent here as a short.
  SetNamedValue(m_colorSettingTool, u"Pipeline", COleVariant(static_cast<short>(pipeline ? -1 : 0)));
  BSTR ignored = nullptr;
  short answer = 0;
  // The call must succeed and the tool must also answer non-zero. flag is passed by address, but
  // it is this method's own copy, so a change made by the tool does not reach the caller.
  const HRESULT hr = TryInvokeByName(m_colorSettingTool, u"Open", DISPATCH_METHOD, VT_EMPTY, nullptr,
                                     VTS_PBSTR VTS_BSTR VTS_PI2 VTS_BOOL VTS_PBOOL, &ignored, tab, &flag,
                                     editAllowed, &answer);
  // The tool may have allocated a string here, which the caller owns; SysFreeString accepts null
  // if it did not.
  SysFreeString(ignored);
  return SUCCEEDED(hr) && answer != 0;
}

void CCorvaneApp::SendCSTColorValues(int request) {
  TRACE(u"CCorvaneApp::SendCSTColorValues(%d)\n", request);
  if (!InitializeCST()) {
    // The empty name makes the reload look for a file itself, down to the layout's default.
    ReloadTheTormanClutFile(CString(), FALSE);
    return;
  }
  // Stored before the call, so code that runs while the tool is still handling it already sees
  // this request.
  m_bSetSkipCSToolColorsChangedMsg = request;
  SetNamedValue(m_colorSettingTool, u"SendColorValues", COleVariant());
}

// Compares the file the tool defines with the one loaded in the player, ignoring case: "A.CLUT"
// against "a.clut" is no change. Without a name from the tool the answer is FALSE.
BOOL CCorvaneApp::CheckCSChanged() {
  if (!IsUserLoggedIn()) return FALSE;
  const COleVariant defined = GetNamedValue(m_colorSettingTool, u"DefinedClutFile", COleVariant());
  if (defined.vt != VT_BSTR || defined.ToString().IsEmpty()) return FALSE;
  CString current;
  try {
    current = m_dvPlayer.GetClutFile();
  } catch (const COleDispatchException&) {
    // An unreadable player name counts as empty, and since the tool's name is not empty here, the
    // result is TRUE.
    current.Empty();
  }
  return defined.ToString().CompareNoCase(current) != 0;
}

BOOL CCorvaneApp::GetColorIndexValue(LONG index, COLORREF& colour) {
  colour = 0;
  if (!m_colorSettingTool) return FALSE;
  const COleVariant answer = GetNamedValue(m_colorSettingTool, u"ColorByIndex", COleVariant(static_cast<long>(index)));
  // The low byte is red: 0x00C08040 gives R=64, G=128, B=192. An unsigned answer is read directly,
  // other types go through a conversion to long.
  colour = static_cast<COLORREF>(answer.vt == VT_UI4 ? answer.ulVal : static_cast<ULONG>(answer.ToLong()));
  TRACE(u"  Index=%ld: R=%d,G=%d,B=%d\n", index, static_cast<int>(colour & 0xFF),
        static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
  return TRUE;
}

// An empty file name is resolved in order: first the tool's "ClutFile" if a user is logged in,
// then the layout's default. This needs a main window; if no name is found, nothing is loaded or
// redrawn.
void CCorvaneApp::ReloadTheTormanClutFile(const CString& file, BOOL redraw) {
  if (!m_dvPlayer.GetSafeHwnd()) return;
  CString clut = file;
  if (clut.IsEmpty() && m_pMainWnd != nullptr) {
    if (IsUserLoggedIn() && m_colorSettingTool) {
      const COleVariant answer = GetNamedValue(m_colorSettingTool, u"ClutFile", COleVariant());
      if (answer.vt == VT_BSTR) clut = answer.ToString();
    }
    CLayoutHandling* layout = GetFrameLayout();
    if (clut.IsEmpty() && layout) clut = layout->GetFilePathGen().GetDefaultClutFile();
  }
  TRACE(u"CCorvaneApp::ReloadTheTormanClutFile(%s, %d)\n", clut, redraw);
  if (clut.IsEmpty()) return;
  try {
    // The same name again would be taken as unchanged: an empty name first makes the control read it anew.
    if (PathFileExists(clut)) {
      m_dvPlayer.SetClutFile(u"");
      m_dvPlayer.SetClutFile(clut);
    }
    // Outside the existence test, so a requested redraw happens even when the file is missing and
    // the old table stays.
    if (redraw) m_dvPlayer.Refresh();
  } catch (const COleDispatchException& e) {
    TRACE(u"CCorvaneApp::ReloadTheTormanClutFile FAILED (0x%08X)\n", static_cast<unsigned>(e.m_scError));
  }
}

BOOL CCorvaneApp::BrowseForFile(CString& path, int mode, BOOL doNotOpen, const CString& title,
                                const CString& filter, CWnd* owner) {
  TRACE(u"CCorvaneApp::BrowseForFile(...)\n");
  CFrameWnd* frame = GetMainFrame();
  CFrameServices* services = GetFrameServices();
  CLayoutHandling* layout = GetFrameLayout();
  if (frame == nullptr || services == nullptr || layout == nullptr) return FALSE;
  CString folder;
  CString fileName;
  // "pics\a.pic" splits into folder "pics" and name "a.pic"; a bare "a.pic" gets the picture
  // folder from the layout.
  const int slash = path.ReverseFind(u'\\');
  if (slash < 0) {
    folder = layout->GetFilePathGen().GetPicSpecFolderPath(FALSE);
    fileName = path;
  } else {
    folder = path.Left(slash);
    fileName = path.Mid(slash + 1);
  }
  // Modes: 0 open, 1 select, 2 save, 3 import, 4 export. A display chosen to open comes from the picture
  // folder: the chooser keeps the user there.
  CString chosen;
  if (services->ShowSpecialFileDlg(folder, mode, title, fileName, filter, !doNotOpen, owner ? owner : frame,
                                   chosen) != IDOK) {
    // path still holds the caller's text after a cancel.
    return FALSE;
  }
  path = chosen;
  // TRUE tells the caller that a file was chosen, not that it opened: the helper's outcome is not
  // looked at.
  if (!doNotOpen) services->OpenDocumentFileHelper(path, 1, 0, 1, 1);
  return TRUE;
}
