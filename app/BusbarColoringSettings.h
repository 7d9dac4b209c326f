#pragma once
// CBusbarColoringSettings: the user's choices for the busbar (network topology) colouring that the signal
// connector draws: the switches, the colouring mode and feeding point, and the order of priority of the six
// voltage-source colours. They live in section "BUSBARCOLORING" of either the application settings file or
// the user's settings file ("Visibility" in the user's file chooses); a user below level 1 in
// "SKY_TOPOLOGY_HANDLING" always works on the application file. Files are read and written under
// "mtxWriteIniFile". The object owns the property sheet that edits it (made on first use, hidden when
// closed, destroyed with the object). UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <array>
#include <memory>
#include <vector>

class CBBPropertySheet;
class CWnd;

class CBusbarColoringSettings {
 public:
  static constexpr int kPriorityCount = 6;
  static constexpr const char16_t* kSection = u"BUSBARCOLORING";
  static constexpr const char16_t* kAuthorizationGroup = u"SKY_TOPOLOGY_HANDLING";

  // The values of one block (live or factory), in the order of the settings file.
  struct Values {
    int enable = 1;
    int loops = 0;
    int topologyOnStatuses = 0;
    int mode = 0;          // 0 one colour, 1 voltage levels, 2 voltage-source colours
    int feedingPoint = 0;  // 0 adjacent segment colour, 1 external colour handling, 2 (old mode 4)
    std::array<int, kPriorityCount> priorities{{4, 2, 256, 512, 1, 8}};
    BYTE visibility = 1;   // 1 the user's file, 0 the application file
    bool operator==(const Values& other) const {
      return enable == other.enable && loops == other.loops && topologyOnStatuses == other.topologyOnStatuses &&
             mode == other.mode && feedingPoint == other.feedingPoint && priorities == other.priorities &&
             visibility == other.visibility;
    }
    bool operator!=(const Values& other) const { return !(*this == other); }
  };

  CBusbarColoringSettings();
  ~CBusbarColoringSettings();
  CBusbarColoringSettings(const CBusbarColoringSettings&) = delete;
  CBusbarColoringSettings& operator=(const CBusbarColoringSettings&) = delete;

  // The language code (upper case, "EN" until set) of the property pages.
  void SetLanguage(const CString& code) { m_language = code; }
  const CString& GetLanguage() const { return m_language; }

  void SetIniFiles(const CString& userFile, const CString& applicationFile);
  // The user's level in "SKY_TOPOLOGY_HANDLING"; an open sheet re-enables its controls.
  void SetAuthorizationLevel(int level);
  int GetAuthorizationLevel() const { return m_level; }
  // TRUE when the stored level is lower than `level`.
  BOOL IsAuthLevelBelow(int level) const { return m_level < level; }
  // The rights test of the sheet and the busbar tools: level 2 for the application file, 1 for the user's.
  BOOL IsBelowForVisibility() const { return IsAuthLevelBelow(m_values.visibility ? 1 : 2); }

  // Reads the chosen file; missing keys are written with their defaults, old modes 3 and 4 are migrated and
  // written back, the priorities are taken only when all six are valid. With probeVisibility an existing
  // user file's "Visibility" (written as "0" when missing) decides the file. FALSE only without a file name.
  BOOL LoadFromIni(BOOL probeVisibility);
  // Writes every value into the chosen file (which must exist), then "Visibility" into the user's file;
  // the result of that last write (FALSE when the user's file name is empty).
  BOOL SaveToIni();
  // Only "Visibility" into the user's file.
  BOOL SaveVisibility();
  // FALSE when unchanged; with a level of at least 1 the values of the newly chosen file are loaded, with
  // level 0 visibility stays 0. TRUE otherwise.
  BOOL SetVisibility(BYTE visibility);
  // The toolbar's switches: stored, saved and shown in an open sheet.
  void SetBusbarColoringEnabled(BOOL enabled);
  void SetLoopIndicationEnabled(BOOL enabled);

  BOOL IsBusbarColoringEnabled() const { return m_values.enable != 0; }
  BOOL IsLoopIndicationEnabled() const { return m_values.loops != 0; }
  BOOL IsTopologyOnStatusesEnabled() const { return m_values.topologyOnStatuses != 0; }
  int GetBusbarColoringMode() const { return m_values.mode; }
  int GetColoringModeFeedingPoint() const { return m_values.feedingPoint; }
  int GetVoltageSourcePriority(int index) const {
    return index >= 0 && index < kPriorityCount ? m_values.priorities[static_cast<size_t>(index)] : 0;
  }
  BYTE GetVisibility() const { return m_values.visibility; }
  const Values& GetValues() const { return m_values; }
  // The sheet's Apply: the edited switches, mode, feeding point and priorities (visibility stays).
  void TakeEditedValues(const Values& edited);
  // Factory defaults over the live values (visibility 1); nothing is saved.
  void RestoreFactoryValues();
  // Every live value, visibility included (the sheet's Cancel); nothing is saved.
  void RestoreValues(const Values& values) { m_values = values; }
  // The file the last load or save chose.
  const CString& GetCurrentFile() const { return m_currentFile; }

  // Whether a value is one of the six voltage-source kinds.
  static BOOL IsValidPriority(int value);
  // The kind's name (string table); empty for any other value.
  static CString GetVoltageSourceName(int value);
  // Appends the names of the six priorities in order; the first with " (Highest Priority)".
  void GetVoltageSourcePriorityTexts(std::vector<CString>& texts) const;
  // The first list entry's suffix: " (" Highest " " Priority ")".
  static CString HighestPrioritySuffix();

  // Loads without probing, refreshes or makes the sheet (parent: the main window) and shows it.
  void ShowPropertySheet(CWnd* parent);
  CBBPropertySheet* GetPropertySheet() const { return m_sheet.get(); }

 private:
  // The file a load or save uses; with a level below 1 visibility becomes 0.
  CString ChooseFile();
  CString ReadOrCreate(const CString& file, const char16_t* key, const CString& defaultText);
  BOOL Write(const CString& file, const char16_t* key, const CString& value);
  void PutSwitchIntoSheet();

  CString m_language = CString(u"EN");
  Values m_values;
  const Values m_factory;
  CString m_userFile;
  CString m_applicationFile;
  CString m_currentFile;
  int m_level = 0;
  struct SheetDeleter {
    void operator()(CBBPropertySheet* sheet) const;
  };
  std::unique_ptr<CBBPropertySheet, SheetDeleter> m_sheet;
};
