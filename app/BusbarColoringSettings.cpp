/*
 * Keeps the busbar colouring settings in memory and in one of two ini files. The authorization
 * level and the visibility value decide which file is used, and ChooseFile settles this anew for
 * each load and save. Loading fills in missing keys with defaults and converts old modes, while
 * saving writes the values back together with the visibility. The toolbar switches save at once
 * and pass their state to the property sheet. The sheet is created here on first use, works on
 * this object's values and is owned by it.
 */
#include "app/BusbarColoringSettings.h"

#include "services/MtxHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/fs/FileApi.h"
#include "platform/profile/Profile.h"
#include "platform/trace/Trace.h"
#include "services/AppServices.h"
#include "app/BBPropertySheet.h"

namespace {

constexpr const char16_t* kEnableKey = u"EnableBusbarColoring";
constexpr const char16_t* kLoopsKey = u"EnableLoopIndication";
constexpr const char16_t* kStatusesKey = u"EnableTopologyOnStatuses";
constexpr const char16_t* kModeKey = u"BusbarColoringMode";
constexpr const char16_t* kFeedingPointKey = u"ColoringModeFeedingPoint";
// A number from 1 to 6 is appended, so the keys run from VoltageSourceColorPriority1, the highest,
// to VoltageSourceColorPriority6.
constexpr const char16_t* kPriorityKey = u"VoltageSourceColorPriority";
constexpr const char16_t* kVisibilityKey = u"Visibility";
// Values are read with a buffer of ten characters.
constexpr DWORD kValueBuffer = 10;

struct SourceKind {
  int value;
  UINT text;
};
// Serves both as the list of valid priority values and as the source of their names; a kind
// missing here is refused by LoadFromIni and has an empty name.
constexpr SourceKind kSourceKinds[] = {
    {1, 62404}, {2, 62405}, {4, 62406}, {8, 62439}, {256, 62403}, {512, 62407},
};

CString Switch(int value) { return value ? CString(u"1") : CString(u"0"); }
CString Number(int value) { return CString::Formatted(u"%d", value); }
// Text that is not a number gives 0.
int ToInt(const CString& text) { return _wtoi(text); }
BOOL Exists(const CString& file) { return !file.IsEmpty() && PathFileExists(file); }

}  // namespace

void CBusbarColoringSettings::SheetDeleter::operator()(CBBPropertySheet* sheet) const {
  // The window goes first, while the sheet is still a whole object and its own handlers can run;
  // the destructor then finds no window left.
  if (sheet && sheet->GetSafeHwnd()) sheet->DestroyWindow();
  delete sheet;
}

CBusbarColoringSettings::CBusbarColoringSettings() = default;
CBusbarColoringSettings::~CBusbarColoringSettings() = default;

void CBusbarColoringSettings::SetIniFiles(const CString& userFile, const CString& applicationFile) {
  m_userFile = userFile;
  m_applicationFile = applicationFile;
}

void CBusbarColoringSettings::SetAuthorizationLevel(int level) {
  m_level = level;
  // Only the enabling of the controls follows the new level here; the files are not read again.
  if (m_sheet && m_sheet->GetSafeHwnd()) m_sheet->RefreshControlStates();
}

CString CBusbarColoringSettings::ChooseFile() {
  if (m_level < 1) {
    // Has a lasting effect: below level 1 the choice itself is reset, not just passed over for
    // this call.
    m_values.visibility = 0;
    return m_applicationFile;
  }
  return m_values.visibility ? m_userFile : m_applicationFile;
}

CString CBusbarColoringSettings::ReadOrCreate(const CString& file, const char16_t* key, const CString& defaultText) {
  char16_t buffer[kValueBuffer] = {};
  const DWORD read = GetPrivateProfileString(kSection, key, u"", buffer, kValueBuffer, file);
  // Zero characters means that the key is missing or empty. In both cases the default is written,
  // so loading completes the file, and the default is returned whether or not that write succeeds.
  if (read > 0) return CString(buffer);
  Write(file, key, defaultText);
  return defaultText;
}

