// The process display view: the note markers file of the shown display. One section per note, written
// only under "mtxNoteMarkerWrite"; every change is announced to the other instances, which compare the
// file with their snapshot of it before they rebuild their notes.

#include "view/CorvaneView.h"
#include "view/NoteMarkerText.h"

#include "app/CorvaneApp.h"
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVObject.h"
#include "controls/DVPlayer.h"
#include "foundation/FilePathGen.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "app/InstanceNoticeDriver.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"

#include <QDateTime>

#include <array>

namespace {

constexpr const char16_t* kSectionPrefix = u"NOTEMARKER_";
constexpr UINT kNoteFileBusyText = 64991;

// "Created" / "Modified": local time, "%Y-%m-%d %H:%M:%S".
CString StampText(const QDateTime& now) { return CString(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))); }

}  // namespace

CString CCorvaneView::NoteSection(const CString& id) { return CString(kSectionPrefix) + id; }

CString CCorvaneView::NoteMarkerFile(BOOL createFolder) const {
  CLayoutHandling* layout = MainLayout();
  if (!layout) return CString();
  return layout->GetFilePathGen().GetNoteMarkerIniFileFullPathName(CString(), createFolder);
}

CIniFileHandle* CCorvaneView::NoteIni() const {
  CLayoutHandling* layout = MainLayout();
  return layout ? layout->GetIniFileHandle() : nullptr;
}

CMtxHandle::Lock CCorvaneView::LockNoteMarkers() {
  CCorvaneApp* app = App();
  if (!app) return CMtxHandle::Lock();
  return CMtxHandle::Lock(app->GetMtxHandle(), &CMtxHandle::CheckNoteMarkerIniFileWriteUnLocked,
                          &CMtxHandle::ReleaseNoteMarkerIniFileWriteMutex);
}

void CCorvaneView::ReportNoteFileNotLocked(const char16_t* caller, const char16_t* notDone) {
  TRACE(u"CCorvaneView::%s, CheckNoteMarkerIniFileWriteUnLocked FAILED!\n", caller);
  // The session's folder of mutexes that cannot be used is named as the cause; otherwise another instance
  // keeps the file.
  const CString folderProblem = CMtxHandle::FolderProblemText(notDone);
  AfxMessageBox(folderProblem.IsEmpty() ? nls::Text(kNoteFileBusyText) : folderProblem, MB_OK | MB_ICONEXCLAMATION);
}

CString CCorvaneView::GetCurrentCAValueFromCustomAttrs() {
  if (m_selectedNoteMarker.IsEmpty()) return CString();
  return NoteIdOf(m_selectedNoteMarker);
}

CString CCorvaneView::NoteIdOf(CDVObject& object) {
  try {
    CDVAttributes attributes = object.GetAttributes();
    if (attributes.IsEmpty() || !attributes.Exists(u"ID")) return CString();
    return GetCustomAttributeValue(attributes, u"ID");
  } catch (const COleException&) {
    return CString();
  }
}

CString CCorvaneView::GetTextValueFromNoteMarkerIni(const CString& id) {
  CIniFileHandle* ini = NoteIni();
  const CString file = NoteMarkerFile(FALSE);
  if (!ini || file.IsEmpty() || id.IsEmpty()) return CString();
  return ini->GetIniString(file, NoteSection(id), u"Text");
}

int CCorvaneView::GetCurrentNoteMarkerColorIndex(const CString& id) {
  const CString noteId = id.IsEmpty() ? GetCurrentCAValueFromCustomAttrs() : id;
  CIniFileHandle* ini = NoteIni();
  const CString file = NoteMarkerFile(FALSE);
  if (!ini || file.IsEmpty() || noteId.IsEmpty()) return -1;
  const CString value = ini->GetIniString(file, NoteSection(noteId), u"ColorIndex");
  if (value.IsEmpty() || value == u"NONE") return -1;
  return _wtoi(value);
}

CString CCorvaneView::GetLinksFromNoteMarkerIniFile() {
  CIniFileHandle* ini = NoteIni();
  const CString file = NoteMarkerFile(FALSE);
  const CString id = GetCurrentCAValueFromCustomAttrs();
  if (!ini || file.IsEmpty() || id.IsEmpty()) return CString();
  return ini->GetIniString(file, NoteSection(id), u"Links");
}

std::vector<CString> CCorvaneView::GetLinksArrFromNoteMarkerIniFile() {
  return notetext::SplitLinks(GetLinksFromNoteMarkerIniFile());
}

std::vector<CString> CCorvaneView::GetNoteMarkerIniFileSnapshot(const CString& file) {
  std::vector<CString> snapshot;
  CIniFileHandle* ini = NoteIni();
  if (!ini || file.IsEmpty() || !fileutil::FileExists(file)) return snapshot;
  for (const CString& section : ini->GetIniSectionNameList(file)) {
    snapshot.push_back(section);
    for (const CString& key : ini->GetIniSectionKeyList(file, section)) {
      snapshot.push_back(CString::Formatted(u"%s=%s", key, ini->GetIniString(file, section, key)));
    }
  }
  return snapshot;
}

