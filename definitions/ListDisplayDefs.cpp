/*
 * Keeps the per-list definitions as sections of three settings files: application, user and
 * localization. A request first has its empty macro or arguments filled in from the shown view by
 * Complete, then GenerateListSectionName turns the pair into a section name, and a short-lived
 * CDefinitionFile reads, writes or deletes keys there. Because readers and writers build the name
 * the same way, they meet in the same section. The view state comes from the application object,
 * the file names and INI access from the layout owner, which must be set before a file can be
 * reached.
 */
#include "definitions/ListDisplayDefs.h"

#include "services/AppServices.h"
#include "definitions/DefinitionAccess.h"
#include "definitions/DefinitionFile.h"
#include "definitions/GenericDisplay.h"
#include "foundation/CommonUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "foundation/FilePathGen.h"
#include "foundation/LayoutAccess.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/FileApi.h"
#include "platform/ui/UiDefs.h"

namespace {

const CString kPrefix(u"LISTVIEW__");
const CString kDisplay(u"Display");
const CString kDisplayArgs(u"DisplayArgs");
const CString kViewName(u"ViewName");
const CString kAuthGroup(u"AuthGroup");
const CString kAuthLevel(u"AuthLevel");
const CString kInUse(u"InUse");
const CString kDefaultTitle(u"*.*");

constexpr UINT kIdsRemoveListDefinition = 423;

// Per list slot: the dispatch id of the control's "display arguments" method and the "No Preconfiguration"
// text of the slot (0: none).
struct ListSlot {
  int slot;
  DISPID dispid;
  UINT emptyText;
};
// Slot 1 has no text here because its text depends on the alarm list template;
// GetCurrentDisplayArgs chooses it. A slot that is missing from the table, such as 7 or a custom
// slot, has no arguments to ask for.
const ListSlot kListSlots[] = {{1, 26, 0}, {2, 27, 33207}, {3, 26, 33209}, {4, 30, 33010}, {5, 27, 33208}, {6, 20, 33210}};

const ListSlot* FindListSlot(int slot) {
  for (const ListSlot& entry : kListSlots) {
    if (entry.slot == slot) return &entry;
  }
  return nullptr;
}

// The preconfiguration name the control reports (its second string out-argument); empty on failure.
CString ControlPreconfiguration(IDispatch* control, DISPID dispid) {
  if (!control) return CString();
  BSTR first = nullptr;
  BSTR second = nullptr;
  CString name;
  try {
    // FALSE means the driver does not release the interface when it goes out of scope; the pointer
    // is only borrowed for this call.
    COleDispatchDriver(control, FALSE)
        .InvokeHelper(dispid, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PBSTR VTS_PBSTR, &first, &second);
    // The text has to be copied before the strings are freed below.
    name = CString(second);
  } catch (const COleException&) {
    name.Empty();
  }
  // Both out-strings belong to the caller. SysFreeString accepts null, so a string the control did
  // not set needs no check.
  SysFreeString(first);
  SysFreeString(second);
  return name;
}

}  // namespace

CListDisplayDefs::~CListDisplayDefs() { m_layoutHandling = nullptr; }

CIniFileHandle* CListDisplayDefs::Ini() const {
  return m_layoutHandling ? m_layoutHandling->GetIniFileHandle() : nullptr;
}

// "TRENDS" with the arguments "Day" gives "LISTVIEW__TRENDS_Day", and without arguments
// "LISTVIEW__TRENDS". Changing this format would cut off the definitions already stored.
CString CListDisplayDefs::GenerateListSectionName(const CString& macro, const CString& arguments) {
  if (macro.IsEmpty()) return CString();
  CString section = kPrefix + macro;
  if (!arguments.IsEmpty()) section += u"_" + arguments;
  return section;
}

// ---------------------------------------------------------------------------------------------------------
// Current display

