// CMainFrame: opening display files in the frame. Every display the frame shows goes through
// OpenDocumentFileHelper, so that the picture-folder rule, the logo display, missing files, leaving a list
// view and the report to the base system are handled in one place.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"

namespace {

constexpr UINT kNotFoundText = 318;
constexpr UINT kOnlyFromPictText = 64033;

// The file name part of a display path (after the last backslash or slash).
CString FileNamePart(const CString& path) {
  const int cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return cut < 0 ? path : path.Mid(cut + 1);
}

}  // namespace

BOOL CMainFrame::OpenDocumentFileHelper(const CString& path, int recordInHistory, int reportMissingFile,
                                        int applyAutoZoom, int saveSession) {
  TRACE(u"CMainFrame::OpenDocumentFileHelper, %s\n", path);
  CCorvaneApp* app = App();
  if (path.IsEmpty() || app == nullptr) return FALSE;
  // Only a file named logo.v stands for the logo display; catalogo.v and the like are ordinary displays.
  CString file = path;
  if (FileNamePart(file).Trim(u"\"").CompareNoCase(u"logo.v") == 0) {
    const CString logo = GetFilePathGen().GetDefaultLogoPictureFile();
    if (!logo.IsEmpty()) file = logo;
  }
  if (IsOutsidePictureFolder(file)) {
    DoMessageBoxId(kOnlyFromPictText, MB_ICONINFORMATION);
    return FALSE;
  }
  if (!CCorvaneApp::DisplayFileExists(file)) {
    if (reportMissingFile) {
      DoMessageBox(CString::Formatted(u"%s %s", CString(platform::ShownText(path.qstr())),
                                      CNLSResourceLoader::LoadLocalizedString(kNotFoundText)),
                   MB_ICONSTOP);
    }
    return FALSE;
  }
  CViewHistory& history = GetViewHistory();
  history.m_bRecordInHistory = recordInHistory ? TRUE : FALSE;
  m_autoZoomLoader.m_bApplyAutoZoom = applyAutoZoom ? TRUE : FALSE;
  const BOOL opened = app->OpenDocumentFile(file) != nullptr;
  BOOL switched = FALSE;
  if (app->m_currentView > CCorvaneApp::kProcessDisplaySlot) {
    // The switch back to the process display is no step of its own in the history.
    history.m_bRecordInHistory = FALSE;
    DoMainCurrent(1, 1, 1, 1, 1, 0);
    history.m_bRecordInHistory = recordInHistory ? TRUE : FALSE;
    switched = TRUE;
  }
  m_autoZoomLoader.m_bApplyAutoZoom = TRUE;
  if (opened || switched) app->DisplayChanged(-1, -1, TRUE, FALSE, FALSE, TRUE, saveSession, CString());
  return opened;
}

void CMainFrame::UpdatePictureSpecificMenu(int skipWhileCustomizing) {
  if (skipWhileCustomizing && m_bBarCustomizing) return;
  if (!m_iPicSpecificMenuChanged) return;
  TRACE(u"CMainFrame::UpdatePictureSpecificMenu(...)\n");
  BuildPicSpecificMenu(FALSE, FALSE, TRUE, FALSE, FALSE, CString());
  // The shared menu holds the display's entries again, no object's.
  m_menuHoldsObjectItems = FALSE;
  m_iPicSpecificMenuChanged = 0;
  // The shared menu holds the display's own items again, no longer an object's.
  m_menuHoldsObjectItems = FALSE;
}