BOOL CBusbarColoringSettings::Write(const CString& file, const char16_t* key, const CString& value) {
  if (file.IsEmpty()) return FALSE;
  // Other instances write the same files: every write goes under the settings mutex.
  const CMtxHandle::Lock lock = CMtxHandle::LockIniFileWriteOf(GetAppServices());
  const BOOL written = WritePrivateProfileString(kSection, key, value, file);
  if (!written) TRACE(u"CBusbarColoringSettings, writing %s into %s FAILED\n", CString(key), file);
  return written;
}

BOOL CBusbarColoringSettings::LoadFromIni(BOOL probeVisibility) {
  TRACE(u"CBusbarColoringSettings::LoadFromIni(%d)\n", probeVisibility);
  // The visibility has to be known first, as it decides where the other values come from. The
  // existence test keeps a mere probe from creating the user file.
  if (m_level >= 1 && probeVisibility && Exists(m_userFile)) {
    m_values.visibility = ToInt(ReadOrCreate(m_userFile, kVisibilityKey, u"0")) != 0 ? 1 : 0;
  }
  m_currentFile = ChooseFile();
  if (m_currentFile.IsEmpty()) return FALSE;
  const CString& file = m_currentFile;
  m_values.enable = ToInt(ReadOrCreate(file, kEnableKey, u"1"));
  m_values.loops = ToInt(ReadOrCreate(file, kLoopsKey, u"0"));
  m_values.topologyOnStatuses = ToInt(ReadOrCreate(file, kStatusesKey, u"0"));
  m_values.mode = ToInt(ReadOrCreate(file, kModeKey, u"0"));
  m_values.feedingPoint = ToInt(ReadOrCreate(file, kFeedingPointKey, u"0"));
  // Modes of older versions: voltage source with external colours, one colour with sources of their own.
  if (m_values.mode < 0 || m_values.mode > 2) {
    if (m_values.mode == 3) {
      m_values.mode = 2;
      m_values.feedingPoint = 1;
      Write(file, kModeKey, u"2");
      Write(file, kFeedingPointKey, u"1");
    } else if (m_values.mode == 4) {
      m_values.mode = 0;
      m_values.feedingPoint = 2;
      Write(file, kModeKey, u"0");
      Write(file, kFeedingPointKey, u"2");
    } else {
      m_values.mode = 0;
      Write(file, kModeKey, u"0");
    }
  }
  // Corrected in memory only; the file keeps its value until the next save.
  if (m_values.feedingPoint < 0 || m_values.feedingPoint > 2) m_values.feedingPoint = 0;
  std::array<int, kPriorityCount> read{};
  BOOL valid = TRUE;
  for (int i = 0; i < kPriorityCount; ++i) {
    const CString key = CString::Formatted(u"%s%d", CString(kPriorityKey), i + 1);
    read[static_cast<size_t>(i)] =
        ToInt(ReadOrCreate(file, key, Number(m_values.priorities[static_cast<size_t>(i)])));
    valid = valid && IsValidPriority(read[static_cast<size_t>(i)]);
  }
  // The order is taken whole or not at all: with 4, 2, 256, 512, 1, 3 the unknown 3 makes the
  // previous six stay.
  if (valid) m_values.priorities = read;
  return TRUE;
}

BOOL CBusbarColoringSettings::SaveToIni() {
  TRACE(u"CBusbarColoringSettings::SaveToIni()\n");
  m_currentFile = ChooseFile();
  const CString& file = m_currentFile;
  // The file must already be there: saving does not create it, whereas loading does through
  // ReadOrCreate.
  if (!Exists(file)) return FALSE;
  Write(file, kEnableKey, Switch(m_values.enable));
  Write(file, kLoopsKey, Switch(m_values.loops));
  Write(file, kStatusesKey, Switch(m_values.topologyOnStatuses));
  Write(file, kModeKey, Number(m_values.mode));
  Write(file, kFeedingPointKey, Number(m_values.feedingPoint));
  for (int i = 0; i < kPriorityCount; ++i) {
    Write(file, CString::Formatted(u"%s%d", CString(kPriorityKey), i + 1),
          Number(m_values.priorities[static_cast<size_t>(i)]));
  }
  return SaveVisibility();
}