BOOL CCorvaneView::WriteModifiedDateInfo(const CString& file, const CString& section, BOOL createFolders) {
  CIniFileHandle* ini = NoteIni();
  const QDateTime now = QDateTime::currentDateTime();
  if (!ini || !now.isValid()) return FALSE;
  CMtxHandle::Lock lock = LockNoteMarkers();
  if (!lock.Obtained()) return FALSE;
  const CString key = ini->IniKeyExists(file, section, u"Created", FALSE) ? u"Modified" : u"Created";
  return ini->WriteIniString(section, key, StampText(now), file, createFolders);
}

BOOL CCorvaneView::WriteKeyValueToAppropriateSection(const CString& file, const CString& section, const CString& key,
                                                     const CString& value, BOOL stampDate) {
  CIniFileHandle* ini = NoteIni();
  if (!ini) return FALSE;
  BOOL written = FALSE;
  {
    CMtxHandle::Lock lock = LockNoteMarkers();
    if (!lock.Obtained()) return FALSE;
    written = ini->WriteIniString(section, key, value, file, FALSE);
  }
  if (written && stampDate) WriteModifiedDateInfo(file, section, FALSE);
  return written;
}

BOOL CCorvaneView::WriteNoteKeys(const CString& id, const std::function<std::vector<NoteKey>(CIniFileHandle&,
                                                                                             const CString&)>& keys,
                                 const char16_t* caller) {
  CIniFileHandle* ini = NoteIni();
  const CString file = NoteMarkerFile(FALSE);
  if (!ini || file.IsEmpty() || id.IsEmpty() || !AfxGetMainWnd()) return FALSE;
  const CString section = NoteSection(id);
  BOOL written = FALSE;
  {
    // What is written depends on what the file holds now: read and write under one hold, and write
    // nothing when another instance keeps the file.
    CMtxHandle::Lock lock = LockNoteMarkers();
    if (!lock.Obtained()) {
      ReportNoteFileNotLocked(caller, u"The change to the note was not saved.");
      return FALSE;
    }
    RemoveInterruptedNotes(file);
    const std::vector<NoteKey> values = keys(*ini, file);
    if (values.empty()) return FALSE;
    for (const NoteKey& key : values) {
      written = ini->WriteIniString(section, key.first, key.second, file, FALSE);
      if (!written) break;
    }
  }
  if (!written) return FALSE;
  WriteModifiedDateInfo(file, section, FALSE);
  SendTheNoteMarkerUpdate();
  return TRUE;
}

BOOL CCorvaneView::WriteTextChangedInfo(const CString& id, const CString& text, int& changed) {
  changed = 0;
  return WriteNoteKeys(
      id,
      [&](CIniFileHandle& ini, const CString& file) {
        const CString stored = ini.GetIniString(file, NoteSection(id), u"Text");
        if (stored == text) return std::vector<NoteKey>();
        changed = 1;
        return std::vector<NoteKey>{{u"Text", text}};
      },
      u"WriteTextChangedInfo");
}

BOOL CCorvaneView::WriteColoringNoteMarkerInfo(const CString& id, short colorIndex) {
  return WriteNoteKeys(
      id,
      [&](CIniFileHandle&, const CString&) {
        return std::vector<NoteKey>{{u"ColorIndex", CString::Formatted(u"%d", static_cast<int>(colorIndex))}};
      },
      u"WriteColoringNoteMarkerInfo");
}

namespace {

std::vector<std::pair<CString, CString>> Corners(LONG llx, LONG lly, LONG urx, LONG ury) {
  return {{u"ll_x", CString::Formatted(u"%ld", llx)},
          {u"ll_y", CString::Formatted(u"%ld", lly)},
          {u"ur_x", CString::Formatted(u"%ld", urx)},
          {u"ur_y", CString::Formatted(u"%ld", ury)}};
}

}  // namespace

BOOL CCorvaneView::WriteMovingNoteMarkerInfo(const CString& id, LONG llx, LONG lly, LONG urx, LONG ury) {
  return WriteNoteKeys(
      id, [&](CIniFileHandle&, const CString&) { return Corners(llx, lly, urx, ury); }, u"WriteMovingNoteMarkerInfo");
}

BOOL CCorvaneView::WriteResizingNoteMarkerInfo(const CString& id, double xScale, double yScale, LONG llx, LONG lly,
                                               LONG urx, LONG ury) {
  return WriteNoteKeys(
      id,
      [&](CIniFileHandle&, const CString&) {
        std::vector<NoteKey> keys{{u"XScaleFactor", CString::Formatted(u"%f", xScale)},
                                  {u"YScaleFactor", CString::Formatted(u"%f", yScale)}};
        for (const NoteKey& corner : Corners(llx, lly, urx, ury)) keys.push_back(corner);
        return keys;
      },
      u"WriteResizingNoteMarkerInfo");
}

