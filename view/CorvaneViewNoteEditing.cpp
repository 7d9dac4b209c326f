// The process display view: notes edited with the mouse. A left press on a note and a drag moves it inside
// the world, a right press and a vertical drag scales it by 1.07 per move (0.05 to 11), a left click without
// movement opens the note dialog; the note markers file is written once, at the release. Whether the user
// may change a note is asked once per rule and gesture; a denied user can still open the note read-only.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "layout/ActbarUtils.h"
#include "controls/DVAttributes.h"
#include "controls/DVColor.h"
#include "controls/DVObject.h"
#include "controls/DVPlayer.h"
#include "layout/AuthGroupHandle.h"
#include "foundation/FilePathGen.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "view/NoteMarkDlg.h"

#include <algorithm>

namespace {

constexpr short kLeftButton = 1;
constexpr short kRightButton = 2;
constexpr LONG kSubdrawing = 21;
constexpr UINT kNotAuthorizedText = 296;
constexpr UINT kNotConnectedText = 165;

// The access rules, each with its place in the cache.
enum NoteRule { kStandardRule = 0, kGlobalRule = 1, kApplicationRule = 2, kUserRule = 3 };

}  // namespace

void CCorvaneView::ClearNoteMarkerAuthCache() {
  std::fill(std::begin(m_noteMarkerAuthCache), std::end(m_noteMarkerAuthCache), 0);
  for (NoteMarkerAuthAnswer& answer : m_noteMarkerAuthAnswers) answer = NoteMarkerAuthAnswer();
  m_noteMarkerDenialTold = 0;
}

CString CCorvaneView::GetCurrentNoteMarkerSymbolFile(int& commandId) {
  commandId = -1;
  if (m_selectedNoteMarker.IsEmpty()) return CString();
  try {
    if (m_selectedNoteMarker.GetLongProperty2() != kSubdrawing) return CString();
    const CString file = m_selectedNoteMarker.GetSubdrawingFile();
    BOOL isCustom = FALSE;
    return GetObjectIsNoteMarkerSymbol(file, commandId, isCustom) ? file : CString();
  } catch (const COleException&) {
    return CString();
  }
}

CString CCorvaneView::GetCurrentVisibilityFromCustomAttrs() {
  if (m_selectedNoteMarker.IsEmpty()) return CString();
  try {
    CDVAttributes attributes = m_selectedNoteMarker.GetAttributes();
    CString value;
    if (attributes.IsEmpty() || !CheckSACustomAttribute(u"Visibility", attributes, value, FALSE)) return CString();
    return value;
  } catch (const COleException&) {
    return CString();
  }
}

