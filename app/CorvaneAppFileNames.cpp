// CCorvaneApp: display file names and the modification times of the shown display.

#include "app/CorvaneApp.h"

#include "foundation/CommonUtils.h"
#include "foundation/FilePathGen.h"
#include "foundation/FileSysUtils.h"
#include "foundation/HookedMessageBox.h"
#include "layout/LayoutHandling.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr UINT kIdsDisplayChanged = 62400;  // "Process Display has been changed and needs to be refreshed. ..."

// The frame's layout-handling base, which holds the common utilities and the path builder; null while the
// main window is not the workplace's frame.
CLayoutHandling* FrameLayout(CWnd* mainWindow) { return dynamic_cast<CLayoutHandling*>(mainWindow); }

using fileutil::FileExists;

// The display's own file name: the part after the last backslash without a leading double quote and without
// what follows its display suffix (arguments, a closing quote, ".lnk").
CString BareDisplayFile(const CString& name) {
  CString file = name.Mid(name.ReverseFind(u'\\') + 1);
  if (file.Left(1) == u"\"") file = file.Mid(1);
  int position = -1;
  if (CCorvaneApp::CheckVOrSDSuffixesFound(file, position)) {
    const int suffixLength = file.Mid(position, 3).CompareNoCase(u".sd") == 0 ? 3 : 2;
    file = file.Left(position + suffixLength);
  }
  return file;
}

}  // namespace

CString CCorvaneApp::ParsePDFileName(const CString& name, BOOL stripArguments, BOOL folder) const {
  if (!m_pMainWnd || !m_pMainWnd->GetSafeHwnd()) return CString();
  CString display = name.IsEmpty() ? GetLoadedViewFile() : name;
  CString lower(display);
  lower.MakeLower();
  if (lower.Find(u"\\kn\\apl\\") < 0) {
    // Only the file itself counts: "catalogo.v" is not the logo display.
    const CString file = BareDisplayFile(display);
    CFilePathGen paths;
    if (file.CompareNoCase(u"startup.v") == 0) {
      display = paths.GetDefaultStartupPictureFile();
    } else if (display.IsEmpty() || file.CompareNoCase(u"logo.v") == 0) {
      display = paths.GetDefaultLogoPictureFile();
    }
  }
  return CutPDFileName(display, stripArguments, folder);
}

void CCorvaneApp::StorePDModifiedTime() {
  m_displayFileTimes.clear();
  const CString display = GetLoadedViewFile();
  if (!m_pMainWnd || !m_pMainWnd->GetSafeHwnd()) return;
  CLayoutHandling* layout = FrameLayout(m_pMainWnd);
  CCommonUtils ownUtils;
  CFilePathGen ownPaths;
  CCommonUtils& utils = layout ? layout->GetCommonUtils() : ownUtils;
  CFilePathGen& paths = layout ? layout->GetFilePathGen() : ownPaths;
  if (FileExists(display)) {
    m_displayFileTimes.push_back({display, utils.GetFileModifiedTime(display)});
    // Moves an old-style note-marker file into place now, while the display is fresh.
    (void)paths.GetNoteMarkerIniFileFullPathName(display, FALSE);
  }
  for (const CString& embedded : m_displayInfoHelper.GetEmbeddedDisplayFiles()) {
    const CString path = utils.DoThePictInstStuff(embedded, TRUE);
    if (FileExists(path)) m_displayFileTimes.push_back({path, utils.GetFileModifiedTime(path)});
  }
}

void CCorvaneApp::CheckPDModifiedTime(BOOL showQuestion) {
  TRACE(u"CCorvaneApp::CheckPDModifiedTime(...), bShowMsg=%d\n", showQuestion);
  if (m_displayFileTimes.empty() || !m_pMainWnd || !m_pMainWnd->GetSafeHwnd()) return;
  CLayoutHandling* layout = FrameLayout(m_pMainWnd);
  CCommonUtils ownUtils;
  CCommonUtils& utils = layout ? layout->GetCommonUtils() : ownUtils;
  bool changed = false;
  // Every record is brought up to date, so the same save never asks twice.
  for (DisplayFileTime& record : m_displayFileTimes) {
    const int now = utils.GetFileModifiedTime(record.file);
    if (now == record.lastWrite) continue;
    TRACE(u"CCorvaneApp::CheckPDModifiedTime(...), %s, stored=%ld, new=%ld\n", record.file,
          static_cast<long>(record.lastWrite), static_cast<long>(now));
    record.lastWrite = now;
    changed = true;
  }
  if (!changed) return;
  if (showQuestion) {
    if (m_displayChangedQuestionOpen) return;
    m_displayChangedQuestionOpen = TRUE;
    const int answer = CHookedMessageBox().DoMessageBoxId(kIdsDisplayChanged, MB_YESNO | MB_ICONEXCLAMATION);
    m_displayChangedQuestionOpen = FALSE;
    // Only a Yes goes on: a question nobody answered (closed first, the program ending) is No.
    if (answer != IDYES) return;
  }
  if (m_displayChangedQuestionOpen) return;
  const CString display = GetLoadedViewFile();
  m_reloadingChangedDisplay = TRUE;
  OpenDocumentFile(display);
  m_reloadingChangedDisplay = FALSE;
}
