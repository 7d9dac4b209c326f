// CMainFrame: the Find dialog's frame side (the locate request, its highlights) and the small notice dialogs
// the frame runs: the shortcut list and the display-version upgrade notice.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "controls/DVObject.h"
#include "layout/AuthGroupHandle.h"
#include "frame/PDVersionUpgrade.h"
#include "frame/ShortcutKeysDlg.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/ScreenRoom.h"
#include "view/SearchProcessGraphics.h"

namespace {

BOOL HasTexts(const CString& name, const CString& ln, const CString& ix) {
  return !name.IsEmpty() || !ln.IsEmpty() || !ix.IsEmpty();
}

// The bar's dialog font and text colour for a dialog that is not made yet (it applies them when it opens).
void GiveBarFontBeforeCreation(CActbarUtils& utils, CFontModifierDialog& dialog) {
  COLORREF fore = 0;
  COLORREF back = 0;
  COLORREF selection = 0;
  HFONT font = nullptr;
  int pointSize = -1;
  const COleDispatchDriver barFont(utils.GetDlgColorsAndFont(fore, back, selection, font, pointSize, TRUE));
  if (font) dialog.SetModifiedFont(font, fore);
}

}  // namespace

// ---- modal notices ----

INT_PTR CMainFrame::RunNoticeDialog(CDialog& dialog) {
  if (m_runNoticeDialog) return m_runNoticeDialog(dialog);
  return dialog.DoModal();
}

BOOL CMainFrame::RunPDVersionUpgradeDialog(const CString& title, const CString& text, BOOL& dontShowAgain) {
  CPDVersionUpgrade dialog(this);
  dialog.m_sCaption = title;
  dialog.m_sMessage = text;
  GiveBarFontBeforeCreation(GetActbarUtils(), dialog);
  if (RunNoticeDialog(dialog) != IDOK) return FALSE;
  dontShowAgain = dialog.m_bDontShowAgain;
  return TRUE;
}

void CMainFrame::ShowTheShortCutKeysDialog() {
  CShortcutKeysDlg dialog(this);
  GiveBarFontBeforeCreation(GetActbarUtils(), dialog);
  RunNoticeDialog(dialog);
}

// ---- Find ----

void CMainFrame::ShowTheLocateDialog(const CString& name, const CString& ln, const CString& ix, int matchAll,
                                     int zoomLevel, int rowPreference, BOOL hideWhenNothingFound,
                                     BOOL hideWhenSingleHit, BOOL showDialog) {
  TRACE(u"CMainFrame::ShowTheLocateDialog(...)\n");
  CSearchProcessGraphics& find = *m_findDialog;
  if (find.GetSafeHwnd()) find.DestroyWindow();
  if (!find.Create(CSearchProcessGraphics::IDD, this)) {
    TRACE(u"CMainFrame::ShowTheLocateDialog, Create FAILED\n");
    return;
  }
  TakeOverBarLook(find);
  CCorvaneApp* app = App();
  find.SetDisplayControl(app ? &app->m_dvPlayer : nullptr);
  CFilePathGen& paths = GetFilePathGen();
  find.SetSettings(&GetIniFileHandling(), m_pIniFileHandle, paths.GetGlobalDefaultIniFileFullPathFileName(),
                   paths.GetAppSpecificIniFileName(), paths.GetIniFileFullPathFileName());
  CString group;
  int current = -1;
  int required = -1;
  CAuthGroupHandle& rights = GetAuthGroupHandle();
  const BOOL projectRight = rights.CheckCanEnablePrjCustomizeSearchPGDlg(group, current, required);
  const BOOL applicationRight = rights.CheckCanEnableAppCustomizeSearchPGDlg(group, current, required);
  const BOOL userRight = rights.CheckCanEnableUserCustomizeSearchPGDlg(group, current, required);
  const BOOL texts = HasTexts(name, ln, ix);
  find.SetLocateArguments(projectRight, applicationRight, userRight, name, ln, ix, zoomLevel, rowPreference, matchAll,
                          texts ? 1 : 0);
  find.InitLocateState();

  if (!texts) {
    if (showDialog) PlaceAndShowFindDialog();
    return;
  }
  const BOOL singleHit = find.GetResults().size() == 1;
  const BOOL hide = (singleHit && hideWhenSingleHit) || (!find.WasFound() && hideWhenNothingFound) || !showDialog;
  if (!hide) {
    PlaceAndShowFindDialog();
    return;
  }
  const CCustomizeSearchPGDlg::Options& options = find.GetOptions();
  // The search already showed the first row when the options select it and zoom to it.
  if (!(options.autoSelRow && options.selFirstRow && options.autoZoom)) find.ShowFirstOrLastResult(TRUE);
  SetFocus();
}

void CMainFrame::PlaceAndShowFindDialog() {
  CSearchProcessGraphics& find = *m_findDialog;
  const RECT& kept = m_findDialogRect;
  const BOOL keptPlacement = kept.right > kept.left && kept.bottom > kept.top;
  if (find.GetOptions().remDlgPlace && keptPlacement) {
    WINDOWPLACEMENT placement;
    placement.length = sizeof(placement);
    if (find.GetWindowPlacement(&placement)) {
      placement.rcNormalPosition = kept;
      placement.showCmd = SW_SHOWNORMAL;
      find.SetWindowPlacement(&placement);
    }
    // A place kept from a larger screen or font may lie past this screen's edge.
    platform::ui::MoveOntoScreen(find.GetWidget());
  } else {
    find.CenterWindow(this);
  }
  find.ShowWindow(SW_SHOW);
}

void CMainFrame::DeleteHighLightObjects() {
  // The marks of the last location first, then the Find dialog's own.
  for (COleDispatchDriver& object : m_highlightObjects) {
    try {
      CDVObject rectangle;
      rectangle.AttachDispatch(object.m_lpDispatch, FALSE);
      rectangle.Erase();
      rectangle.Delete();
    } catch (const COleException&) {
      TRACE(u"CMainFrame::DeleteHighLightObjects FAILED\n");
    }
  }
  m_highlightObjects.clear();
  m_findDialog->RemoveHighlightObjects();
}
