// CCorvaneApp: opening displays through the document, the open-file command, the start display and the
// command line's locate and zoom options.

#include "app/CorvaneApp.h"

#include "app/CorvaneDoc.h"
#include "services/FrameServices.h"
#include "definitions/ProcessDisplayDefs.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/fs/FileApi.h"
#include "platform/res/ResourceModule.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/WinApi.h"
#include "view/CorvaneView.h"

#include <QFileInfo>

namespace {

// Opens a process display through the single document template, brings the frame and the view in
// line with it, and resolves the start display and the command line's locate or zoom request.
// OpenDocumentFile checks for an already open display and for authorization, clears the view,
// loads with the frame disabled and, on success, passes on to AfterDisplayOpened. The document's
// opening flag and its failure counter steer this path: the flag stops nested opens, the counter
// reveals a pending retry.
constexpr UINT kIdsNotAuthorizedToOpen = 295;  // "Not authorized to open display (current ... %ld, required ... %ld)."
constexpr UINT kIdsWasNotFound = 318;          // "was not found."
constexpr UINT kIdsProcessDisplaysAndSubdrawings = 61755;
constexpr UINT kIdsProcessDisplays = 61756;
constexpr UINT kIdsSubdrawings = 61757;
// These two values are what TransformRect and DoTheZooming take as coordinate system. CCmdLine has
// its own constants with the same names, which are only compared with GetCoordSys.
constexpr LONG kScreenCoordinates = 112;
constexpr LONG kWorldCoordinates = 119;

constexpr auto& Localized = nls::Text;

}  // namespace

BEGIN_MESSAGE_MAP(CCorvaneApp, CWinApp)
  ON_COMMAND(CCorvaneApp::kFileOpenCommand, &CCorvaneApp::FileOpen)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------------------
// Opening displays

namespace {

// Gives null if there is no template, no document yet or a document of another class, so callers
// need just one check.
CCorvaneDoc* TemplateDocument(const CWinApp& app) {
  CSingleDocTemplate* docTemplate = app.GetDocTemplate();
  return docTemplate ? dynamic_cast<CCorvaneDoc*>(docTemplate->GetDocument()) : nullptr;
}

}  // namespace

BOOL CCorvaneApp::IsOpeningDocument() const {
  CCorvaneDoc* document = TemplateDocument(*this);
  return document != nullptr && document->m_isOpening;
}

int CCorvaneApp::LoadFailureCount() const {
  CCorvaneDoc* document = TemplateDocument(*this);
  // The number itself matters less than its change: OpenDocumentFile reads it before and after a
  // load to see whether that load failed.
  return document != nullptr ? document->m_viewFileLoadFailures : 0;
}

// Removes what belongs to the display still shown: the selected marker, the note markers and the
// mapped variables. The two marker members are zeroed so that a move or scale in progress does not
// refer to a marker that is gone.
void CCorvaneApp::PrepareViewForNewDisplay() {
  CCorvaneView* view = GetCorvaneView();
  if (view == nullptr) return;
  view->ReleaseSelectedNoteMarker();
  view->RemoveNoteMarkers(TRUE);
  view->ReleaseMappedVars();
  m_movingNoteMarker = 0;
  m_scalingNoteMarker = 0;
}