CString CListDisplayDefs::GetCurrentDisplay(BOOL realName) {
  CAppServices* app = GetAppServices();
  if (!app) return CString();
  CString macro;
  // Without realName the variants of a list share one macro. Complete relies on this: both alarm
  // list templates, and both trend or report modes, lead to the same macro in the section name.
  // With realName an alarm list template other than 1000 and 1001 leaves the macro empty, and the
  // result is empty too.
  switch (app->m_viewKind) {
    case 0: macro = u"PROCESS_GRAPHICS"; break;
    case 1:
      if (!realName) {
        macro = u"ALARMLIST";
      } else if (app->m_alarmListTemplate == 1000) {
        macro = u"ALARMLIST_TEMP1";
      } else if (app->m_alarmListTemplate == 1001) {
        macro = u"ALARMLIST_TEMP2";
      }
      break;
    case 2: macro = u"EVENTLIST"; break;
    case 3: macro = u"BLOCKINGLIST"; break;
    case 4: macro = !realName ? u"TRENDS" : app->m_trendMode == 1 ? u"TRENDS_TABULAR" : u"TRENDS_GRAPHICAL"; break;
    case 5: macro = !realName ? u"REPORTS" : app->m_reportMode == 1 ? u"REPORTS_TABULAR" : u"REPORTS_GRAPHICAL"; break;
    case 6: macro = u"UALLIST"; break;
    case 7: macro = u"SIGNALLIST"; break;
    default:
      if (app->m_viewKind >= CGenericDisplay::kFirstCustomSlot) {
        // The slot number is reduced by 7 for the macro, so view slot 9 becomes "CUSTOM_2".
        macro = CGenericDisplay::GetCustomDisplayMacro(app->m_viewKind, TRUE);
      }
      break;
  }
  if (realName && !macro.IsEmpty()) return CCommonUtils::MapMacroToRealName(macro, FALSE);
  return macro;
}

CString CListDisplayDefs::GetCurrentDisplayArgs(int& templateOrMode, int viewSlot, BOOL fillEmpty) {
  // Set before the first return, so the caller gets -1 on failure and for slots that have neither
  // template nor mode.
  templateOrMode = -1;
  CAppServices* app = GetAppServices();
  if (!app || !IsUserLoggedIn()) return CString();
  const int slot = viewSlot == -1 ? app->m_viewKind : viewSlot;
  // Slot 0 is not in the table: its arguments are the name of the loaded display, and fillEmpty
  // has no effect on it.
  if (slot == 0) return app->GetLoadedDisplayName();
  const ListSlot* entry = FindListSlot(slot);
  if (!entry) return CString();
  if (slot == 1) templateOrMode = app->m_alarmListTemplate;
  if (slot == 4) templateOrMode = app->m_trendMode;
  if (slot == 5) templateOrMode = app->m_reportMode;
  UINT emptyText = entry->emptyText;
  // A template other than 1000 and 1001 leaves no text to fill in, so an empty name then stays
  // empty even with fillEmpty.
  if (slot == 1) emptyText = templateOrMode == 1000 ? 33205 : templateOrMode == 1001 ? 33206 : 0;
  const CString name = ControlPreconfiguration(app->GetViewControl(slot), entry->dispid);
  const CString noPreconfiguration = emptyText ? CNLSResourceLoader::LoadLocalizedString(emptyText) : CString();
  if (slot == 4 || slot == 5) {
    // A control that reports "No Preconfiguration" itself has none: definitions never go under that text.
    const bool none = name.IsEmpty() || name.CompareNoCase(noPreconfiguration) == 0;
    if (!none) return name;
    // With fillEmpty a text reported by the control is kept in its own spelling, and the loaded
    // text only replaces an empty name. Without fillEmpty both cases give an empty string.
    return fillEmpty ? (name.IsEmpty() ? noPreconfiguration : name) : CString();
  }
  // The other slots return a reported name unchanged, without comparing it with the "No
  // Preconfiguration" text.
  return name.IsEmpty() && fillEmpty ? noPreconfiguration : name;
}

