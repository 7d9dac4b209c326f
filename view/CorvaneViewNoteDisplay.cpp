// The process display view: the note markers on the shown display. Each note is a subdrawing the view adds
// to the display control, placed, scaled and coloured as the note markers file says, and carrying the note
// id in its custom attribute "ID". The view keeps the list of its note objects and rebuilds it from the
// file when a display loads and when another instance changed the file.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVColor.h"
#include "controls/DVGraphicAttributes.h"
#include "controls/DVObject.h"
#include "controls/DVPlayer.h"
#include "controls/DVView.h"
#include "foundation/FilePathGen.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/PathMap.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "services/LoginHandlerState.h"
#include "services/MtxHandle.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace {

struct StandardSymbol {
  const char16_t* file;
  int commandId;
  int colorIndex;
};

constexpr std::array<StandardSymbol, 5> kStandardSymbols{{{u"NoteMarkerSymbol1.sd", 33053, 6},
                                                          {u"NoteMarkerSymbol2.sd", 33056, 2},
                                                          {u"NoteMarkerSymbol3.sd", 33059, 3},
                                                          {u"NoteMarkerSymbol4.sd", 33062, 5},
                                                          {u"NoteMarkerSymbol5.sd", 33065, 7}}};
constexpr UINT kNotConnectedText = 165;
// A new note is nudged away from a note whose centre lies this close on both axes.
constexpr LONG kNudgeDistance = 100;
constexpr LONG kNudgeStep = 150;

CString NoneAsEmpty(const CString& value) { return value == u"NONE" ? CString() : value; }

// "Modified", else "Created", as a point in time; 0 when neither reads as one.
qint64 SortKey(const CCorvaneView::NoteMarkerInfo& note) {
  for (const CString* text : {&note.modified, &note.created}) {
    const QString value = text->qstr().trimmed();
    if (value.isEmpty() || value == QLatin1String("NONE")) continue;
    QDateTime when = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid()) when = QDateTime::fromString(value, Qt::ISODate);
    if (!when.isValid()) when = QDateTime::fromString(value, QLocale().dateTimeFormat(QLocale::ShortFormat));
    if (when.isValid() && when.toSecsSinceEpoch() != 0) return when.toSecsSinceEpoch();
  }
  return 0;
}

}  // namespace

BOOL CCorvaneView::GetObjectIsNoteMarkerSymbol(const CString& symbol, int& commandId, BOOL& isCustom) {
  commandId = -1;
  isCustom = FALSE;
  const QString lower = symbol.qstr().toLower();
  if (lower.contains(QStringLiteral("customnotemarkersymbol"))) {
    isCustom = TRUE;
    return TRUE;
  }
  for (const StandardSymbol& standard : kStandardSymbols) {
    if (lower.contains(QString::fromUtf16(standard.file).toLower())) {
      commandId = standard.commandId;
      return TRUE;
    }
  }
  return FALSE;
}

int CCorvaneView::GetNoteMarkerSymbolDefaultColorIndex(const CString& symbol) {
  for (const StandardSymbol& standard : kStandardSymbols) {
    if (symbol.CompareNoCase(standard.file) == 0) return standard.colorIndex;
  }
  return -1;
}

void CCorvaneView::NewFileLoadedNoteMarkerActions(BOOL remove, BOOL reload, BOOL lock) {
  if (remove) RemoveNoteMarkers(TRUE);
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn() || !AfxGetMainWnd()) return;
  CMtxHandle::Lock held;
  if (lock) held = LockNoteMarkers();
  const CString file = NoteMarkerFile(FALSE);
  if (reload) m_noteMarkerSnapshot = GetNoteMarkerIniFileSnapshot(file);
  CreateAllNoteMarkerObjectsFromIni(file);
}