// A null result does not always mean failure. It is also returned when the requested display is
// already shown, when the user lacks the required level and when another open is still running.
CDocument* CCorvaneApp::OpenDocumentFile(LPCTSTR pathName) {
  const CString file(pathName);
  TRACE(u"CCorvaneApp::OpenDocumentFile(...), %s\n", file);
  CFrameWnd* frame = GetMainFrame();
  CFrameServices* services = GetFrameServices();
  CLayoutHandling* layout = dynamic_cast<CLayoutHandling*>(frame);

  // The comparison ignores case. A reload of a changed display has to pass this test, since it
  // asks for the very file that is shown. If automatic zooming is off, asking for the open display
  // again resets its zoom.
  if (!m_reloadingChangedDisplay && HasDisplayControlWindow() && GetLoadedViewFile().CompareNoCase(file) == 0) {
    if (services != nullptr && layout != nullptr && !layout->GetProcessDisplayDefs().AutoZoomEnabled()) {
      services->OnViewZoomReset();
    }
    TRACE(u"CCorvaneApp::OpenDocumentFile exiting (display already opened)\n");
    return nullptr;
  }
  m_displayFileTimes.clear();
  const BOOL systemDisplay = IsSystemPicture(file);

  if (layout != nullptr) {
    CString group;
    int currentLevel = 0;
    int requiredLevel = 0;
    // Authorization is settled before the view is cleared, so a refused request leaves the current
    // display with its markers and variables.
    if (!layout->GetProcessDisplayDefs().GetPgDisplayCanOpenPicture(group, currentLevel, requiredLevel, file)) {
      DoMessageBox(CString::Formatted(Localized(kIdsNotAuthorizedToOpen), static_cast<long>(currentLevel),
                                      static_cast<long>(requiredLevel)),
                   MB_ICONINFORMATION);
      return nullptr;
    }
  }
  PrepareViewForNewDisplay();
  if (IsOpeningDocument()) return nullptr;
  // Has its counterpart in LoadAutoZoomingVals, called by AfterDisplayOpened once the new display
  // is there.
  if (layout != nullptr) layout->GetProcessDisplayDefs().SaveAutoZoomingVals();

  CDocument* document = nullptr;
  const BOOL controlWindow = HasDisplayControlWindow();
  // The earlier state is remembered so that a frame which was already disabled is not enabled by
  // the restore below.
  const BOOL wasEnabled = frame != nullptr && frame->IsWindowEnabled();
  const int failuresBefore = LoadFailureCount();
  try {
    if (controlWindow) {
      const CString shown = GetLoadedViewFile();
      m_openingFile = file;
      // Keeps user input away from the frame while the display loads.
      if (frame != nullptr) frame->EnableWindow(FALSE);
      if (shown.CompareNoCase(file) != 0) {
        document = CWinApp::OpenDocumentFile(pathName);
      } else {
        // Only while reloading: the template would not open the file it already has.
        CSingleDocTemplate* docTemplate = GetDocTemplate();
        CDocument* current = docTemplate ? docTemplate->GetDocument() : nullptr;
        // Calls the current document directly, and only a TRUE result makes it the document
        // returned.
        if (current != nullptr && current->OnOpenDocument(pathName)) document = current;
      }
    } else {
      document = CWinApp::OpenDocumentFile(pathName);
    }
  } catch (const COleException& e) {
    TRACE(u"CCorvaneApp::OpenDocumentFile, exception 0x%08X\n", static_cast<unsigned>(e.m_sc));
  }
  // A failed load that the frame retries keeps the frame disabled until the retry.
  const BOOL retryScheduled = LoadFailureCount() > failuresBefore && document == nullptr;
  // If the counter was 2 before and is 3 now with no document, a retry is pending and the frame
  // stays disabled. The window is tested again because it may have been destroyed during the load.
  if (controlWindow && frame != nullptr && ::IsWindow(frame->GetSafeHwnd()) && !retryScheduled) {
    frame->EnableWindow(wasEnabled);
  }
  SetCVWindowTitle();
  if (document != nullptr && GetMainFrame() != nullptr) AfterDisplayOpened(file, systemDisplay);
  return document;
}

// The frame, the bar and the view follow the display just opened, in this order.
void CCorvaneApp::AfterDisplayOpened(const CString& file, BOOL systemDisplay) {
  CFrameServices* services = GetFrameServices();
  CCorvaneView* view = GetCorvaneView();
  if (services != nullptr) services->UpdateBusbarColoringTools(!systemDisplay, FALSE, FALSE);
  PDZoomChanged(TRUE, TRUE, TRUE, TRUE);
  if (view != nullptr) view->NewFileLoadedNoteMarkerActions(FALSE, TRUE, TRUE);
  if (services != nullptr) services->LoadAutoZoomingVals();
  if (view != nullptr) {
    view->ResetInitialZoomArea();
    view->ResetStoredZoomArea();
  }
  if (services != nullptr) {
    services->SelectProcessDisplayComboboxFileName(file);
    // The name shown in the info field is needed by the next call, so these two cannot be swapped.
    const CString shownName = services->ShowTheFileNameInInfoField(FALSE, TRUE);
    services->SetNewDVPlayerFilePath(file, shownName);
    // System displays are left out of the navigation history.
    if (!systemDisplay) services->AddHistoryNavItem(file);
    services->BuildPicSpecificMenu(TRUE, TRUE, TRUE, TRUE, FALSE, CString());
    services->CommonPartForEnablingDVplayerSpecificMIs(TRUE, FALSE, TRUE);
  }
  if (m_pMainWnd == nullptr) return;
  const HWND main = m_pMainWnd->GetSafeHwnd();
  // The broadcast is posted and does not wait for other programs' windows, whereas the message to
  // the main window below is sent and has been handled before the code goes on.
  if (m_uCorvaneClosedMsg != kUnregisteredMessage) {
    ::PostMessage(HWND_BROADCAST, m_uCorvaneClosedMsg, platform::HandleValue(main), 0);
  }
  ::SendMessage(main, kMsgDisplayOpened, 0, 0);
  if (services != nullptr) services->HideZoomAreaDialog();
}

