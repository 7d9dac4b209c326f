// CMainFrame: locating a process object by its logical name and index (the base system's LN:IX). The
// display that shows the object is found through the base system, opened unless it is shown already (also
// embedded in the shown one), and every subdrawing bound to the object gets a highlight rectangle; the view
// zooms to them. Names go into a script expression, so only the base system's name characters are taken.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "controls/DVColor.h"
#include "controls/DVGraphicAttributes.h"
#include "controls/DVMapping.h"
#include "controls/DVMappings.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVVariable.h"
#include "controls/DVView.h"
#include "services/ListCommDriver.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/SafeArray.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "view/CorvaneView.h"
#include "view/PVDisplays.h"
#include "view/SearchProcessGraphics.h"

namespace {

constexpr UINT kNotFoundText = 318;
constexpr UINT kNoDisplayConfiguredText = 2540;
// Compared with an object's GetLongProperty2; objects with another value there are passed over
// when the bounds are gathered.
constexpr LONG kSubdrawing = 21;
// Handed to GetExtent, AddRectangle and DoTheZooming alike. The three have to use the same value,
// since the numbers read by the first are passed on to the other two.
constexpr LONG kWorld = 119;
constexpr LONG kHighlightMargin = 10;
// Added on each side of the joined bounds before they are zoomed to, so the located object is
// shown with its surroundings. It is in the same units as the extents, like the highlight margin.
constexpr LONG kZoomMargin = 5000;

CString Localized(UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); }

// The file name of a display the base system names; the picture folder is always the application's own.
CString DisplayFileName(const CString& name) { return name.Mid(name.ReverseFind(u'\\') + 1); }


}  // namespace

// An empty text passes, because the loop finds nothing to refuse. LocateLNIXObject needs that for
// an object without an index; GetLocateDisplayNames tests for the empty name itself. Only ASCII
// letters and digits count, so "PUMP_1.A-2" passes, while a blank, a colon, a quote or an accented
// letter is refused.
BOOL CMainFrame::IsBaseSystemName(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !digit && c != u'_' && c != u'.' && c != u'-') return FALSE;
  }
  return TRUE;
}

// Leaves names empty on every failure and reports nothing to the user; GetLocateDisplayName takes
// an empty list as the signal to ask for the object's display in another way.
void CMainFrame::GetLocateDisplayNames(const CString& logicalName, std::vector<CString>& names) {
  names.clear();
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn()) return;
  // The name is spliced into the expression: anything but a base-system name is refused before it.
  if (logicalName.IsEmpty() || !IsBaseSystemName(logicalName)) {
    TRACE(u"CMainFrame::GetLocateDisplayNames, refused name: %s\n", logicalName);
    return;
  }
  LONG status = 0;
  COleVariant value;
  // For the logical name PUMP1 the expression is "#return PUMP1:PPV". The answer counts only when
  // the call succeeds, the status is 0 and the value is an array of strings; a single string is
  // not accepted.
  if (FAILED(CListCommDriver(app->m_listComm).EvaluateScript(u"#return " + logicalName + u":PPV", status, value)) ||
      status != 0 || value.vt != (VT_ARRAY | VT_BSTR) || !value.parray) {
    return;
  }
  // With these start values the loop below runs zero times if the bounds can't be read.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    BSTR text = nullptr;
    // SafeArrayGetElement hands out a copy of the string that belongs to the caller, so each one
    // is freed after it has gone into the list. If the call fails, text is still null, which
    // SysFreeString accepts.
    if (SUCCEEDED(SafeArrayGetElement(value.parray, &i, &text))) names.emplace_back(text);
    SysFreeString(text);
  }
}

// FALSE means the user did not confirm, and chosen is then left untouched. The names have to be in
// the dialog before it runs, and the choice is read from it only after OK.
BOOL CMainFrame::ChooseLocateDisplay(const std::vector<CString>& names, CString& chosen) {
  CPVDisplays dialog(this);
  dialog.m_displayNames = names;
  TakeOverBarLook(dialog);
  if (RunNoticeDialog(dialog) != IDOK) return FALSE;
  chosen = dialog.m_sChosenName;
  return TRUE;
}