BOOL CCorvaneView::CreateAllNoteMarkerObjectsFromIni(const CString& file) {
  CIniFileHandle* ini = NoteIni();
  if (!ini || file.IsEmpty() || !fileutil::FileExists(file)) return FALSE;
  std::vector<NoteMarkerInfo> notes;
  for (const CString& section : ini->GetIniSectionNameList(file)) {
    auto read = [&](const char16_t* key) { return ini->GetIniString(file, section, key); };
    NoteMarkerInfo note;
    note.symbol = read(u"SubdrawingSymbol");
    if (note.symbol.IsEmpty() || note.symbol == u"NONE") continue;
    note.caKey = read(u"CAKey");
    note.caValue = read(u"CAValue");
    note.text = read(u"Text");
    note.llx = read(u"ll_x");
    note.lly = read(u"ll_y");
    note.urx = read(u"ur_x");
    note.ury = read(u"ur_y");
    note.xScale = read(u"XScaleFactor");
    note.yScale = read(u"YScaleFactor");
    note.colorIndex = read(u"ColorIndex");
    note.created = read(u"Created");
    note.userCreated = NoneAsEmpty(read(u"UserCreated"));
    note.modified = read(u"Modified");
    const CString level = read(u"Visibility");
    note.level = level.IsEmpty() || level == u"NONE" ? -1 : _wtoi(level);
    note.section = section;
    notes.push_back(std::move(note));
  }
  // The most recently changed note is made last and so lies on top.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const NoteMarkerInfo& a, const NoteMarkerInfo& b) { return SortKey(a) < SortKey(b); });
  BOOL any = FALSE;
  for (const NoteMarkerInfo& note : notes) {
    if (CreateNoteMarkerSubdrawing(note, FALSE, FALSE, file)) any = TRUE;
  }
  return any;
}

BOOL CCorvaneView::CreateNewNoteMarker(const CString& symbol, int level) {
  NoteMarkerInfo note;
  note.symbol = symbol;
  note.level = level;
  return CreateNoteMarkerSubdrawing(note, TRUE, TRUE, CString());
}

BOOL CCorvaneView::CreateNoteMarkerSubdrawing(const NoteMarkerInfo& given, BOOL placeAtCentre, BOOL isNew,
                                              const CString& givenFile) {
  if (given.symbol.IsEmpty() || !AfxGetMainWnd()) return FALSE;
  const CString file = givenFile.IsEmpty() ? NoteMarkerFile(TRUE) : givenFile;
  if (file.IsEmpty()) return FALSE;
  if (!isNew && DoesTheNoteMarkerExistInMemVars(given.caValue)) return TRUE;
  NoteMarkerInfo note = given;
  note.colorIndex = NoneAsEmpty(note.colorIndex);
  CString levelText;
  CLayoutHandling* layout = MainLayout();
  if (note.level != -1) {
    levelText = CString::Formatted(u"%d", note.level);
    const int slash = note.symbol.ReverseFind(u'\\');
    if (slash >= 0 && slash < note.symbol.GetLength() - 1) note.symbol = note.symbol.Mid(slash + 1);
    CString folder;
    if (layout) {
      CFilePathGen& paths = layout->GetFilePathGen();
      if (note.level == 1) folder = paths.GetGlobalNoteMarkerFolder(TRUE);
      else if (note.level == 2) folder = paths.GetAppSpecNoteMarkerFolder(TRUE);
      else if (note.level == 0) folder = paths.GetUserSpecNoteMarkerFolder(TRUE);
    }
    if (!folder.IsEmpty()) note.symbol = CString::Formatted(u"%s\\%s", folder, note.symbol);
  }
  CString user;
  if (CCorvaneApp* app = App(); app && app->m_loginHandler) app->GetSessionUserName(user);
  if (note.level == 0) {
    // A user's own symbols are shown only to that user, and only while the symbol is there.
    if (!isNew && note.userCreated.CompareNoCase(user) != 0) return FALSE;
    if (!fileutil::FileExists(note.symbol)) return FALSE;
  }
  CDVObject object = CreateTheSubdrawingObject(note.symbol, placeAtCentre, note.colorIndex);
  if (object.IsEmpty()) return FALSE;
  try {
    m_noteMarkers.push_back(object);
    CDVAttributes attributes = object.GetAttributes();
    BOOL result = FALSE;
    if (!attributes.IsEmpty()) {
      if (isNew && !WriteNewNote(note, object, file, user, levelText)) {
        // What the operator sees is what is stored: a note that was not saved is not shown (the box said so).
        m_noteMarkers.pop_back();
        DeleteNoteObject(object);
        return FALSE;
      }
      if (!isNew) PlaceStoredNote(note, object);
      result = !attributes.Add(note.caKey, note.caValue).IsEmpty();
      if (!levelText.IsEmpty()) result = !attributes.Add(u"Visibility", levelText).IsEmpty();
      if (isNew) SendTheNoteMarkerUpdate();
    }
    object.SetLongProperty19(1);
    object.Draw();
    return result;
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::CreateNoteMarkerSubdrawing, the display control refused the note %s\n", note.caValue);
    return FALSE;
  }
}