BOOL CCorvaneView::AddNewLinkToNoteMarkerIniFile(const CString& link) {
  return WriteNoteKeys(
      GetCurrentCAValueFromCustomAttrs(),
      [&](CIniFileHandle& ini, const CString& file) {
        const CString section = NoteSection(GetCurrentCAValueFromCustomAttrs());
        const CString links = ini.GetIniString(file, section, u"Links");
        return std::vector<NoteKey>{{u"Links", links + notetext::JoinLines({link})}};
      },
      u"AddNewLinkToNoteMarkerIniFile");
}

BOOL CCorvaneView::RemoveLinkFromNoteMarkerIniFile(const CString& link) {
  const CString id = GetCurrentCAValueFromCustomAttrs();
  return WriteNoteKeys(
      id,
      [&](CIniFileHandle& ini, const CString& file) {
        const CString section = NoteSection(id);
        if (!ini.IniKeyExists(file, section, u"Links", FALSE)) return std::vector<NoteKey>();
        const CString stored = ini.GetIniString(file, section, u"Links");
        std::vector<CString> links = notetext::SplitLinks(stored);
        // Text after the last escape is no link, but it is the note's and stays as it is.
        const CString rest = stored.Mid(notetext::JoinLines(links).GetLength());
        for (auto it = links.begin(); it != links.end(); ++it) {
          if (*it != link) continue;
          links.erase(it);
          return std::vector<NoteKey>{{u"Links", notetext::JoinLines(links) + rest}};
        }
        return std::vector<NoteKey>();
      },
      u"RemoveLinkFromNoteMarkerIniFile");
}

BOOL CCorvaneView::DeleteAppropriateSection(const CString& section, const CString& file) {
  CIniFileHandle* ini = NoteIni();
  const CString noteFile = file.IsEmpty() ? NoteMarkerFile(FALSE) : file;
  if (!ini || noteFile.IsEmpty() || !fileutil::FileExists(noteFile)) return FALSE;
  CMtxHandle::Lock lock = LockNoteMarkers();
  if (!lock.Obtained()) {
    ReportNoteFileNotLocked(u"DeleteAppropriateSection", u"The note was not removed from the stored notes.");
    return FALSE;
  }
  RemoveInterruptedNotes(noteFile);
  if (!ini->IniSectionExists(noteFile, section, FALSE)) return FALSE;
  return ini->DeleteIniSection(noteFile, section);
}

void CCorvaneView::SendTheNoteMarkerUpdate() {
  CCorvaneApp* app = App();
  CDVPlayer* player = Player();
  if (!AfxGetMainWnd() || !app || !app->IsUserLoggedIn() || !app->GetInstanceHandler() || !player) return;
  const CString file = NoteMarkerFile(FALSE);
  if (file.IsEmpty()) return;
  {
    CMtxHandle::Lock lock = LockNoteMarkers();
    if (!lock.Obtained()) {
      TRACE(u"CCorvaneView::SendTheNoteMarkerUpdate, CheckNoteMarkerIniFileWriteUnLocked FAILED!\n");
      return;
    }
    // Our own change must not come back as a foreign one.
    m_noteMarkerSnapshot = GetNoteMarkerIniFileSnapshot(file);
  }
  const std::vector<CString> texts{CString::Formatted(u"%ld", CCorvaneApp::GetInstanceId() - 1),
                                   player->GetViewFile()};
  try {
    CInstanceNoticeDriver(app->GetInstanceHandler()).PublishNotice(u"NoteMarkersChanged", texts);
  } catch (const COleException& e) {
    TRACE(u"CCorvaneView::SendTheNoteMarkerUpdate FAILED with hr=%ld\n", static_cast<long>(e.m_sc));
  }
  app->DoTheFileShadowingForNoteMarkerIniFile(file, TRUE);
}

CString CCorvaneView::NewNoteId(const CString& file) {
  const QDateTime now = QDateTime::currentDateTime();
  if (!now.isValid()) return CString();
  // "%Y%m%d%H%M%S%b%a%w%W" with the C locale's names, whatever the user's locale.
  static const std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const std::array<const char*, 7> days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  const QDate date = now.date();
  const int weekday = date.dayOfWeek() % 7;  // Sunday 0
  const int yearDay = date.dayOfYear() - 1;
  const int mondayWeek = (yearDay + 7 - (weekday + 6) % 7) / 7;
  const CString base = CString(now.toString(QStringLiteral("yyyyMMddHHmmss"))) +
                       CString::Formatted(u"%s%s%d%02d", CString(months[date.month() - 1]), CString(days[weekday]),
                                          weekday, mondayWeek);
  // Two notes made within one second would share a section: the later one gets a suffix.
  CIniFileHandle* ini = NoteIni();
  CString id = base;
  for (int n = 2; ini && !file.IsEmpty() && ini->IniSectionExists(file, NoteSection(id), FALSE); ++n) {
    id = CString::Formatted(u"%s_%d", base, n);
  }
  return id;
}
