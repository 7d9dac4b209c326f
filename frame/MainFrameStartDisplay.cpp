// CMainFrame: what a display or list text names. The command line, other instances, bar tools, custom
// commands, the base system and the view history all hand the frame one text: a list keyword with its
// preconfiguration, or a display file with an optional "-ll:x,y -ur:x,y" rectangle in world coordinates.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "foundation/CommonUtils.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/PathMap.h"
#include "platform/trace/Trace.h"
#include "view/CorvaneView.h"

#include <QFileInfo>

#include <vector>

namespace {

constexpr UINT kNotFoundText = 318;
constexpr UINT kOnlyFromPictText = 64033;
constexpr LONG kWorldCoordinates = 119;

CString TrimLineBreaks(CString text) {
  text.Trim(u'\n');
  return text;
}

// Decimal value of the leading digits (with an optional sign); 0 for a text that starts otherwise.
int LeadingInt(const CString& text) {
  const QString q = text.qstr().trimmed();
  int i = 0;
  bool negative = false;
  if (i < q.size() && (q[i] == '-' || q[i] == '+')) negative = q[i++] == '-';
  long long value = 0;
  for (; i < q.size() && q[i].isDigit() && value < 100000000000LL; ++i) value = value * 10 + q[i].digitValue();
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(negative ? -value : value);
}

// One corner: position 0 is not tested (normally the dash), then the two letters and the colon.
BOOL ParseCorner(const CString& text, char16_t first, char16_t second, int& x, int& y) {
  if (text.GetLength() <= 4 || text[1] != first || text[2] != second || text[3] != u':') return FALSE;
  CString value(text);
  value.Trim(u'-');
  value.Trim(CString(first) + CString(second));
  value.Trim(u':');
  if (value.IsEmpty()) return FALSE;
  int start = 0;
  x = LeadingInt(value.Tokenize(u",", start));
  y = start < 0 ? 0 : LeadingInt(value.Tokenize(u",", start));
  return TRUE;
}

// The path with "." and ".." components resolved, slashes as backslashes and empty components dropped, so
// that a folder test sees the folder the file really lies in.
CString NormalisedPath(const CString& path) {
  CString text(path);
  text.Replace(u'/', u'\\');
  const BOOL unc = text.Left(2) == u"\\\\";
  std::vector<CString> parts;
  int start = 0;
  for (;;) {
    const int next = text.Find(u'\\', start);
    const CString part = next < 0 ? text.Mid(start) : text.Mid(start, next - start);
    if (part == u"..") {
      // Never above the drive or share.
      if (parts.size() > 1 || (parts.size() == 1 && parts[0].Find(u':') < 0 && !unc)) parts.pop_back();
    } else if (!part.IsEmpty() && part != u".") {
      parts.push_back(part);
    }
    if (next < 0) break;
    start = next + 1;
  }
  CString result(unc ? u"\\\\" : u"");
  for (std::size_t i = 0; i < parts.size(); ++i) result += (i ? u"\\" : u"") + parts[i];
  return result;
}

}  // namespace

void CMainFrame::SplitProgramAndArguments(const CString& text, CString& first, CString& rest) {
  if (text.IsEmpty()) return;
  const int q1 = text.Find(u'"');
  const int q2 = q1 < 0 ? -1 : text.Find(u'"', q1 + 1);
  CString word;
  CString remainder;
  if (q2 > q1 && q1 >= 0) {
    // The quoted part is the first word wherever it stands; what follows its closing quote is the rest.
    word = text.Mid(q1 + 1, q2 - q1 - 1);
    remainder = text.Mid(q2 + 1);
    remainder.Remove(u'"');
  } else {
    CString plain(text);
    plain.Remove(u'"');
    int position = 0;
    while (position < plain.GetLength() && plain[position] == u' ') ++position;
    const int blank = plain.Find(u' ', position);
    word = blank < 0 ? plain.Mid(position) : plain.Mid(position, blank - position);
    remainder = blank < 0 ? CString() : plain.Mid(blank + 1);
  }
  first = TrimLineBreaks(word);
  if (!first.IsEmpty()) rest = TrimLineBreaks(remainder);
}

BOOL CMainFrame::CheckStrLLURDefined(const CString& lowerLeft, const CString& upperRight, int& x1, int& y1, int& x2,
                                     int& y2) {
  int ax = 0, ay = 0, bx = 0, by = 0;
  if (!ParseCorner(lowerLeft, u'l', u'l', ax, ay) || !ParseCorner(upperRight, u'u', u'r', bx, by)) return FALSE;
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return TRUE;
}

void CMainFrame::HandlePicAndZoomCoordsOpening(const CString& text, int coordinateOpening) {
  m_iCoordinateOpening = coordinateOpening;
  HandleListAndPicLLURArgs(text, 1);
  m_iCoordinateOpening = 0;
}