int CCorvaneView::CheckNoteMarkerAuthorizations(BOOL showMessage, CString& group, int& requiredLevel,
                                                int& currentLevel, CLayoutHandling* frame) {
  group.Empty();
  requiredLevel = currentLevel = -1;
  CLayoutHandling* layout = frame ? frame : MainLayout();
  if (!layout) return 1;
  int commandId = -1;
  const CString symbol = GetCurrentNoteMarkerSymbolFile(commandId);
  int rule = -1;
  if (!m_noteMarkerCustom) {
    rule = kStandardRule;
  } else {
    // A custom note that says nothing of its level, or names no known one, is never changed.
    bool number = false;
    const int level = GetCurrentVisibilityFromCustomAttrs().qstr().trimmed().toInt(&number);
    if (number && level == 1) rule = kGlobalRule;
    if (number && level == 2) rule = kApplicationRule;
    if (number && level == 0) rule = kUserRule;
  }
  BOOL denied = TRUE;
  if (rule >= 0) {
    int& asked = m_noteMarkerAuthCache[rule * 2];
    int& cachedDenied = m_noteMarkerAuthCache[rule * 2 + 1];
    NoteMarkerAuthAnswer& answer = m_noteMarkerAuthAnswers[rule];
    if (!asked) {
      CAuthGroupHandle& rights = layout->GetAuthGroupHandle();
      BOOL allowed = FALSE;
      switch (rule) {
        case kStandardRule:
          allowed = rights.CanEnableNoteMarkerHandling(commandId, answer.group, answer.requiredLevel,
                                                       answer.currentLevel);
          break;
        case kGlobalRule:
          allowed = rights.CheckCanEnablePrjCustomNotes(symbol, answer.group, answer.requiredLevel, answer.currentLevel);
          break;
        case kApplicationRule:
          allowed = rights.CheckCanEnableAppCustomNotes(symbol, answer.group, answer.requiredLevel, answer.currentLevel);
          break;
        default:
          allowed = rights.CheckCanEnableUserCustomNotes(symbol, answer.group, answer.requiredLevel, answer.currentLevel);
      }
      asked = 1;
      cachedDenied = allowed ? 0 : 1;
    }
    denied = cachedDenied != 0;
    group = answer.group;
    requiredLevel = answer.requiredLevel;
    currentLevel = answer.currentLevel;
  }
  // Told once per gesture: a drag must not raise a message at every move.
  if (denied && showMessage && !m_noteMarkerDenialTold) {
    m_noteMarkerDenialTold = 1;
    AfxMessageBox(CString::Formatted(nls::Text(kNotAuthorizedText), static_cast<long>(currentLevel),
                                     static_cast<long>(requiredLevel), group),
                  MB_OK | MB_ICONINFORMATION);
  }
  return denied ? 1 : 0;
}

BOOL CCorvaneView::NoteMarkerPress(short button, LONG x, LONG y) {
  CCorvaneApp* app = App();
  CDVPlayer* player = Player();
  if (!app || !player) return FALSE;
  ReleaseSelectedNoteMarker();
  try {
    CDVObject picked = player->GetPickedObject();
    if (picked.IsEmpty()) return FALSE;
    m_selectedNoteMarker = picked;
    if (picked.GetLongProperty2() != kSubdrawing) return FALSE;
    int commandId = -1;
    BOOL isCustom = FALSE;
    if (!GetObjectIsNoteMarkerSymbol(picked.GetSubdrawingFile(), commandId, isCustom)) return TRUE;
    m_selectedNoteMarkerSymbol = picked;
    m_noteMarkerCustom = isCustom;
    m_noteMarkerPressColor = -1;
    CDVColor color = picked.GetColor();
    if (!color.IsEmpty()) m_noteMarkerPressColor = color.GetColorIndex();
    m_savedAutoRepairType = player->GetAutoRepairType();
    if (m_savedAutoRepairType != 1) player->SetAutoRepairType(1);
    m_noteMarkerPress = m_noteMarkerLast = POINT{x, y};
    m_noteMarkerDragged = 0;
    if (button == kLeftButton) app->m_movingNoteMarker = 1;
    if (button == kRightButton) app->m_scalingNoteMarker = 1;
    return TRUE;
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::NoteMarkerPress, the display control refused the picked object\n");
    return FALSE;
  }
}

BOOL CCorvaneView::IsOutsideWorld(LONG llx, LONG lly, LONG urx, LONG ury) {
  return llx < kWorldMin || lly < kWorldMin || urx > kWorldMax || ury > kWorldMax;
}

void CCorvaneView::NoteMarkerMove(short button, short shift, LONG x, LONG y) {
  CCorvaneApp* app = App();
  if (!app || shift != 0 || m_selectedNoteMarkerSymbol.IsEmpty()) return;
  const BOOL left = (button & kLeftButton) != 0 || GetKeyState(VK_LBUTTON) < 0;
  const BOOL right = !left && ((button & kRightButton) != 0 || GetKeyState(VK_RBUTTON) < 0);
  const BOOL moving = left && app->m_movingNoteMarker;
  const BOOL scaling = right && app->m_scalingNoteMarker;
  if (!moving && !scaling) return;
  CString group;
  int required = -1, current = -1;
  if (CheckNoteMarkerAuthorizations(TRUE, group, required, current)) return;
  try {
    if (moving) NoteMarkerMoveStep(x, y);
    else NoteMarkerScaleStep(y);
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::NoteMarkerMove, the display control refused the change\n");
  }
}

