#pragma once
// CListDisplayDefs: what the workplace stores about each list display (alarm, event, blocking, trend,
// measurement-report, user-activity-log and signal lists, each with a preconfiguration): the application
// definition (group and level required to open it) in the application settings file, each user's own
// title with its in-use switch in the user's settings file, and the localized titles. It also answers which
// display macro is current and which preconfiguration (the "arguments") the shown list has.
//
// A list display is named by a macro ("ALARMLIST", "TRENDS", "CUSTOM_2", ...) and its arguments; an empty
// macro means the current view's, empty arguments the shown preconfiguration of the view slot (-1: the
// current slot). Sections: "LISTVIEW__" + macro [+ "_" + arguments].
//
// Everything is read at every call; nothing is cached. Every file access takes "mtxWriteIniFile" and gives
// it back within the call. Writes report whether they reached the file; a failed write is not handed on
// for shadowing. Not a window; a member of the layout-handling base. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class CIniFileHandle;
class ILayoutAccess;

class CListDisplayDefs {
 public:
  CListDisplayDefs() = default;
  virtual ~CListDisplayDefs();
  CListDisplayDefs(const CListDisplayDefs&) = delete;
  CListDisplayDefs& operator=(const CListDisplayDefs&) = delete;

  void SetLayoutHandling(ILayoutAccess* owner) { m_layoutHandling = owner; }

  // "LISTVIEW__" + macro, then "_" + arguments when they are not empty; empty for an empty macro.
  static CString GenerateListSectionName(const CString& macro, const CString& arguments);

  // The macro of the current view slot; with realName the variant's localized long title.
  CString GetCurrentDisplay(BOOL realName);
  // The preconfiguration of the view slot (-1: current) and its template or mode; empty while nobody is
  // logged in. With fillEmpty an empty name of a list slot becomes the slot's "No Preconfiguration" text.
  CString GetCurrentDisplayArgs(int& templateOrMode, int viewSlot, BOOL fillEmpty);

  // Read "ViewName", "AuthGroup", "AuthLevel"; outputs assigned only for existing keys; TRUE when at least
  // one of them was read.
  BOOL GetAppSpecificListDisplayDefs(CString& viewName, CString& group, CString& level, const CString& macro,
                                     const CString& arguments, int viewSlot);
  BOOL GetUserSpecificListDisplayDefs(CString& viewName, CString& group, CString& level, const CString& macro,
                                      const CString& arguments, int viewSlot);
  BOOL GetCurrentListDisplayDefs(CString& level);
  // TRUE exactly when the user definition's "InUse" is "1".
  BOOL GetIniListDisplayUserDefinedDefInUse(const CString& macro, const CString& arguments, int viewSlot);
  // Empties both outputs, then reads "*.*" and the current language's key. TRUE when file, INI access object
  // and section name are present.
  BOOL GetListDisplayLocalizationDefs(CString& defaultTitle, CString& languageTitle, const CString& macro,
                                      const CString& arguments, int viewSlot);
  // The title to show: the user's title in use, else the language title, else "*.*", else the user's title.
  CString CheckCurrentListDisplayViewName(const CString& macro, const CString& arguments, int viewSlot);

  // Whether the logged-in user may open the list display, by the application (appDefinition) or the user
  // definition. No definition: TRUE, levels untouched. Otherwise the definition decides (CDefinitionAccess):
  // the levels are set, and a user whose level cannot be asked is refused.
  BOOL GetListDisplayCanOpen(CString& group, int& currentLevel, int& requiredLevel, const CString& macro,
                             const CString& arguments, BOOL appDefinition);

  // Writes; FALSE when a write failed or there was nothing to write to.
  BOOL SaveAppSpecificListDisplayAuthLevel(const CString& group, const CString& level, const CString& macro,
                                           const CString& arguments, int viewSlot);
  BOOL SaveCurrentListDisplayAuthLevel(const CString& level);
  BOOL SaveUserSpecificListDisplayAuthLevel(const CString& group, const CString& level, const CString& macro,
                                            const CString& arguments, int viewSlot);
  BOOL SaveUserSpecificListDisplayViewName(const CString& viewName, const CString& macro, const CString& arguments,
                                           int viewSlot);
  BOOL SetIniListDisplayUserDefinedDefInUse(int inUse, const CString& macro, const CString& arguments,
                                            int viewSlot);
  BOOL SyncListDisplayLocalizationValuesIniFile(const std::vector<CString>& codes, const std::vector<CString>& titles,
                                                const std::vector<CString>& previousCodes,
                                                const std::vector<CString>& previousTitles, const CString& macro,
                                                const CString& arguments, int viewSlot);

  // Deletes one key, asking first (string 423) with `confirm`. TRUE when deleted.
  BOOL CommonPartForDeleteListDisplayKey(const CString& file, const CString& macro, const CString& arguments,
                                         const CString& key, BOOL confirm);
  BOOL DeleteAppSpecificListDisplayKey(const CString& macro, const CString& arguments, const CString& key,
                                       BOOL confirm, int viewSlot);
  BOOL DeleteCurrentListDisplayKey(const CString& key);
  BOOL DeleteUserSpecificListDisplayKey(const CString& macro, const CString& arguments, const CString& key,
                                        int viewSlot);

 private:
  // Completes an empty macro and empty arguments as the class comment says.
  void Complete(CString& macro, CString& arguments, int viewSlot);
  CString AppFile();
  CString UserFile();
  CString LocalizeFile();
  BOOL ReadDefinition(const CString& file, CString& viewName, CString& group, CString& level, CString macro,
                      CString arguments, int viewSlot);
  BOOL WriteDefinition(const CString& file, CString macro, CString arguments, int viewSlot,
                       const std::vector<std::pair<CString, CString>>& tail);
  CIniFileHandle* Ini() const;

  ILayoutAccess* m_layoutHandling = nullptr;
};