int CMainFrame::HandleListAndPicLLURArgs(const CString& text, int switchValue) {
  TRACE(u"CMainFrame::HandleListAndPicLLURArgs, %s\n", text);
  CCorvaneApp* app = App();
  if (app == nullptr || text.IsEmpty() || text == u"\n") return -1;
  CString first;
  CString rest;
  SplitProgramAndArguments(text, first, rest);
  int kind = -1;
  int variant = -1;
  app->CheckIfOneOfTheListViews(first, kind, variant);
  if (kind >= 1) {
    SwitchToListView(kind, variant, 1, 0, 1, 1, 0, 1, 0, 0, 1);
    HandleListPreconfs(rest, kind, switchValue, 1, 1, 1, 1);
    return kind;
  }

  CString lower(text);
  lower.MakeLower();
  CString lowerRest(rest);
  lowerRest.MakeLower();
  int suffix = -1;
  int result = -1;
  BOOL openFile = FALSE;
  BOOL zoomFollows = FALSE;
  CString lowerLeft;
  CString upperRight;
  if (CCorvaneApp::CheckVOrSDSuffixesFound(lower, suffix)) {
    result = 0;
    openFile = TRUE;
    if (lowerRest.Find(u"ll") >= 0 && lowerRest.Find(u"ur") >= 0) {
      SplitProgramAndArguments(lowerRest, lowerLeft, upperRight);
      zoomFollows = TRUE;
    }
  } else if (CString(first).MakeLower().Find(u"ll") >= 0 && lowerRest.Find(u"ur") >= 0) {
    lowerLeft = CString(first).MakeLower();
    upperRight = lowerRest.Trim();
    zoomFollows = TRUE;
  } else {
    DoMessageBox(
        CString::Formatted(u"%s %s", CString(platform::ShownText(first.qstr())), CNLSResourceLoader::LoadLocalizedString(kNotFoundText)),
        MB_ICONSTOP);
  }

  BOOL opened = FALSE;
  if (openFile) {
    opened = OpenDisplayOfArguments(*app, text, zoomFollows, switchValue);
    if (!opened) zoomFollows = FALSE;
  }
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (zoomFollows && CheckStrLLURDefined(lowerLeft, upperRight, x1, y1, x2, y2) &&
      (x1 != 0 || y1 != 0 || x2 != 0 || y2 != 0)) {
    if (CCorvaneView* view = app->GetCorvaneView()) view->DoTheZooming(x1, y1, x2, y2, kWorldCoordinates, 0);
    if (app->m_currentView > CCorvaneApp::kProcessDisplaySlot) {
      DoMainCurrent(1, 1, 1, 1, 1, 1);
      return result;
    }
  }
  if (!opened) app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
  return result;
}

// Opens (or, when it is shown, brings back) the display a text names; FALSE when it was refused or missing.
BOOL CMainFrame::OpenDisplayOfArguments(CCorvaneApp& app, const CString& text, BOOL zoomFollows, int switchValue) {
  // Arguments after the file name are dropped.
  CString given;
  if (text.Find(u'\\') >= 0) given = app.ParsePDFileName(text, TRUE, TRUE) + u"\\";
  given += app.ParsePDFileName(text, TRUE, FALSE);
  const CString path = GetCommonUtils().DoThePictInstStuff(NormalisedPath(given), TRUE);
  if (IsOutsidePictureFolder(given) || IsOutsidePictureFolder(path)) {
    DoMessageBoxId(kOnlyFromPictText, MB_ICONINFORMATION);
    return FALSE;
  }
  if (path.IsEmpty() || !CCorvaneApp::DisplayFileExists(path)) {
    DoMessageBox(
        CString::Formatted(u"%s %s", CString(platform::ShownText(path.qstr())), CNLSResourceLoader::LoadLocalizedString(kNotFoundText)),
        MB_ICONSTOP);
    return FALSE;
  }
  const CString shown = app.GetLoadedViewFile();
  if (shown.CompareNoCase(path) != 0) {
    if (m_iCoordinateOpening) m_sDisplayBeforeCoordOpening = shown;
    OpenDocumentFileHelper(path, 1, 0, zoomFollows ? 0 : 1, 1);
    return TRUE;
  }
  if (app.m_currentView > CCorvaneApp::kProcessDisplaySlot) DoMainCurrent(1, switchValue, 1, 1, 1, 1);
  if (!GetProcessDisplayDefs().AutoZoomEnabled()) {
    if (CCorvaneView* view = app.GetCorvaneView()) view->DoTheZoomReset();
  }
  return TRUE;
}