// The two values are completed independently. An empty macro is taken from the current view
// whatever viewSlot says, so a caller that means another slot has to pass the macro itself. The
// arguments are asked for without fillEmpty, which keeps the localized placeholder text out of
// section names; if they stay empty, the section name simply has no suffix.
void CListDisplayDefs::Complete(CString& macro, CString& arguments, int viewSlot) {
  if (macro.IsEmpty()) macro = GetCurrentDisplay(FALSE);
  if (arguments.IsEmpty()) {
    int templateOrMode = -1;
    arguments = GetCurrentDisplayArgs(templateOrMode, viewSlot, FALSE);
  }
}

// ---------------------------------------------------------------------------------------------------------
// Files

CString CListDisplayDefs::AppFile() {
  return m_layoutHandling ? m_layoutHandling->GetFilePathGen().GetGlobalIniFileName() : CString();
}

CString CListDisplayDefs::UserFile() {
  return m_layoutHandling ? m_layoutHandling->GetFilePathGen().GetIniFileFullPathFileName() : CString();
}

CString CListDisplayDefs::LocalizeFile() {
  return m_layoutHandling ? m_layoutHandling->GetFilePathGen().GetListDisplayLocalizeDefsIniFileFullPathName()
                          : CString();
}

// ---------------------------------------------------------------------------------------------------------
// Reads

BOOL CListDisplayDefs::ReadDefinition(const CString& file, CString& viewName, CString& group, CString& level,
                                      CString macro, CString arguments, int viewSlot) {
  // Macro and arguments are by-value parameters, so completing them here does not change the
  // caller's strings.
  Complete(macro, arguments, viewSlot);
  const CDefinitionFile definition(Ini(), file, GenerateListSectionName(macro, arguments));
  // Only these three keys count as a definition. A section that holds nothing but "Display",
  // "DisplayArgs" or "InUse" gives FALSE.
  return definition.Read({{kViewName, &viewName}, {kAuthGroup, &group}, {kAuthLevel, &level}}) > 0;
}

BOOL CListDisplayDefs::GetAppSpecificListDisplayDefs(CString& viewName, CString& group, CString& level,
                                                     const CString& macro, const CString& arguments, int viewSlot) {
  return ReadDefinition(AppFile(), viewName, group, level, macro, arguments, viewSlot);
}

BOOL CListDisplayDefs::GetUserSpecificListDisplayDefs(CString& viewName, CString& group, CString& level,
                                                      const CString& macro, const CString& arguments,
                                                      int viewSlot) {
  return ReadDefinition(UserFile(), viewName, group, level, macro, arguments, viewSlot);
}

BOOL CListDisplayDefs::GetCurrentListDisplayDefs(CString& level) {
  CString viewName, group;
  // The empty strings and -1 select the shown display through Complete; the title and group that
  // are read along are dropped.
  return GetAppSpecificListDisplayDefs(viewName, group, level, CString(), CString(), -1);
}

BOOL CListDisplayDefs::GetIniListDisplayUserDefinedDefInUse(const CString& macro, const CString& arguments,
                                                            int viewSlot) {
  CString name(macro), args(arguments);
  Complete(name, args, viewSlot);
  CString inUse;
  CDefinitionFile(Ini(), UserFile(), GenerateListSectionName(name, args)).Read({{kInUse, &inUse}});
  // A missing key leaves inUse empty and therefore counts as switched off.
  return inUse == u"1";
}

BOOL CListDisplayDefs::GetListDisplayLocalizationDefs(CString& defaultTitle, CString& languageTitle,
                                                      const CString& macro, const CString& arguments,
                                                      int viewSlot) {
  // Reading assigns only the keys that exist, so without this an old title of the caller could
  // pass for a stored one.
  defaultTitle.Empty();
  languageTitle.Empty();
  CString name(macro), args(arguments);
  Complete(name, args, viewSlot);
  const CDefinitionFile definition(Ini(), LocalizeFile(), GenerateListSectionName(name, args));
  if (!definition.IsValid()) return FALSE;
  CAppServices* app = GetAppServices();
  const CString language = app ? app->GetCorvaneLang() : CString(u"EN");
  definition.Read({{kDefaultTitle, &defaultTitle}, {language, &languageTitle}});
  // TRUE does not mean that a title was found; callers have to test the two strings, as
  // CheckCurrentListDisplayViewName does.
  return TRUE;
}

