#include "app/CorvaneDoc.h"

#include "services/CommunicationDriver.h"
#include "app/CorvaneApp.h"
#include "services/FrameServices.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleException.h"
#include "platform/com/OleLockApp.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"

#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

constexpr UINT kIdsWasNotFound = 318;  // "was not found."
const char16_t kLoadProblemText[] =
    u"Problem has been detected loading the Process Display. Please, contact product support.";

CCorvaneApp* App() { return dynamic_cast<CCorvaneApp*>(AfxGetApp()); }

// Debugger output written whether tracing is on or not; the trace channel shows it only to a reader, its
// texts as a trace line shows them (a display named in a login range is hidden).
template <typename... Args>
void Skyt(const CString& format, const Args&... args) {
  platform::OutputDebuggerText(
      platform::text::FormatText(format.qstr(), {platform::TracedArgument(platform::text::FormatArg(args))...}));
}

// The wait cursor while a display loads; the previous cursor comes back on every way out.
class CWaitCursor {
 public:
  CWaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_set = true;
  }
  ~CWaitCursor() { Restore(); }
  void Restore() {
    if (!m_set) return;
    QGuiApplication::restoreOverrideCursor();
    m_set = false;
  }

 private:
  bool m_set = false;
};

// Clears the opening flag on every way out.
class COpeningFlag {
 public:
  explicit COpeningFlag(int& flag) : m_flag(flag) { m_flag = 1; }
  ~COpeningFlag() { m_flag = 0; }

 private:
  int& m_flag;
};

}  // namespace

const IID CCorvaneDoc::kDispatchIid =
    platform::com::GuidFromText(u"{A086A6D8-CC12-4D9B-8184-BE54DB4FFCD7}");

CCorvaneDoc::CCorvaneDoc() {
  EnableAutomation();
  AddDispatchInterface(kDispatchIid);
  AfxOleLockApp();
}

CCorvaneDoc::~CCorvaneDoc() { AfxOleUnlockApp(); }

CCorvaneDoc* CCorvaneDoc::GetDoc() {
  CWinApp* app = AfxGetApp();
  CWnd* main = app ? app->m_pMainWnd : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(main);
  if (frame == nullptr || frame->GetSafeHwnd() == nullptr) return nullptr;
  return dynamic_cast<CCorvaneDoc*>(frame->GetActiveDocument());
}

BOOL CCorvaneDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

void CCorvaneDoc::OnCloseDocument() {
  UpdateAllViews(nullptr, kCloseHint);
  CDocument::OnCloseDocument();
}

BOOL CCorvaneDoc::OnOpenDocument(LPCTSTR pathName) {
  const CString path(pathName);
  TRACE(u"CCorvaneDoc::OnOpenDocument(...), %s\n", path);
  CCorvaneApp* app = App();
  if (app == nullptr) return FALSE;
  CWaitCursor cursor;
  COpeningFlag opening(m_isOpening);
  Skyt(u"Skyt: OnOpenDocument start...\n");
  CFrameServices* frame = app->GetFrameServices();
  if (frame != nullptr) frame->DeleteHighLightObjects();

  // A file that is gone is reported here, unless it is the display the control still shows.
  if (!CCorvaneApp::DisplayFileExists(path) && app->HasDisplayControlWindow() &&
      app->GetLoadedViewFile().CompareNoCase(path) != 0) {
    m_isOpening = 0;
    DoMessageBox(CString::Formatted(u"%s %s", path, CNLSResourceLoader::LoadLocalizedString(kIdsWasNotFound)),
                 MB_ICONERROR);
    return FALSE;
  }
  if (!CDocument::OnOpenDocument(pathName)) {
    TRACE(u"CCorvaneDoc::OnOpenDocument, CDocument::OnOpenDocument failed!\n");
    return FALSE;
  }
  if (!app->HasDisplayControlWindow()) return TRUE;

  app->GetDisplayInfoHelper().Attach(&app->m_dvPlayer);
  const BOOL notified = app->WriteNotifyOutput(CString::Formatted(u"-> %s", path));
  Skyt(u"Skyt: Calling SetViewFile (%s)...\n", path);
  QElapsedTimer timer;
  timer.start();
  BOOL result = TRUE;
  try {
    app->m_dvPlayer.SetViewFile(path);
  } catch (const COleException&) {
    result = LoadFailed();
    if (!result) return FALSE;
  }
  const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1.0e6;
  Skyt(u"Skyt: Time spent in opening .v file: %.1lf ms\n", milliseconds);
  Skyt(u"Skyt: SetViewFile (%s) finished...\n", path);
  if (notified) app->WriteNotifyOutput(CString::Formatted(u"<- %s", path));
  if (app->m_communication != nullptr) {
    CString language;
    if (SUCCEEDED(CCommunicationDriver(app->m_communication).GetSessionUserLanguage(language))) {
      app->GetDisplayInfoHelper().SetUserLanguage(language);
    }
  }
  return result;
}

// The control refused the display. The first failures of the process are retried by the frame a second
// later (FALSE); after that, or without a main window, the load counts as done (TRUE), the later ones with a
// dump and the fixed message.
BOOL CCorvaneDoc::LoadFailed() {
  TRACE(u"CCorvaneDoc::OnOpenDocument, SetViewFile FAILED\n");
  CCorvaneApp* app = App();
  if (m_viewFileLoadFailures >= kRetriedLoadFailures) {
    app->CreateExceptionDump(u"loading the process display failed");
    AfxMessageBox(CString(kLoadProblemText), MB_OK);
    return TRUE;
  }
  ++m_viewFileLoadFailures;
  CFrameServices* frame = app->GetFrameServices();
  if (app->GetMainFrame() == nullptr) return TRUE;
  m_isOpening = 0;
  app->SetReloadingChangedDisplay(TRUE);
  if (frame != nullptr) frame->ScheduleDelayedStartDisplay();
  return FALSE;
}
