// CMainFrame: the toolbar arrangement of each view kind and of full-screen mode, kept per user in the
// settings file: one section per view, one entry per toolbar ("visible,dock line,offset,docking area,
// position 1,position 2"). Saved before a view is left, loaded after one is shown. UI thread only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "definitions/GenericDisplay.h"
#include "services/MtxHandle.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"

#include <algorithm>

namespace {

constexpr LONG kNotGiven = -1001;
constexpr DISPID kBarBands = 131;
constexpr DISPID kDockingArea = 2;
constexpr DISPID kFirstPosition = 9;
constexpr DISPID kSecondPosition = 11;
constexpr DISPID kDockOffset = 18;
constexpr DISPID kDockLine = barctl::kBandProperty41;
constexpr LONG kFloatingArea = 4;

short GetShort(LPDISPATCH object, DISPID id) {
  short value = 0;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_I2, &value, nullptr);
  return value;
}

void SetShort(LPDISPATCH object, DISPID id, short value) {
  COleDispatchDriver(object, FALSE).SetProperty(id, VT_I2, value);
}

// The bands of a collection property, each a new reference in the driver.
std::vector<COleDispatchDriver> Bands(LPDISPATCH owner, DISPID collection) {
  std::vector<COleDispatchDriver> bands;
  COleDispatchDriver items(barprops::GetDispatch(owner, collection), TRUE);
  if (!items.m_lpDispatch) return bands;
  const CBarCollection list(items.m_lpDispatch);
  const LONG count = list.Count();
  for (LONG i = 0; i < count; ++i) {
    if (LPDISPATCH band = list.Item(i)) bands.emplace_back(band, TRUE);
  }
  return bands;
}

}  // namespace

CString CMainFrame::CommonPartForFullScreenModeHandling(BOOL bGlobalDefault) {
  CCorvaneApp* app = App();
  if (!app || !app->m_loginHandler) return CString();
  return ViewConfigFile(bGlobalDefault);
}

CString CMainFrame::ViewConfigFile(BOOL bGlobalDefault) {
  if (bGlobalDefault) return GetFilePathGen().GetGlobalDefaultIniFileFullPathFileName();
  CString folder;
  CCorvaneApp* app = App();
  if (app) app->GetCurrentUserDir(folder);
  if (folder.IsEmpty()) return GetFilePathGen().GetGlobalDefaultIniFileFullPathFileName();
  return folder + u"Corvane.ini";
}

CString CMainFrame::CommonPartForViewInis(BOOL bGlobalDefault) {
  CCorvaneApp* app = App();
  const CString file = ViewConfigFile(bGlobalDefault);
  if (!app) return file + u"|";
  const CString layout = app->GetLayoutName();
  CString section;
  const int view = app->m_currentView;
  switch (view) {
    case -1:
    case 0: section = u"FILEVIEW_TOOLBARS"; break;
    case 1:
      if (app->m_alarmListTemplate == 1000) section = u"ALARM_LIST_TEMP1_TOOLBARS";
      if (app->m_alarmListTemplate == 1001) section = u"ALARM_LIST_TEMP2_TOOLBARS";
      break;
    case 2: section = u"EVENT_LIST_TOOLBARS"; break;
    case 3: section = u"BLOCKING_LIST_TOOLBARS"; break;
    case 4: {
      // Composing the section brings the stored presentation in line with the bar.
      m_toolInitializations.InitTrendsTabularGraphicalMIs();
      CActBarTool& tabular = m_toolInitializations.m_miTTabular;
      const BOOL isTabular = !tabular.IsEmpty() && (tabular.GetChecked() || GetSelectedToolMode(tabular.m_lpDispatch));
      app->m_trendMode = isTabular ? 1 : 0;
      section = isTabular ? u"TRENDS_TABULAR_TOOLBARS" : u"TRENDS_GRAPHICAL_TOOLBARS";
      break;
    }
    case 5: {
      m_toolInitializations.InitMeasReportsTabularGraphicalMIs();
      CActBarTool& tabular = m_toolInitializations.m_miMRTabular;
      const BOOL isTabular = !tabular.IsEmpty() && (tabular.GetChecked() || GetSelectedToolMode(tabular.m_lpDispatch));
      app->m_reportMode = isTabular ? 1 : 0;
      section = isTabular ? u"REPORTS_TABULAR_TOOLBARS" : u"REPORTS_GRAPHICAL_TOOLBARS";
      break;
    }
    // The user activity log and the signal list share this section: a stored format, kept as it is.
    case 6:
    case 7: section = u"Corvane.ini"; break;
    default:
      if (view >= 8) return file + u"|" + CGenericDisplay::GetCustomDisplayMacro(view, TRUE) + layout + u"_TOOLBARS";
      break;
  }
  if (section.IsEmpty()) return file + u"|";
  return file + u"|" + section + layout;
}