// Resolves the object to a display file in the picture folder. One name from the script is taken
// as it is, several are offered for choice, and none (or an empty one) leads to GetObjectDisplay.
// An empty result means that the location ends; where the user should know why, the message has
// been shown here already, so callers need not add one. A filled embeddedDisplay means that the
// returned file is the display now shown, which contains the one looked for.
CString CMainFrame::GetLocateDisplayName(const CString& objectId, const CString& logicalName, const CString& index,
                                         BOOL checkEmbedded, CString& embeddedDisplay) {
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn()) return CString();
  const CString folder = GetFilePathGen().GetPicSpecFolderPath(FALSE);
  std::vector<CString> names;
  GetLocateDisplayNames(logicalName, names);
  CString file;
  if (names.size() == 1) {
    // Only the last part of the name is kept: "d:\old\tank.v" becomes tank.v in the picture
    // folder.
    if (!names[0].IsEmpty()) file = folder + u"\\" + DisplayFileName(names[0]);
  } else if (names.size() > 1) {
    CString chosen;
    // Cancel ends the location without a word.
    if (!ChooseLocateDisplay(names, chosen)) return CString();
    if (!chosen.IsEmpty()) file = folder + u"\\" + DisplayFileName(chosen);
  }
  if (file.IsEmpty()) {
    CString display;
    if (FAILED(CListCommDriver(app->m_listComm).GetObjectDisplay(objectId, logicalName, index, display)) ||
        !app->m_listComm) {
      return CString();
    }
    if (display.IsEmpty()) {
      DoMessageBox(CString::Formatted(Localized(kNoDisplayConfiguredText), objectId, logicalName, index),
                   MB_ICONINFORMATION);
      return CString();
    }
    // The suffix is added on this path only; names from the script and from the dialog are used
    // with the ending they carry.
    file = folder + u"\\" + DisplayFileName(display) + u".v";
  }
  // Looks whether the display found is already visible as a part of the shown one, in which case
  // nothing has to be opened.
  if (checkEmbedded && app->HasDisplayControlWindow()) {
    CString lowerFile(file);
    lowerFile.MakeLower();
    try {
      CDVView view = app->m_dvPlayer.GetView();
      CDVObjects objects(view.IsEmpty() ? nullptr : view.GetDispatchProperty5());
      const LONG count = objects.IsEmpty() ? 0 : objects.GetLongProperty1();
      // The collection counts from 1, hence the bounds of the loop.
      for (LONG i = 1; i <= count; ++i) {
        CDVObject object = objects.Item(COleVariant(i));
        CString embedded;
        if (object.IsEmpty() || !CCorvaneView::IsEmbeddedDisplay(object, embedded)) continue;
        CString lowerEmbedded(embedded);
        lowerEmbedded.MakeLower();
        // Either text may be the longer one, so both directions are tried on the lower-case forms.
        // With "c:\pict\tank.v" looked for, an embedded "tank" does not contain the full path, but
        // the path contains "tank", and the object matches.
        if (lowerEmbedded.Find(lowerFile) < 0 && lowerFile.Find(DisplayFileName(lowerEmbedded)) < 0) continue;
        embeddedDisplay = m_commonUtils.DoThePictInstStuff(embedded, TRUE);
        // From here on the file is the shown display, not the embedded one, so LocateLNIXObject
        // stays where it is and searches in it.
        file = app->m_dvPlayer.GetViewFile();
        break;
      }
    } catch (const COleException&) {
      // Failing to look through the shown display does not end the location; the code goes on to
      // the file check below.
      TRACE(u"CMainFrame::GetLocateDisplayName, embedded displays FAILED\n");
    }
  }
  // The last gate for all the ways above: a caller gets either a file that exists or an empty
  // string.
  if (CCorvaneApp::DisplayFileExists(file)) return file;
  DoMessageBox(CString::Formatted(u"%s %s", file, Localized(kNotFoundText)), MB_ICONERROR);
  return CString();
}