CString CListDisplayDefs::CheckCurrentListDisplayViewName(const CString& macro, const CString& arguments,
                                                          int viewSlot) {
  // The slot is derived from the macro so that empty arguments are completed from that list and
  // not from the one on screen. If the lookup leaves the slot at -1, the current slot is used
  // after all.
  if (viewSlot == -1) {
    int slot = -1, subKind = -1;
    CCommonUtils::GetDisplayIndexFromMacro(macro, slot, subKind);
    viewSlot = slot;
  }
  CString userTitle, group, level;
  GetUserSpecificListDisplayDefs(userTitle, group, level, macro, arguments, viewSlot);
  // A stored user title wins only while its switch is on. With the user title "Mine", "InUse" at
  // "0" and a language title "Alarms", the result is "Alarms".
  if (!userTitle.IsEmpty() && GetIniListDisplayUserDefinedDefInUse(macro, arguments, viewSlot)) return userTitle;
  CString defaultTitle, languageTitle;
  if (GetListDisplayLocalizationDefs(defaultTitle, languageTitle, macro, arguments, viewSlot)) {
    if (!languageTitle.IsEmpty()) return languageTitle;
    if (!defaultTitle.IsEmpty()) return defaultTitle;
  }
  // Reached when no localized title exists: a user title that is switched off is still preferred
  // to nothing. The result is empty when there is none either.
  return userTitle;
}

// ---------------------------------------------------------------------------------------------------------
// Decision

BOOL CListDisplayDefs::GetListDisplayCanOpen(CString& group, int& currentLevel, int& requiredLevel,
                                             const CString& macro, const CString& arguments, BOOL appDefinition) {
  CString viewName, level;
  const BOOL found = appDefinition ? GetAppSpecificListDisplayDefs(viewName, group, level, macro, arguments, -1)
                                   : GetUserSpecificListDisplayDefs(viewName, group, level, macro, arguments, -1);
  // A section with only a "ViewName" also counts as found. The decision is then made with an empty
  // level and with whatever the caller had in group, since missing keys leave the outputs alone.
  if (!found) return TRUE;
  return CDefinitionAccess::Evaluate(group, level, currentLevel, requiredLevel);
}

// ---------------------------------------------------------------------------------------------------------
// Writes

BOOL CListDisplayDefs::WriteDefinition(const CString& file, CString macro, CString arguments, int viewSlot,
                                       const std::vector<std::pair<CString, CString>>& tail) {
  Complete(macro, arguments, viewSlot);
  // The macro and arguments are also stored as separate keys, because the section name cannot be
  // split back reliably: arguments may contain an underscore themselves.
  CDefinitionFile::KeyValues values{{kDisplay, macro}, {kDisplayArgs, arguments}};
  values.insert(values.end(), tail.begin(), tail.end());
  return CDefinitionFile(Ini(), file, GenerateListSectionName(macro, arguments)).Write(values, TRUE);
}

BOOL CListDisplayDefs::SaveAppSpecificListDisplayAuthLevel(const CString& group, const CString& level,
                                                           const CString& macro, const CString& arguments,
                                                           int viewSlot) {
  std::vector<std::pair<CString, CString>> tail;
  // An empty group or level is left out of the write instead of being written as an empty value.
  // SaveCurrentListDisplayAuthLevel depends on this, as it passes no group.
  if (!group.IsEmpty()) tail.emplace_back(kAuthGroup, group);
  if (!level.IsEmpty()) tail.emplace_back(kAuthLevel, level);
  return WriteDefinition(AppFile(), macro, arguments, viewSlot, tail);
}

BOOL CListDisplayDefs::SaveCurrentListDisplayAuthLevel(const CString& level) {
  return SaveAppSpecificListDisplayAuthLevel(CString(), level, CString(), CString(), -1);
}

BOOL CListDisplayDefs::SaveUserSpecificListDisplayAuthLevel(const CString& group, const CString& level,
                                                            const CString& macro, const CString& arguments,
                                                            int viewSlot) {
  // Unlike the application variant, this passes both keys on even when they are empty.
  return WriteDefinition(UserFile(), macro, arguments, viewSlot, {{kAuthGroup, group}, {kAuthLevel, level}});
}

