// CCommonUtils: display macros, titles, level, mouse-mode and period names.

#include "foundation/CommonUtils.h"

#include "services/AppServices.h"
#include "foundation/NLSResourceLoader.h"

namespace {

// One display macro with the string ids of its long and short title, its view slot and its
// sub-kind. A sub-kind of -1 marks a view that has none.
struct MacroRow {
  const char16_t* macro;
  UINT longId;
  UINT shortId;
  int slot;
  int subKind;
};

// The short titles are shared: both alarm lists use 4034, and the graphical and tabular forms of
// trends and reports share one each. Only the long titles can lead back to a macro. SIGNALLIST has
// no row and is handled apart.
const MacroRow kMacros[] = {
    {u"PROCESS_GRAPHICS", 1016, 3997, 0, -1},  {u"ALARMLIST_TEMP1", 1012, 4034, 1, 1000},
    {u"ALARMLIST_TEMP2", 1013, 4034, 1, 1001}, {u"EVENTLIST", 1010, 4033, 2, -1},
    {u"BLOCKINGLIST", 1011, 4036, 3, -1},      {u"TRENDS_GRAPHICAL", 1014, 4035, 4, 0},
    {u"TRENDS_TABULAR", 1015, 4035, 4, 1},     {u"REPORTS_GRAPHICAL", 1005, 4041, 5, 0},
    {u"REPORTS_TABULAR", 1006, 4041, 5, 1},    {u"UALLIST", 1009, 7526, 6, -1},
};

constexpr UINT kCustomDisplayText = 62032;
constexpr UINT kFirstLevelText = 2534;

// The number after "CUSTOM_", -1 without one.
int CustomNumber(const CString& macro) {
  // The prefix may stand anywhere in the text; the number is read from the seven characters' end
  // onwards, and without digits there it is 0, not -1.
  const int at = macro.Find(u"CUSTOM_");
  return at < 0 ? -1 : _wtoi(macro.Mid(at + 7));
}

}  // namespace

CString CCommonUtils::GetDisplayMacroName(int viewSlot, int subKind) {
  CAppServices* app = GetAppServices();
  // A slot of -1 stands for the current view, and a sub-kind of -1 for the current template or
  // mode. The slot has to be settled first, since it selects which value is read.
  if (viewSlot == -1) viewSlot = app ? app->m_viewKind : -1;
  if (subKind == -1 && app) {
    if (viewSlot == 1) subKind = app->m_alarmListTemplate;
    if (viewSlot == 4) subKind = app->m_trendMode;
    if (viewSlot == 5) subKind = app->m_reportMode;
  }
  // With the template still unknown, the start display of the command line decides; any text but
  // the first template's macro gives the second.
  if (viewSlot == 1 && subKind == -1) {
    const CString start = app ? app->GetCommandLineStartDisplay() : CString();
    return start.CompareNoCase(u"ALARMLIST_TEMP1") == 0 ? CString(u"ALARMLIST_TEMP1") : CString(u"ALARMLIST_TEMP2");
  }
  switch (viewSlot) {
    case 0: return u"PROCESS_GRAPHICS";
    case 1: return subKind == 1000 ? u"ALARMLIST_TEMP1" : u"ALARMLIST_TEMP2";
    case 2: return u"EVENTLIST";
    case 3: return u"BLOCKINGLIST";
    case 4: return subKind != 0 ? u"TRENDS_TABULAR" : u"TRENDS_GRAPHICAL";
    case 5: return subKind != 0 ? u"REPORTS_TABULAR" : u"REPORTS_GRAPHICAL";
    case 6: return u"UALLIST";
    case 7: return u"SIGNALLIST";
    default: break;
  }
  // The slot goes into the name unchanged: slot 9 gives CUSTOM_9, which GetDisplayIndexFromMacro
  // turns back into 9.
  return viewSlot >= 8 ? CString::Formatted(u"CUSTOM_%d", viewSlot) : CString();
}

void CCommonUtils::GetDisplayIndexFromMacro(const CString& macro, int& viewSlot, int& subKind) {
  // Both outputs are reset first, so an unknown macro leaves -1 in each. The comparison with the
  // table respects case.
  viewSlot = -1;
  subKind = -1;
  for (const MacroRow& row : kMacros) {
    if (macro != row.macro) continue;
    viewSlot = row.slot;
    subKind = row.subKind;
    return;
  }
  if (macro == u"SIGNALLIST") {
    viewSlot = 7;
    return;
  }
  viewSlot = CustomNumber(macro);
}

CString CCommonUtils::MapMacroToRealName(const CString& macro, BOOL shortForm) {
  for (const MacroRow& row : kMacros)
    if (macro == row.macro) return CNLSResourceLoader::LoadLocalizedString(shortForm ? row.shortId : row.longId);
  if (macro.Find(u"CUSTOM_") >= 0)
    return CString::Formatted(u"%s %ld", CNLSResourceLoader::LoadLocalizedString(kCustomDisplayText),
                              static_cast<long>(CustomNumber(macro)));
  return macro;
}

CString CCommonUtils::MapRealNameToMacro(const CString& title) {
  // Titles are compared in the current language, so a title stored under another language does not
  // match and may come back unchanged.
  for (const MacroRow& row : kMacros)
    if (title == CNLSResourceLoader::LoadLocalizedString(row.longId)) return row.macro;
  const CString custom = CNLSResourceLoader::LoadLocalizedString(kCustomDisplayText);
  const int at = custom.IsEmpty() ? -1 : title.Find(custom);
  // A title that is no known display is returned as it is, so a macro passed in by mistake
  // survives.
  if (at < 0) return title;
  CString number = title.Mid(at + custom.GetLength());
  number.Trim();
  return CString::Formatted(u"CUSTOM_%ld", static_cast<long>(_wtol(number)));
}

CString CCommonUtils::GetAuthLevelText(int level) {
  if (level < 0 || level > 5) return CString();
  // The six texts have consecutive ids: level 0 is 2534 and level 5 is 2539.
  return CNLSResourceLoader::LoadLocalizedString(kFirstLevelText + static_cast<UINT>(level));
}

int CCommonUtils::GetAuthLevelFromText(const CString& text) {
  for (int level = 0; level <= 5; ++level)
    if (text.CompareNoCase(GetAuthLevelText(level)) == 0) return level;
  return -1;
}

int CCommonUtils::GetMouseModeFromName(const CString& name) {
  const char16_t* names[] = {u"zoom", u"pan", u"select", u"none"};
  // The position in the list makes the mode, 1000 for zoom up to 1003 for none, so the order must
  // not change.
  for (int i = 0; i < 4; ++i)
    if (name.CompareNoCase(names[i]) == 0) return 1000 + i;
  return -1;
}

BOOL CCommonUtils::IsTimePeriodName(const CString& name) {
  for (const char16_t* period : {u"HOUR", u"DAY_15", u"DAY_30", u"DAY_60", u"WEEK", u"MONTH", u"YEAR"})
    if (name == period) return TRUE;
  return FALSE;
}