// Brings up the display of the object and then marks it, either through the find dialog or
// directly through GetLNIXObjectBounds. The order matters: the search reads the objects of the
// display now shown, so the display must have been switched or opened first.
void CMainFrame::LocateLNIXObject(const CString& objectId, const CString& logicalName, const CString& index,
                                  BOOL showDialog) {
  if (!IsBaseSystemName(logicalName) || !IsBaseSystemName(index)) {
    TRACE(u"CMainFrame::LocateLNIXObject, refused: %s %s\n", logicalName, index);
    return;
  }
  // The form looked for in the mappings: PUMP1 with index 2 gives "PUMP1\2", without an index just
  // "PUMP1".
  const CString name = index.IsEmpty() ? logicalName : logicalName + u"\\" + index;
  CString embedded;
  const CString display = GetLocateDisplayName(objectId, logicalName, index, TRUE, embedded);
  if (display.IsEmpty()) return;
  CCorvaneApp* app = App();
  if (!app) return;
  m_viewHistory.m_bRecordInHistory = TRUE;
  DoMainCurrent(1, 1, 1, 1, 1, 0);
  if (embedded.IsEmpty() && display.CompareNoCase(app->GetLoadedViewFile()) != 0) {
    // The zeros and ones ask for a history entry, no message about a missing file
    // (GetLocateDisplayName has checked and reported that), automatic zoom and a saved session.
    OpenDocumentFileHelper(display, 1, 0, 1, 1);
  } else {
    app->DisplayChanged(-1, -1, TRUE, TRUE, TRUE, TRUE, TRUE, CString());
  }
  BeginWaitCursorRequest();
  BOOL found = FALSE;
  if (showDialog) {
    ShowTheLocateDialog(CString(), logicalName, index, 1, -1, -1, TRUE, TRUE, TRUE);
    // The dialog keeps the outcome of its search, so this has to be read after
    // ShowTheLocateDialog.
    found = m_findDialog->WasFound();
  } else {
    LONG llx = -1, lly = -1, urx = -1, ury = -1;
    found = GetLNIXObjectBounds(name, llx, lly, urx, ury);
    // An index that matches nothing: every subdrawing of the logical name is marked.
    if (!found && !index.IsEmpty()) found = GetLNIXObjectBounds(logicalName, llx, lly, urx, ury);
    if (found) {
      if (CCorvaneView* view = app->GetCorvaneView()) view->DoTheZooming(llx, lly, urx, ury, kWorld, 0, FALSE, FALSE);
    }
  }
  EndWaitCursorRequest();
  if (!found && !m_iHideObjectNotFoundOnLocate) ShowLNIXObjectNotFound(CString(), logicalName, index);
}

// The command line's way in: the find dialog does the whole search, and no display is resolved
// here. Only the logical name is put into upper case; the object id and the index go on as given.
void CMainFrame::LocateLNIXObjectCmdLine(const CString& objectId, const CString& logicalName, const CString& index,
                                         BOOL reportMissing) {
  CCorvaneApp* app = App();
  if (!app) return;
  CString ln(logicalName);
  ln.MakeUpper();
  const CCmdLine& options = app->m_cmdLine;
  // Each option has a companion flag that tells whether it was given, so a given 0 is not mistaken
  // for a missing option. Missing ones read as match all 1, zoom level -1, automatic zoom -1 and
  // show dialog 1.
  const int matchAll = options.m_locateMatchAllGiven ? options.m_locateMatchAll : 1;
  const int zoomLevel = options.m_locateZoomLevelGiven ? options.m_locateZoomLevel : -1;
  const int zoomAuto = options.m_locateZoomAutoGiven ? options.m_locateZoomAuto : -1;
  const int showDialog = options.m_locateShowDlgGiven ? options.m_locateShowDlg : 1;
  BeginWaitCursorRequest();
  ShowTheLocateDialog(objectId, ln, index, matchAll, zoomLevel, zoomAuto, reportMissing, TRUE, showDialog);
  const BOOL found = m_findDialog->WasFound();
  EndWaitCursorRequest();
  if (reportMissing && !found) ShowLNIXObjectNotFound(objectId, ln, index);
}