BOOL CCorvaneView::NoteMarkerMoveStep(LONG x, LONG y) {
  const LONG dx = x - m_noteMarkerLast.x;
  const LONG dy = y - m_noteMarkerLast.y;
  if (dx == 0 && dy == 0) return FALSE;
  CDVObject& note = m_selectedNoteMarkerSymbol;
  note.Erase();
  if (note.GetLongProperty19() != 1) note.SetLongProperty19(1);
  note.Move(dx, dy, kClientCoordinates);
  LONG llx = 0, lly = 0, urx = 0, ury = 0;
  note.GetExtent(&llx, &lly, &urx, &ury, kWorldCoordinates);
  BOOL moved = FALSE;
  if (IsOutsideWorld(llx, lly, urx, ury)) {
    // Stops at the last place inside the world.
    note.Move(-dx, -dy, kClientCoordinates);
  } else {
    m_noteMarkerLast = POINT{x, y};
    m_noteMarkerDragged = 1;
    moved = TRUE;
  }
  note.Draw();
  return moved;
}

BOOL CCorvaneView::NoteMarkerScaleStep(LONG y) {
  if (y == m_noteMarkerLast.y) return FALSE;
  CDVObject& note = m_selectedNoteMarkerSymbol;
  const BOOL up = y < m_noteMarkerLast.y;
  const double oldX = note.GetXScaleFactor();
  const double oldY = note.GetYScaleFactor();
  const double newX = up ? oldX * kNoteScaleStep : oldX / kNoteScaleStep;
  const double newY = up ? oldY * kNoteScaleStep : oldY / kNoteScaleStep;
  if (up && (newX > kNoteScaleMax || newY > kNoteScaleMax)) return FALSE;
  if (!up && (newX < kNoteScaleMin || newY < kNoteScaleMin)) return FALSE;
  note.Erase();
  if (note.GetLongProperty19() != 1) note.SetLongProperty19(1);
  note.SetXScaleFactor(newX);
  note.SetYScaleFactor(newY);
  LONG llx = 0, lly = 0, urx = 0, ury = 0;
  note.GetExtent(&llx, &lly, &urx, &ury, kWorldCoordinates);
  BOOL scaled = FALSE;
  if (up && IsOutsideWorld(llx, lly, urx, ury)) {
    note.SetXScaleFactor(oldX);
    note.SetYScaleFactor(oldY);
  } else {
    m_noteMarkerLast.y = y;
    m_noteMarkerDragged = 1;
    scaled = TRUE;
  }
  note.Draw();
  return scaled;
}

void CCorvaneView::NoteMarkerRelease(short button, LONG x, LONG y) {
  CCorvaneApp* app = App();
  CDVPlayer* player = Player();
  if (!app || !player) return;
  if (button == kLeftButton) {
    if (!app->m_movingNoteMarker) return;
    app->m_movingNoteMarker = 0;
  } else if (button == kRightButton) {
    if (!app->m_scalingNoteMarker) return;
    app->m_scalingNoteMarker = 0;
  } else {
    return;
  }
  try {
    if (m_savedAutoRepairType != -1 && m_savedAutoRepairType != player->GetAutoRepairType()) {
      player->SetAutoRepairType(m_savedAutoRepairType);
    }
  } catch (const COleException&) {
  }
  m_savedAutoRepairType = -1;
  if (!IsLoggedIn()) {
    AfxMessageBox(nls::Text(kNotConnectedText), MB_OK | MB_ICONINFORMATION);
    return;
  }
  const BOOL dragged = m_noteMarkerDragged;
  m_noteMarkerDragged = 0;
  if (button == kLeftButton && x == m_noteMarkerPress.x && y == m_noteMarkerPress.y) {
    OpenNoteMarkerDialog();
    return;
  }
  if (!dragged || m_selectedNoteMarker.IsEmpty()) return;
  try {
    LONG llx = 0, lly = 0, urx = 0, ury = 0;
    m_selectedNoteMarker.GetExtent(&llx, &lly, &urx, &ury, kWorldCoordinates);
    const CString id = GetCurrentCAValueFromCustomAttrs();
    if (id.IsEmpty()) return;
    if (button == kLeftButton) {
      WriteMovingNoteMarkerInfo(id, llx, lly, urx, ury);
    } else if (!m_selectedNoteMarkerSymbol.IsEmpty()) {
      WriteResizingNoteMarkerInfo(id, m_selectedNoteMarkerSymbol.GetXScaleFactor(),
                                  m_selectedNoteMarkerSymbol.GetYScaleFactor(), llx, lly, urx, ury);
    }
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::NoteMarkerRelease, the display control refused the note's place\n");
  }
}