BOOL CListDisplayDefs::SaveUserSpecificListDisplayViewName(const CString& viewName, const CString& macro,
                                                           const CString& arguments, int viewSlot) {
  // Saving a title does not switch it on; that takes a separate call of
  // SetIniListDisplayUserDefinedDefInUse with 1.
  return WriteDefinition(UserFile(), macro, arguments, viewSlot, {{kViewName, viewName}});
}

BOOL CListDisplayDefs::SetIniListDisplayUserDefinedDefInUse(int inUse, const CString& macro,
                                                            const CString& arguments, int viewSlot) {
  CString name(macro), args(arguments);
  Complete(name, args, viewSlot);
  const CDefinitionFile definition(Ini(), UserFile(), GenerateListSectionName(name, args));
  // Writes the switch alone, without the "Display" and "DisplayArgs" keys that WriteDefinition
  // adds. The number is stored as it comes, and only 1 reads back as on: 2 would be stored as "2"
  // and count as off.
  return definition.Write({{kInUse, CString::Formatted(u"%d", inUse)}}, TRUE);
}

BOOL CListDisplayDefs::SyncListDisplayLocalizationValuesIniFile(const std::vector<CString>& codes,
                                                                const std::vector<CString>& titles,
                                                                const std::vector<CString>& previousCodes,
                                                                const std::vector<CString>& /*previousTitles*/,
                                                                const CString& macro, const CString& arguments,
                                                                int viewSlot) {
  CString name(macro), args(arguments);
  Complete(name, args, viewSlot);
  // Completed and named exactly as in GetListDisplayLocalizationDefs, so the titles go to the
  // section that is read for display.
  const CDefinitionFile definition(Ini(), LocalizeFile(), GenerateListSectionName(name, args));
  return definition.SyncTitles(codes, titles, previousCodes);
}

// ---------------------------------------------------------------------------------------------------------
// Deletes

BOOL CListDisplayDefs::CommonPartForDeleteListDisplayKey(const CString& file, const CString& macro,
                                                         const CString& arguments, const CString& key,
                                                         BOOL confirm) {
  // Macro and arguments are used as given here. An empty macro does not stand for the current
  // view, so callers run Complete first.
  const CDefinitionFile definition(Ini(), file, GenerateListSectionName(macro, arguments));
  // Tested before the question, so the user is not asked about a key that does not exist.
  if (!definition.SectionExists() || !definition.KeyExists(key)) return FALSE;
  if (confirm && m_layoutHandling) {
    const CString question = CNLSResourceLoader::LoadLocalizedString(kIdsRemoveListDefinition);
    // Any answer other than Yes keeps the key. The caller gets the same FALSE as for a missing key
    // or a failed delete and cannot tell them apart.
    if (m_layoutHandling->ShowMessage(question, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return FALSE;
  }
  return definition.DeleteKey(key);
}

BOOL CListDisplayDefs::DeleteAppSpecificListDisplayKey(const CString& macro, const CString& arguments,
                                                       const CString& key, BOOL confirm, int viewSlot) {
  CString name(macro), args(arguments);
  Complete(name, args, viewSlot);
  return CommonPartForDeleteListDisplayKey(AppFile(), name, args, key, confirm);
}

BOOL CListDisplayDefs::DeleteCurrentListDisplayKey(const CString& key) {
  // Acts on the shown display and asks the user first, unlike DeleteUserSpecificListDisplayKey,
  // which deletes without a question.
  return DeleteAppSpecificListDisplayKey(CString(), CString(), key, TRUE, -1);
}

BOOL CListDisplayDefs::DeleteUserSpecificListDisplayKey(const CString& macro, const CString& arguments,
                                                        const CString& key, int viewSlot) {
  CString name(macro), args(arguments);
  Complete(name, args, viewSlot);
  return CommonPartForDeleteListDisplayKey(UserFile(), name, args, key, FALSE);
}