void CMainFrame::SplitViewConfigTarget(const CString& target, CString& file, CString& section) {
  const int bar = target.Find(u'|');
  file = bar < 0 ? target : target.Left(bar);
  section = bar < 0 ? CString() : target.Mid(bar + 1);
}

CString CMainFrame::GetToolbarConfigValue(LPDISPATCH band) {
  if (!band) return CString();
  const LONG area = barprops::GetLong(band, kDockingArea);
  const LONG first = area == kFloatingArea ? barprops::GetLong(band, kFirstPosition) : -1;
  const LONG second = area == kFloatingArea ? barprops::GetLong(band, kSecondPosition) : -1;
  return CString::Formatted(u"%d,%ld,%ld,%ld,%ld,%ld", barprops::GetBool(band, barctl::kBandVisible) ? 1 : 0,
                            static_cast<LONG>(GetShort(band, kDockLine)), barprops::GetLong(band, kDockOffset), area,
                            first, second);
}

void CMainFrame::ParseToolbarConfigValue(const CString& text, LONG (&values)[6], BOOL bInit) {
  if (bInit) {
    for (LONG& v : values) v = kNotGiven;
  }
  CString rest = text;
  for (;;) {
    const int comma = rest.Find(u',');
    const CString token = comma < 0 ? rest : rest.Left(comma);
    if (!token.IsEmpty()) {
      // Leading blanks, an optional sign, digits up to the first other character; 0 when there are none.
      const QString s = token.qstr();
      int i = 0;
      while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
      bool negative = false;
      if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
      long long number = 0;
      for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && number < 0x80000000LL; ++i)
        number = number * 10 + (s[i].unicode() - u'0');
      if (number > 0x7FFFFFFFLL) number = 0x7FFFFFFFLL;
      const LONG value = static_cast<LONG>(negative ? -number : number);
      for (LONG& v : values) {
        if (v == kNotGiven) {
          v = value;
          break;
        }
      }
    }
    if (comma < 0 || comma + 1 >= rest.GetLength()) return;
    rest = rest.Mid(comma + 1);
  }
}

BOOL CMainFrame::DoTheViewConfigSavingHelper(LPDISPATCH band, const std::vector<CString>& keys, BOOL bSectionExists,
                                             const CString& file, const CString& section, BOOL* failed) {
  if (!band || barprops::GetLong(band, barctl::kBandType) != barctl::kBandToolbar) return FALSE;
  const CString name = barprops::Text(band, barctl::kBandName);
  const CString value = GetToolbarConfigValue(band);
  CIniFileHandle* ini = GetIniFileHandle();
  if (!ini) return FALSE;
  if (bSectionExists && std::find(keys.begin(), keys.end(), name) != keys.end() &&
      ini->GetIniString(file, section, name, TRUE) == value) {
    return FALSE;
  }
  if (ini->WriteIniString(section, name, value, file, TRUE)) return TRUE;
  *failed = TRUE;
  return FALSE;
}

int CMainFrame::DoTheViewConfigSaving(BOOL bGlobalDefault, BOOL bFullScreen, BOOL bNoShadowing) {
  TRACE(u"CMainFrame::DoTheViewConfigSaving(%d, %d, %d)\n", bGlobalDefault, bFullScreen, bNoShadowing);
  CCorvaneApp* app = App();
  if (!app || app->IsLightMode()) return FALSE;
  const BOOL loggedIn = app->IsUserLoggedIn();
  int result = FALSE;
  // A write that failed is told by the caller's listener (CUnsavedSettings); it is never taken for saved here.
  BOOL failed = FALSE;
  if (!bGlobalDefault && loggedIn) result = m_iniFileHandling.SetViewAppearanceIniVals();
  // A view switched to in full screen shows its own arrangement with full screen's toolbar: it is neither full
  // screen's arrangement nor the view's, and overwrites neither.
  if (bFullScreen && !m_fullScreenArrangementShown) return result;
  CString file, section;
  if (bFullScreen) {
    file = CommonPartForFullScreenModeHandling(bGlobalDefault);
    section = u"FULLSCREEN_TOOLBARS";
    if (file.IsEmpty()) return FALSE;
  } else {
    SplitViewConfigTarget(CommonPartForViewInis(bGlobalDefault), file, section);
  }
  CIniFileHandle* ini = GetIniFileHandle();
  if (!m_actBar.GetSafeHwnd() || !ini || section.IsEmpty()) return result;
  BOOL changed = FALSE;
  {
    // One hold for the whole pass: no other instance writes between the reads and the writes.
    const CMtxHandle::Lock guard = CMtxHandle::LockIniFileWriteOf(GetAppServices());
    const BOOL sectionExists = ini->IniSectionExists(file, section);
    const std::vector<CString> keys = sectionExists ? ini->GetIniSectionKeyList(file, section) : std::vector<CString>();
    try {
      for (COleDispatchDriver& band : Bands(m_actBar.GetControlDispatch(), kBarBands)) {
        if (DoTheViewConfigSavingHelper(band.m_lpDispatch, keys, sectionExists, file, section, &failed)) changed = TRUE;
        for (COleDispatchDriver& child : Bands(band.m_lpDispatch, barctl::kBandChildBands)) {
          if (DoTheViewConfigSavingHelper(child.m_lpDispatch, keys, sectionExists, file, section, &failed)) {
            changed = TRUE;
          }
        }
      }
    } catch (const COleException&) {
      TRACE(u"CMainFrame::DoTheViewConfigSaving, reading the bands FAILED\n");
    }
  }
  // What was written is on the disk and goes to the base system all the same.
  if (!bNoShadowing && changed && loggedIn) {
    app->DoTheFileShadowingForIniFile(file, TRUE);
    result = TRUE;
  }
  return failed ? FALSE : result;
}