void CCorvaneView::OpenNoteMarkerDialog() {
  CString group;
  int required = -1, current = -1;
  const int readOnly = CheckNoteMarkerAuthorizations(FALSE, group, required, current);
  CNoteMarkDlg& dialog = *m_noteMarkDlg;
  if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
  CLayoutHandling* layout = MainLayout();
  if (layout) {
    COLORREF fore = 0, back = 0, selection = 0;
    HFONT font = nullptr;
    int pointSize = -1;
    // The bar's font object goes with the driver; the dialog keeps a copy of the font.
    const COleDispatchDriver barFont(
        layout->GetActbarUtils().GetDlgColorsAndFont(fore, back, selection, font, pointSize, TRUE));
    dialog.SetModifiedFont(font, fore);
  }
  const CString id = GetCurrentCAValueFromCustomAttrs();
  int color = GetCurrentNoteMarkerColorIndex(id);
  if (color == -1) color = m_noteMarkerPressColor;
  dialog.m_noteId = id;
  dialog.m_colorIndex = color;
  dialog.m_storedText = id.IsEmpty() ? CString() : GetTextValueFromNoteMarkerIni(id);
  dialog.m_mayConfigure = 0;
  dialog.m_iniFileHandle = nullptr;
  if (layout) {
    CString configureGroup;
    int configureCurrent = -1, configureRequired = -1;
    dialog.m_mayConfigure =
        layout->GetAuthGroupHandle().CheckCanEnablePrjCustomizeNoteMarkerDlg(configureGroup, configureCurrent,
                                                                             configureRequired)
            ? 1
            : 0;
    CFilePathGen& paths = layout->GetFilePathGen();
    dialog.m_globalIniFile = paths.GetGlobalDefaultIniFileFullPathFileName();
    dialog.m_appIniFile = paths.GetAppSpecificIniFileName();
    dialog.m_userIniFile = paths.GetIniFileFullPathFileName();
    dialog.m_iniFileHandle = layout->GetIniFileHandle();
  }
  CDVPlayer* player = Player();
  try {
    dialog.m_clutFile = player ? player->GetClutFile() : CString();
  } catch (const COleException&) {
    dialog.m_clutFile.Empty();
  }
  dialog.m_customSymbol = m_noteMarkerCustom;
  dialog.m_readOnly = readOnly;
  dialog.m_editedText.Empty();
  if (dialog.DoModal() != IDOK || readOnly) return;
  int changed = 0;
  WriteTextChangedInfo(id, dialog.m_editedText, changed);
}

void CCorvaneView::CloseNoteMarkerDialogs() {
  if (m_noteMarkDlg) m_noteMarkDlg->CloseFromOutside();
}

void CCorvaneView::DestroyNoteMarkerDialogs() {
  if (m_noteMarkDlg && m_noteMarkDlg->GetSafeHwnd()) m_noteMarkDlg->DestroyWindow();
}