void CCorvaneApp::FileOpen() {
  CString path;
  const BOOL chosen = BrowseForFile(path, 0, FALSE, CString(), GetFileOpenFilter(), nullptr);
  TRACE(u"CCorvaneApp::FileOpen, %s\n", chosen ? path : CString());
}

CString CCorvaneApp::GetFileOpenFilter() const {
  // The filter consists of pairs of label and patterns separated by bars, closed by a double bar.
  // The three labels fill the placeholders in order, the combined entry first.
  return CString::Formatted(u"%s (*.v;*.sd)|*.v;*.sd|%s (*.v)|*.v|%s (*.sd)|*.sd||",
                            Localized(kIdsProcessDisplaysAndSubdrawings), Localized(kIdsProcessDisplays),
                            Localized(kIdsSubdrawings));
}


// ---------------------------------------------------------------------------------------------------------
// The start display and the command line's locate and zoom options

CString CCorvaneApp::DocumentStartupHandle(const CString& file, BOOL quiet) {
  TRACE(u"CCorvaneApp::DocumentStartupHandle(...)\n");
  // The name is tried as given first, then below the program folder. An empty result means that
  // neither exists; the message is suppressed for quiet callers and for a start with the
  // login-once option.
  if (DisplayFileExists(file)) return file;
  const CString inProgramFolder = CatCurrentFileRunningProcess(file, TRUE);
  if (!inProgramFolder.IsEmpty()) return inProgramFolder;
  if (!quiet && !m_cmdLine.m_loginOnce) {
    DoMessageBox(CString::Formatted(u"%s %s", file, Localized(kIdsWasNotFound)), MB_ICONERROR);
  }
  return CString();
}

BOOL CCorvaneApp::DisplayFileExists(const CString& file) {
  if (file.IsEmpty()) return FALSE;
  if (GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES) return TRUE;
  // A path starting with a slash gets a second chance through the resource module's path mapping.
  // Here it must be a regular file, while the attribute test above accepts a folder too.
  return file.Left(1) == u"/" && QFileInfo(platform::res::ResourceModule::ResolvePath(file.qstr())).isFile();
}

CString CCorvaneApp::CatCurrentFileRunningProcess(const CString& name, BOOL mustExist) const {
  TRACE(u"CCorvaneApp::CatCurrentFileRunningProcess(...)\n");
  // The name is appended directly, with no separator added here. With mustExist FALSE the joined
  // path is returned without looking at the disk.
  const CString path = GetAppDirectory() + name;
  if (mustExist && (name.IsEmpty() || !DisplayFileExists(path))) return CString();
  return path;
}

// A locate request wins over a zoom rectangle, and one of its three parts is enough. The result is
// 1 only if a zoom rectangle was read, even when there is no view to zoom; a locate request gives
// 0.
int CCorvaneApp::HandleStartupLocateAndZoomArgs() {
  const CString objectId = m_cmdLine.GetLocateObjectId();
  const CString logicalName = m_cmdLine.GetLocateObjectLogicalName();
  const CString index = m_cmdLine.GetLocateObjectIndex();
  if (!objectId.IsEmpty() || !logicalName.IsEmpty() || !index.IsEmpty()) {
    if (CFrameServices* services = GetFrameServices()) {
      services->LocateLNIXObjectCmdLine(objectId, logicalName, index, TRUE);
    }
    return 0;
  }
  if (!m_cmdLine.HasZoomRectangle() || !HasDisplayControlWindow()) return 0;
  LONG x1 = 0;
  LONG y1 = 0;
  LONG x2 = 0;
  LONG y2 = 0;
  // The corners were all given (HasZoomRectangle), so the rectangle can be read.
  if (!m_cmdLine.GetZoomRectangle(x1, y1, x2, y2)) return 0;
  CCorvaneView* view = GetCorvaneView();
  if (m_cmdLine.GetCoordSys() == CCmdLine::kWorldCoordinates) {
    if (view != nullptr) view->DoTheZooming(x1, y1, x2, y2, kWorldCoordinates, 1);
  } else if (m_cmdLine.GetCoordSys() == CCmdLine::kScreenCoordinates) {
    // World corners go to the view unchanged, but screen corners must be converted first. The
    // targets start with the given corners so that they hold defined values if TransformRect
    // throws.
    LONG wx1 = x1;
    LONG wy1 = y1;
    LONG wx2 = x2;
    LONG wy2 = y2;
    try {
      m_dvPlayer.TransformRect(x1, y1, x2, y2, kScreenCoordinates, &wx1, &wy1, &wx2, &wy2, kWorldCoordinates);
    } catch (const COleException&) {
      TRACE(u"CCorvaneApp::HandleStartupLocateAndZoomArgs, TransformRect failed\n");
    }
    if (view != nullptr) view->DoTheZooming(wx1, wy1, wx2, wy2, kWorldCoordinates, 1);
  }
  return 1;
}