// A display of an application may be opened only from that application's picture folder. A path that names
// an application folder is held to it even where ".." leads out again ("...\PICT\..\..\..\..\x.v"), the
// test is made on the normalised path, so that ".." cannot lead out of the picture folder, and on the file
// the path leads to, so that no link in the picture folder leads out of it either.
BOOL CMainFrame::IsOutsidePictureFolder(const CString& path) {
  const QString native = platform::fs::ToNative(path);
  const QString resolved = native.isEmpty() ? QString() : QFileInfo(native).canonicalFilePath();
  const CString resolvedPath = resolved.isEmpty() ? CString() : platform::fs::FromNative(resolved);
  CString lower = NormalisedPath(path);
  lower.MakeLower();
  auto namesApplication = [](CString text) {
    text.Replace(u'/', u'\\');
    text.MakeLower();
    return text.Find(u"\\kn\\apl\\") >= 0;
  };
  if (!namesApplication(path) && !namesApplication(lower) && !namesApplication(resolvedPath)) return FALSE;
  CString pictures = NormalisedPath(GetFilePathGen().GetPicSpecFolderPath(FALSE));
  // Without a logged-in application there is no picture folder to hold the display to.
  if (pictures.IsEmpty()) return FALSE;
  const QString picturesNative = platform::fs::ToNative(pictures);
  pictures.MakeLower();
  if (lower.Left(pictures.GetLength() + 1) != pictures + u"\\") return TRUE;
  return !resolved.isEmpty() && !platform::fs::LiesInFolder(resolved, picturesNative);
}

void CMainFrame::HandleListPreconfs(const CString& preconf, int viewKind, int switch1, int switch2, int switch3,
                                    int switch4, int force) {
  CCorvaneApp* app = App();
  if (app == nullptr || (preconf.IsEmpty() && !force)) return;
  const int kind = viewKind == -1 ? app->m_currentView : viewKind;
  TRACE(u"CMainFrame::HandleListPreconfs(%s, %d)\n", preconf, kind);
  // The list's opener takes the name without a scope (the application's first, then the user's) and the
  // caller's switches.
  using Opener = void (CMainFrame::*)(const CString&, const CString&, BOOL, BOOL, BOOL, BOOL, BOOL);
  auto opener = [&](Opener open) { (this->*open)(CString(), preconf, switch1, switch2, switch3, switch4, FALSE); };
  auto openPath = [&](auto& control) {
    const CString resolved = GetCommonUtils().DoThePictInstStuff(preconf, FALSE);
    if (resolved.IsEmpty()) return;
    control.OpenNamedPreconfiguration(resolved);
    app->DisplayChanged(-1, -1, switch1, switch2, switch3, switch4, TRUE, CString());
  };
  try {
    switch (kind) {
      case 1:
        if (!app->m_alarmListCtl.GetSafeHwnd()) return;
        app->m_alarmListCtl.SetActive(FALSE);
        if (CCommonUtils::IsDriveLetterPath(preconf)) openPath(app->m_alarmListCtl);
        else if (app->m_alarmListTemplate == 1001) opener(&CMainFrame::AlarmListTemp2PreconfOpening);
        else opener(&CMainFrame::AlarmListTemp1PreconfOpening);
        app->m_alarmListCtl.SetActive(TRUE);
        break;
      case 2:
        if (!app->m_eventListCtl.GetSafeHwnd()) return;
        app->m_eventListCtl.SetActive(FALSE);
        if (CCommonUtils::IsDriveLetterPath(preconf)) openPath(app->m_eventListCtl);
        else opener(&CMainFrame::EventListPreconfOpening);
        app->m_eventListCtl.SetActive(TRUE);
        break;
      case 3:
        if (app->m_blockingListCtl.GetSafeHwnd()) app->m_blockingListCtl.SetActive(FALSE);
        opener(&CMainFrame::BlockingListPreconfOpening);
        ActivateListOfView(3);
        break;
      case 4: TrendsPreconfOpening(preconf, switch1, switch2, FALSE, switch3, switch4); break;
      case 5: MeasReportsPreconfOpening(preconf, switch1, switch2, switch3, switch4); break;
      case 6:
        if (app->m_ualListCtl.GetSafeHwnd()) app->m_ualListCtl.SetActive(FALSE);
        opener(&CMainFrame::UalListPreconfOpening);
        ActivateListOfView(6);
        break;
      default:
        if (kind >= CCorvaneApp::kFirstCustomSlot) {
          app->DisplayChanged(-1, -1, switch1, switch2, switch3, switch4, TRUE, CString());
        }
        break;
    }
  } catch (const COleDispatchException&) {
    TRACE(u"CMainFrame::HandleListPreconfs FAILED\n");
  } catch (const COleException&) {
    TRACE(u"CMainFrame::HandleListPreconfs FAILED\n");
  }
}