// Joins the extents of all matching subdrawings into one rectangle and puts a highlight around
// each. Returns FALSE with all four bounds at -1 when nothing matches. Each call also replaces the
// highlights of the one before, even if it finds nothing.
BOOL CMainFrame::GetLNIXObjectBounds(const CString& name, LONG& llx, LONG& lly, LONG& urx, LONG& ury) {
  llx = lly = urx = ury = -1;
  BOOL found = FALSE;
  std::vector<COleDispatchDriver> highlights;
  CCorvaneApp* app = App();
  if (app && app->HasDisplayControlWindow()) {
    try {
      CDVView view = app->m_dvPlayer.GetView();
      CDVObjects objects(view.IsEmpty() ? nullptr : view.GetDispatchProperty5());
      // The count is taken once, before any rectangle is added to the same view, so the loop does
      // not run on to the highlights it creates.
      const LONG count = objects.IsEmpty() ? 0 : objects.GetLongProperty1();
      for (LONG i = 1; i <= count; ++i) {
        // A handler for each object: one that fails is traced and skipped, and the bounds gathered
        // from the others stay.
        try {
          CDVObject object = objects.Item(COleVariant(i));
          if (object.IsEmpty() || object.GetLongProperty2() != kSubdrawing) continue;
          CDVMappings mappings = object.GetMappings();
          const LONG mappingCount = mappings.IsEmpty() ? 0 : mappings.GetLongProperty1();
          BOOL occurrence = FALSE;
          for (LONG m = 1; m <= mappingCount && !occurrence; ++m) {
            CDVMapping mapping = mappings.Item(COleVariant(m));
            // One mapping whose item id contains the name is enough, and the loop stops there, so
            // an object with several matching mappings gets a single highlight.
            occurrence = !mapping.IsEmpty() && CSearchProcessGraphics::MappedOpcItemId(mapping).Find(name) >= 0;
          }
          if (!occurrence) continue;
          LONG x1 = -1, y1 = -1, x2 = -1, y2 = -1;
          if (!object.GetExtent(&x1, &y1, &x2, &y2, kWorld)) continue;
          // The first extent is copied, not joined: with the -1 start values in the comparison,
          // the lower-left corner would stick at -1.
          if (!found) {
            llx = x1;
            lly = y1;
            urx = x2;
            ury = y2;
          } else {
            // Extents 100,200 to 300,400 and 250,50 to 500,350 join to 100,50 to 500,400. With the
            // zoom margin added at the end this becomes -4900,-4950 to 5500,5400.
            llx = std::min(llx, x1);
            lly = std::min(lly, y1);
            urx = std::max(urx, x2);
            ury = std::max(ury, y2);
          }
          // Set before the highlight is built, so an object counts as found and is zoomed to even
          // when its rectangle can't be created.
          found = TRUE;
          CDVGraphicAttributes attributes;
          CDVColor color;
          if (!attributes.CreateDispatch(CDVGraphicAttributes::GetClsid()) ||
              !color.CreateDispatch(CDVColor::GetClsid())) {
            continue;
          }
          color.SetColorIndex(1);
          attributes.SetColor(color);
          attributes.SetLineStyle(3);
          attributes.SetLineWidth(2);
          // An extent of 100,200 to 300,400 is framed by 90,190 to 310,410, so the line doesn't
          // lie on the drawing itself.
          CDVObject rectangle = view.AddRectangle(x1 - kHighlightMargin, y1 - kHighlightMargin,
                                                  x2 + kHighlightMargin, y2 + kHighlightMargin, kWorld, attributes);
          if (rectangle.IsEmpty()) continue;
          rectangle.SetLongProperty49(object.GetLongProperty49());
          rectangle.SetLongProperty19(1);
          highlights.push_back(rectangle);
        } catch (const COleException&) {
          TRACE(u"CMainFrame::GetLNIXObjectBounds, object %ld FAILED\n", static_cast<long>(i));
        }
      }
    } catch (const COleException&) {
      TRACE(u"CMainFrame::GetLNIXObjectBounds FAILED\n");
    }
  }
  // The new rectangles are kept in a local list until this point. Were they added to
  // m_highlightObjects earlier, this call would meet them together with the old ones.
  DeleteHighLightObjects();
  m_highlightObjects = std::move(highlights);
  if (found) {
    llx -= kZoomMargin;
    lly -= kZoomMargin;
    urx += kZoomMargin;
    ury += kZoomMargin;
  }
  return found;
}

// Builds the message from whatever names the object: PUMP1 with index 2 reads "PUMP1:P2", followed
// by the object id in parentheses if there is one, and the localized text.
void CMainFrame::ShowLNIXObjectNotFound(const CString& objectId, const CString& logicalName, const CString& index) {
  CString text = logicalName + u":P" + index;
  if (!objectId.IsEmpty()) {
    if (!text.IsEmpty()) text += u" ";
    text += u"(" + objectId + u")";
  }
  DoMessageBox(text + u" " + Localized(kNotFoundText), MB_ICONEXCLAMATION);
}