BOOL CCorvaneView::WriteNewNote(NoteMarkerInfo& note, CDVObject& object, const CString& file, const CString& user,
                                const CString& levelText) {
  if (note.caKey.IsEmpty() || note.caValue.IsEmpty()) {
    note.caKey = u"ID";
    note.caValue = NewNoteId(file);
  }
  const CString section = NoteSection(note.caValue);
  // The note is written whole under one hold, so that no other instance finds it half-written. A writer
  // that ended holding the mutex leaves it abandoned: the first attempt only gives it back.
  CMtxHandle::Lock lock = LockNoteMarkers();
  if (!lock.Obtained()) lock = LockNoteMarkers();
  if (!lock.Obtained()) {
    ReportNoteFileNotLocked(u"CreateNoteMarkerSubdrawing", u"The note was not saved.");
    return FALSE;
  }
  RemoveInterruptedNotes(file);
  if (!WriteModifiedDateInfo(file, section, TRUE)) {
    TRACE(u"CCorvaneView::CreateNoteMarkerSubdrawing, WriteModifiedDateInfo FAILED!\n");
  }
  LONG ll[2] = {0, 0};
  LONG ur[2] = {0, 0};
  object.GetExtent(&ll[0], &ll[1], &ur[0], &ur[1], kWorldCoordinates);
  const int slash = note.symbol.ReverseFind(u'\\');
  std::vector<std::pair<CString, CString>> keys;
  if (!user.IsEmpty()) keys.emplace_back(u"UserCreated", user);
  keys.emplace_back(u"CAKey", note.caKey);
  keys.emplace_back(u"CAValue", note.caValue);
  if (!levelText.IsEmpty()) keys.emplace_back(u"Visibility", levelText);
  keys.emplace_back(u"ll_x", CString::Formatted(u"%d", static_cast<int>(ll[0])));
  keys.emplace_back(u"ll_y", CString::Formatted(u"%d", static_cast<int>(ll[1])));
  keys.emplace_back(u"ur_x", CString::Formatted(u"%d", static_cast<int>(ur[0])));
  keys.emplace_back(u"ur_y", CString::Formatted(u"%d", static_cast<int>(ur[1])));
  keys.emplace_back(u"XScaleFactor", u"1");
  keys.emplace_back(u"YScaleFactor", u"1");
  // Last: a reader skips a section without its symbol, so a half-written note is never shown.
  keys.emplace_back(u"SubdrawingSymbol", slash >= 0 ? note.symbol.Mid(slash + 1) : note.symbol);
  for (const auto& key : keys) {
    if (!WriteKeyValueToAppropriateSection(file, section, key.first, key.second, FALSE)) {
      TRACE(u"CCorvaneView::CreateNoteMarkerSubdrawing, WriteKeyValueToAppropriateSection FAILED!\n");
      // Without its symbol the section is never shown, and the next writer removes it.
      AfxMessageBox(CString::Formatted(u"The note was not saved: the file \"%s\" could not be written.",
                                       CString(platform::fs::ToNative(file))),
                    MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
  }
  return TRUE;
}

void CCorvaneView::PlaceStoredNote(const NoteMarkerInfo& note, CDVObject& object) {
  const LONG llx = _wtol(note.llx), lly = _wtol(note.lly), urx = _wtol(note.urx), ury = _wtol(note.ury);
  if (llx != 0 || lly != 0 || urx != 0 || ury != 0) {
    object.Move(llx + (urx - llx) / 2, lly + (ury - lly) / 2, kWorldCoordinates);
  }
  const double xScale = _wtof(note.xScale), yScale = _wtof(note.yScale);
  if (xScale != 0.0 && yScale != 0.0) {
    object.SetXScaleFactor(xScale);
    object.SetYScaleFactor(yScale);
  }
  if (!note.colorIndex.IsEmpty()) {
    CDVColor color;
    if (color.CreateDispatch(CDVColor::GetClsid())) {
      color.SetColorIndex(_wtol(note.colorIndex));
      object.SetColor(color);
    }
  }
}

CDVObject CCorvaneView::CreateTheSubdrawingObject(const CString& symbol, BOOL placeAtCentre,
                                                  const CString& colorIndexText) {
  CDVPlayer* player = Player();
  int commandId = -1;
  BOOL isCustom = FALSE;
  if (!AfxGetMainWnd() || !HasPlayerWindow() || !GetObjectIsNoteMarkerSymbol(symbol, commandId, isCustom)) {
    return CDVObject();
  }
  try {
    CDVView view = player->GetView();
    if (view.IsEmpty()) return CDVObject();
    LONG x = 0, y = 0;
    if (placeAtCentre) {
      RECT client{};
      ::GetClientRect(player->GetSafeHwnd(), &client);
      const LONG cx = (std::min(client.left, client.right) + std::max(client.left, client.right)) / 2;
      const LONG cy = (std::min(client.top, client.bottom) + std::max(client.top, client.bottom)) / 2;
      player->TransformPoint(cx, cy, kClientCoordinates, &x, &y, kWorldCoordinates);
      for (CDVObject& note : m_noteMarkers) {
        LONG llx = 0, lly = 0, urx = 0, ury = 0;
        if (!note.GetExtent(&llx, &lly, &urx, &ury, kWorldCoordinates)) continue;
        const LONG mx = llx + (urx - llx) / 2, my = lly + (ury - lly) / 2;
        if (std::abs(mx - x) < kNudgeDistance && std::abs(my - y) < kNudgeDistance) {
          x += kNudgeStep;
          y -= kNudgeStep;
        }
      }
    }
    const int colorIndex =
        colorIndexText.IsEmpty() ? GetNoteMarkerSymbolDefaultColorIndex(symbol) : _wtoi(colorIndexText);
    CDVGraphicAttributes attributes;
    if (colorIndex != -1) {
      CDVColor color;
      if (attributes.CreateDispatch(CDVGraphicAttributes::GetClsid()) && color.CreateDispatch(CDVColor::GetClsid())) {
        color.SetColorIndex(colorIndex);
        attributes.SetColor(color);
      }
    }
    return view.AddSubdrawing(x, y, symbol, kWorldCoordinates, attributes.IsEmpty() ? nullptr : attributes.m_lpDispatch);
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::CreateTheSubdrawingObject, the display control could not add %s\n", symbol);
    return CDVObject();
  }
}

BOOL CCorvaneView::DoesTheNoteMarkerExistInMemVars(const CString& id) {
  return std::any_of(m_noteMarkers.begin(), m_noteMarkers.end(),
                     [&](CDVObject& note) { return NoteIdOf(note) == id; });
}

BOOL CCorvaneView::ChangeNoteMarkerColorInfo(const CString& id, short colorIndex) {
  if (id.IsEmpty() || !AfxGetMainWnd() || !HasPlayerWindow() || NoteMarkerFile(FALSE).IsEmpty()) return FALSE;
  for (CDVObject& note : m_noteMarkers) {
    if (NoteIdOf(note) != id) continue;
    int current = -1;
    try {
      CDVColor color = note.GetColor();
      if (!color.IsEmpty()) current = color.GetColorIndex();
    } catch (const COleException&) {
    }
    if (current == colorIndex) return FALSE;
    return UpdateNoteMarkerColors({id}, {colorIndex});
  }
  return FALSE;
}

BOOL CCorvaneView::UpdateNoteMarkerColors(const std::vector<CString>& ids, const std::vector<short>& indexes) {
  for (CDVObject& note : m_noteMarkers) {
    const auto at = std::find(ids.begin(), ids.end(), NoteIdOf(note));
    if (at == ids.end()) continue;
    try {
      CDVColor color;
      if (!color.CreateDispatch(CDVColor::GetClsid())) continue;
      color.SetColorIndex(indexes[static_cast<size_t>(at - ids.begin())]);
      note.SetColor(color);
      note.Draw();
    } catch (const COleException&) {
      TRACE(u"CCorvaneView::UpdateNoteMarkerColors, the display control refused a colour\n");
    }
  }
  return TRUE;
}

void CCorvaneView::RemoveNoteMarker() {
  CCorvaneApp* app = App();
  if (!app || !app->IsUserLoggedIn()) {
    AfxMessageBox(nls::Text(kNotConnectedText), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (m_selectedNoteMarker.IsEmpty()) return;
  CString id;
  try {
    m_selectedNoteMarker.Erase();
    id = NoteIdOf(m_selectedNoteMarker);
    if (id.IsEmpty()) return;
    RemoveAppropriateNoteMarkerFromMemVars(id, FALSE);
    m_selectedNoteMarker.Delete();
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::RemoveNoteMarker, the display control refused the removal\n");
  }
  ReleaseSelectedNoteMarker();
  if (id.IsEmpty()) return;
  DeleteAppropriateSection(NoteSection(id), CString());
  SendTheNoteMarkerUpdate();
}

void CCorvaneView::RemoveAppropriateNoteMarkerFromMemVars(const CString& id, BOOL eraseAndDelete) {
  for (auto it = m_noteMarkers.begin(); it != m_noteMarkers.end(); ++it) {
    if (NoteIdOf(*it) != id) continue;
    if (eraseAndDelete) DeleteNoteObject(*it);
    m_noteMarkers.erase(it);
    return;
  }
}

void CCorvaneView::DeleteNoteObject(CDVObject& note) {
  try {
    note.Erase();
    note.Delete();
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::RemoveNoteMarkers, the display control refused to delete a note\n");
  }
}

void CCorvaneView::RemoveNoteMarkers(BOOL deleteFromDisplay) {
  if (deleteFromDisplay) {
    for (CDVObject& note : m_noteMarkers) DeleteNoteObject(note);
  }
  m_noteMarkers.clear();
  ReleaseSelectedNoteMarker();
}

void CCorvaneView::ReleaseSelectedNoteMarker() {
  m_selectedNoteMarker = CDVObject();
  m_selectedNoteMarkerSymbol = CDVObject();
}

void CCorvaneView::UpdateNoteMarkerObjectsOnTheView(const CString& displayFile) {
  CCorvaneApp* app = App();
  CDVPlayer* player = Player();
  if (!AfxGetMainWnd() || !app || !app->IsUserLoggedIn() || !app->GetInstanceHandler() || !player) return;
  const CString file = NoteMarkerFile(FALSE);
  if (file.IsEmpty()) {
    TRACE(u"CCorvaneView::UpdateNoteMarkerObjectsOnTheView, Note Marker file cannot be retrieved\n");
    return;
  }
  if (player->GetViewFile().CompareNoCase(displayFile) != 0) {
    TRACE(u"CCorvaneView::UpdateNoteMarkerObjectsOnTheView, not the same Process Display\n");
    return;
  }
  CMtxHandle::Lock lock = LockNoteMarkers();
  if (!lock.Obtained()) {
    TRACE(u"CCorvaneView::UpdateNoteMarkerObjectsOnTheView, CheckNoteMarkerIniFileWriteUnLocked FAILED!\n");
    return;
  }
  std::vector<CString> fresh = GetNoteMarkerIniFileSnapshot(file);
  if (fresh == m_noteMarkerSnapshot) return;
  m_noteMarkerSnapshot = std::move(fresh);
  NewFileLoadedNoteMarkerActions(TRUE, FALSE, FALSE);
}