void CMainFrame::DoTheViewConfigLoading(BOOL bFullScreen) {
  TRACE(u"CMainFrame::DoTheViewConfigLoading(%d)\n", bFullScreen);
  CCorvaneApp* app = App();
  if (!app) return;
  m_fullScreenArrangementShown = bFullScreen;
  // Without a user's arrangement to read (-light, or nobody logged in) the view shows its default toolbars,
  // so that the window keeps its menus and toolbars at the login.
  if (app->IsLightMode() || !app->IsUserLoggedIn()) {
    if (!bFullScreen) DoViewConfigTheHiding();
    return;
  }
  m_iniFileHandling.GetViewAppearanceIniVals();
  CString file, section;
  if (bFullScreen) {
    file = CommonPartForFullScreenModeHandling(FALSE);
    section = u"FULLSCREEN_TOOLBARS";
    if (file.IsEmpty()) return;
  } else {
    SplitViewConfigTarget(CommonPartForViewInis(FALSE), file, section);
  }
  CIniFileHandle* ini = GetIniFileHandle();
  const bool found = ini && !section.IsEmpty() && PathFileExists(file) && ini->IniSectionExists(file, section);
  if (!found) {
    // Full screen keeps the toolbars as they are when it has no arrangement of its own.
    if (!bFullScreen) DoViewConfigTheHiding();
    return;
  }
  for (const CString& key : ini->GetIniSectionKeyList(file, section)) {
    LONG v[6];
    ParseToolbarConfigValue(ini->GetIniString(file, section, key, TRUE), v, TRUE);
    ToolbarViewConfig record{section, key, file, v[1], v[2], v[3], v[4], v[5]};
    (v[0] == 1 ? m_toolbarsToShow : m_toolbarsToHide).push_back(record);
  }
  DoTheToolbarsVisibilityCheck();
}

void CMainFrame::DoTheToolbarsVisibilityCheck() {
  auto apply = [this](const ToolbarViewConfig& r, BOOL show) {
    COleDispatchDriver band(FindBand(r.toolbar), TRUE);
    if (!band.m_lpDispatch) return;
    try {
      barprops::ShowBand(band.m_lpDispatch, show);
      if (r.dockLine != kNotGiven && GetShort(band.m_lpDispatch, kDockLine) != r.dockLine)
        SetShort(band.m_lpDispatch, kDockLine, static_cast<short>(r.dockLine));
      if (r.dockOffset != kNotGiven && barprops::GetLong(band.m_lpDispatch, kDockOffset) != r.dockOffset)
        barprops::SetLong(band.m_lpDispatch, kDockOffset, r.dockOffset);
      if (r.dockingArea != kNotGiven && barprops::GetLong(band.m_lpDispatch, kDockingArea) != r.dockingArea)
        barprops::SetLong(band.m_lpDispatch, kDockingArea, r.dockingArea);
      if (r.dockingArea == kFloatingArea) {
        if (r.firstPosition != kNotGiven && barprops::GetLong(band.m_lpDispatch, kFirstPosition) != r.firstPosition)
          barprops::SetLong(band.m_lpDispatch, kFirstPosition, r.firstPosition);
        if (r.secondPosition != kNotGiven && barprops::GetLong(band.m_lpDispatch, kSecondPosition) != r.secondPosition)
          barprops::SetLong(band.m_lpDispatch, kSecondPosition, r.secondPosition);
      }
    } catch (const COleException&) {
      // The bar rejects the entry: it goes from the file, unless the file is read-only (then it stays).
      const DWORD attributes = GetFileAttributes(r.file);
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        TRACE(u"CMainFrame::DoTheToolbarsVisibilityCheck, %s kept: the file is read-only\n", r.toolbar);
        return;
      }
      if (CIniFileHandle* ini = GetIniFileHandle()) ini->DeleteIniKey(r.file, r.section, r.toolbar);
    }
  };
  for (const ToolbarViewConfig& r : m_toolbarsToHide) apply(r, FALSE);
  for (const ToolbarViewConfig& r : m_toolbarsToShow) apply(r, TRUE);
  m_toolbarsToHide.clear();
  m_toolbarsToShow.clear();
}