BOOL CBusbarColoringSettings::SaveVisibility() {
  if (m_userFile.IsEmpty()) return FALSE;
  // Goes to the user file even when the application file is in use, because LoadFromIni looks for
  // it there.
  return Write(m_userFile, kVisibilityKey, Switch(m_values.visibility));
}

BOOL CBusbarColoringSettings::SetVisibility(BYTE visibility) {
  if (visibility == m_values.visibility) return FALSE;
  if (m_level >= 1) {
    m_values.visibility = visibility;
    // Called without the probe, which would replace the new choice with the one stored in the user
    // file.
    LoadFromIni(FALSE);
  } else {
    m_values.visibility = 0;
  }
  // TRUE is returned below level 1 too, so the sheet reloads and shows the application file again.
  return TRUE;
}

void CBusbarColoringSettings::SetBusbarColoringEnabled(BOOL enabled) {
  m_values.enable = enabled ? 1 : 0;
  SaveToIni();
  PutSwitchIntoSheet();
}

void CBusbarColoringSettings::SetLoopIndicationEnabled(BOOL enabled) {
  m_values.loops = enabled ? 1 : 0;
  SaveToIni();
  PutSwitchIntoSheet();
}

void CBusbarColoringSettings::PutSwitchIntoSheet() {
  // A hidden sheet is updated as well, since it keeps its window and is shown again later.
  if (m_sheet && m_sheet->GetSafeHwnd()) m_sheet->TakeSwitches(m_values.enable, m_values.loops);
}

void CBusbarColoringSettings::TakeEditedValues(const Values& edited) {
  const BYTE visibility = m_values.visibility;
  m_values = edited;
  // The file choice is kept out of the edits: it changes through SetVisibility, which also loads
  // the matching file.
  m_values.visibility = visibility;
}

// Replaces the values in memory; nothing is written until a save.
void CBusbarColoringSettings::RestoreFactoryValues() { m_values = m_factory; }

BOOL CBusbarColoringSettings::IsValidPriority(int value) {
  for (const SourceKind& kind : kSourceKinds) {
    if (kind.value == value) return TRUE;
  }
  return FALSE;
}

CString CBusbarColoringSettings::GetVoltageSourceName(int value) {
  for (const SourceKind& kind : kSourceKinds) {
    if (kind.value == value) return CNLSResourceLoader::LoadLocalizedString(kind.text);
  }
  return CString();
}

CString CBusbarColoringSettings::HighestPrioritySuffix() {
  return CString(u" (") + CNLSResourceLoader::LoadLocalizedString(62433) + u" " +
         CNLSResourceLoader::LoadLocalizedString(62432) + u")";
}

void CBusbarColoringSettings::GetVoltageSourcePriorityTexts(std::vector<CString>& texts) const {
  for (int i = 0; i < kPriorityCount; ++i) {
    CString text = GetVoltageSourceName(m_values.priorities[static_cast<size_t>(i)]);
    if (i == 0) text += HighestPrioritySuffix();
    // Appends to the vector without clearing it, so the caller passes an empty one to get just the
    // six texts.
    texts.push_back(text);
  }
}

void CBusbarColoringSettings::ShowPropertySheet(CWnd* parent) {
  TRACE(u"CBusbarColoringSettings::ShowPropertySheet()\n");
  // Reads the file again so that changes made by other instances show up. It must come before the
  // sheet is loaded or built, as both take their values from here.
  LoadFromIni(FALSE);
  if (m_sheet && m_sheet->GetSafeHwnd()) {
    m_sheet->LoadPagesFromSettings(TRUE);
  } else {
    m_sheet.reset(new CBBPropertySheet(*this, parent));
  }
  // Without a window, after a failed creation, nothing is shown and the next call tries again.
  if (m_sheet->GetSafeHwnd()) m_sheet->ShowWindow(SW_SHOW);
}
