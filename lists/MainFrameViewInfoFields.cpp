// CMainFrame: what the current view shows, in two groups of bar tools. The name field (tool 35607 of
// "tbViewInfo") carries the display's or the list view's name with its preconfiguration; the four fields of
// the status bar (61004 to 61007) carry the filter state, the updating or frozen mode, the alarm counts or
// the event scroll order. Field colours live in the bar, addressed by the tool's id.

#include "frame/MainFrame.h"

#include "services/AppServices.h"
#include "commandbar/BarProps.h"
#include "definitions/GenericDisplay.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleDispatchException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "protocol/BarIds.h"

namespace {

constexpr UINT kCustomDisplayText = 62032;
constexpr UINT kAlarmTemplate1Text = 62117;
constexpr UINT kAlarmTemplate2Text = 62118;
constexpr UINT kEventText = 62119;
constexpr UINT kBlockingText = 62120;
constexpr UINT kTrendsText = 62121;
constexpr UINT kReportsText = 62122;
constexpr UINT kProcessDisplayText = 62123;
constexpr UINT kSignalsText = 62126;
constexpr UINT kUalText = 62127;
constexpr UINT kNoPreconfigurationText = 62281;
constexpr UINT kFiltersUsedText = 63060;
constexpr UINT kFiltersNotUsedText = 63061;
constexpr UINT kUpdatingText = 63062;
constexpr UINT kFrozenText = 63063;
constexpr UINT kActiveAlarmsText = 63064;
constexpr UINT kUnackAlarmsText = 63065;
constexpr UINT kScrollLogText = 63066;
constexpr UINT kScrollEventText = 63067;

constexpr int kAlarmTemplate1 = 1000;
constexpr int kAlarmTemplate2 = 1001;

CString Text(UINT id) { return CNLSResourceLoader::LoadLocalizedString(id); }

CString UpperCased(CString text) {
  text.MakeUpper();
  return text;
}

// Which of the four fields a view shows.
void FieldVisibility(int view, BOOL shown[4]) {
  const BOOL table[][4] = {
      {FALSE, FALSE, FALSE, FALSE},  // any other view
      {TRUE, TRUE, TRUE, TRUE},      // 1 alarm list
      {TRUE, TRUE, TRUE, FALSE},     // 2 event list
      {TRUE, FALSE, FALSE, FALSE},   // 3 blocking list
      {FALSE, TRUE, FALSE, FALSE},   // 4 trends, 5 reports
  };
  const int row = view >= 1 && view <= 3 ? view : (view == 4 || view == 5 ? 4 : 0);
  for (int i = 0; i < 4; ++i) shown[i] = table[row][i];
}

}  // namespace

// ---- colours ----

namespace {

// The bar's colour of a tool, 0 when the bar cannot say.
COLORREF ReadToolColour(CActiveBar3& bar, LONG toolId) {
  try {
    LONG colour = 0;
    static const BYTE params[] = {VT_I4, 0};
    bar.InvokeHelper(barctl::kBarToolColor, DISPATCH_PROPERTYGET, VT_I4, &colour, params, toolId);
    return static_cast<COLORREF>(colour);
  } catch (const COleException&) {
    return 0;
  }
}

void WriteToolColour(CActiveBar3& bar, LONG toolId, COLORREF colour) {
  try {
    static const BYTE params[] = {VT_I4, VT_I4, 0};
    bar.InvokeHelper(barctl::kBarToolColor, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, params, toolId,
                     static_cast<LONG>(colour));
  } catch (const COleException&) {
    TRACE(u"CMainFrame::UpdateViewInfoFields(...), a field colour was not written\n");
  }
}

void ResetToolColour(CActiveBar3& bar, LONG toolId) {
  try {
    static const BYTE params[] = {VT_I4, 0};
    bar.InvokeHelper(barctl::kBarResetToolColor, DISPATCH_METHOD, VT_EMPTY, nullptr, params, toolId);
  } catch (const COleException&) {
    TRACE(u"CMainFrame::UpdateViewInfoFields(...), a field colour was not reset\n");
  }
}

LONG ToolId(CActBarTool& tool) { return barprops::Long(tool, barctl::kToolId, -1); }

}  // namespace

COLORREF CMainFrame::DefaultViewInfoFieldColour() {
  COLORREF back = 0;
  try {
    if (HasBarWindow()) OleTranslateColor(GetActBarPtr()->GetBackColor(), nullptr, &back);
  } catch (const COleException&) {
    back = 0;
  }
  return m_commonUtils.LightenColor(back, 25);
}

// ---- the name field ----

CString CMainFrame::ShowTheListNameInInfoField(int view, int variant, BOOL write) {
  TRACE(u"CMainFrame::ShowTheListNameInInfoField(%d, %d, %d)\n", view, variant, write);
  const CAppServices* app = GetAppServices();
  if (view == -1) {
    view = app ? app->m_viewKind : -1;
    if (app && view == 1) variant = app->m_alarmListTemplate;
    if (app && view == 4) variant = app->m_trendMode;
    if (app && view == 5) variant = app->m_reportMode;
  }
  if (view == 1 && variant == -1 && app) variant = app->m_alarmListTemplate;
  CString macro;
  CString name;
  switch (view) {
    case 1:
      macro = u"ALARMLIST";
      if (variant == kAlarmTemplate1) name = Text(kAlarmTemplate1Text);
      else if (variant == kAlarmTemplate2) name = Text(kAlarmTemplate2Text);
      break;
    case 2: macro = u"EVENTLIST"; name = Text(kEventText); break;
    case 3: macro = u"BLOCKINGLIST"; name = Text(kBlockingText); break;
    case 4: macro = u"TRENDS"; name = Text(kTrendsText); break;
    case 5: macro = u"REPORTS"; name = Text(kReportsText); break;
    case 6: macro = u"UALLIST"; name = Text(kUalText); break;
    case 7: macro = u"SIGNALLIST"; name = Text(kSignalsText); break;
    default:
      if (view >= 8) {
        macro = CGenericDisplay::GetCustomDisplayMacro(view, TRUE);
        name = CString::Formatted(u"%s %d", Text(kCustomDisplayText), view - 7);
      }
      break;
  }
  name.MakeUpper();
  const CString noPreconfiguration = Text(kNoPreconfigurationText);
  if (view != -1) {
    int templateOrMode = -1;
    const CString preconfiguration = GetListDisplayDefs().GetCurrentDisplayArgs(templateOrMode, view, FALSE);
    const CString title = GetListDisplayDefs().CheckCurrentListDisplayViewName(macro, preconfiguration, view);
    if (!title.IsEmpty()) {
      name = title;
    } else if (m_iViewDisplayName == 1) {
      if (!preconfiguration.IsEmpty()) {
        name = CString::Formatted(u"%s %s %s", name, CString(u"-"), UpperCased(preconfiguration));
      } else if (view >= 1 && view <= 7) {
        name = CString::Formatted(u"%s %s %s", name, CString(u"-"), noPreconfiguration);
      }
    }
    if (write) {
      m_toolInitializations.InitViewInfo();
      CActBarTool& field = m_toolInitializations.m_tbViewInfoField;
      if (!field.IsEmpty()) {
        try {
          if (field.GetCaptionProperty() != name) field.SetCaption(name);
          if (HasBarWindow()) {
            GetActBarPtr()->RefreshTool(field);
            GetActBarPtr()->RecalcLayout();
          }
        } catch (const COleException&) {
          TRACE(u"CMainFrame::ShowTheListNameInInfoField(...), the name field FAILED\n");
        }
      }
    }
  }
  CString bare = name;
  bare.Replace(CString::Formatted(u" %s %s", CString(u"-"), noPreconfiguration), u"");
  m_sInfoFieldText = bare;
  return bare;
}

CString CMainFrame::ShowTheFileNameInInfoField(BOOL forceRefresh, BOOL write) {
  TRACE(u"CMainFrame::ShowTheFileNameInInfoField(%d, %d)\n", forceRefresh, write);
  const CAppServices* app = GetAppServices();
  const CString display = app ? app->GetLoadedViewFile() : CString();
  CString name = display.IsEmpty() ? CString() : GetProcessDisplayDefs().CheckCurrentPictureViewName(display);
  const bool fromDefinitions = !name.IsEmpty();
  if (!fromDefinitions && app && !display.IsEmpty()) name = UpperCased(app->ParsePDFileName(display, TRUE, FALSE));
  CString fieldText = name;
  if (m_iViewDisplayName == 1 && !fromDefinitions && !name.IsEmpty()) {
    fieldText = CString::Formatted(u"%s %s %s", UpperCased(Text(kProcessDisplayText)), CString(u"-"), name);
  }
  if (write) {
    m_toolInitializations.InitViewInfo();
    CActBarTool& field = m_toolInitializations.m_tbViewInfoField;
    if (!field.IsEmpty()) {
      try {
        BOOL written = FALSE;
        const CString caption = field.GetCaptionProperty();
        if (name.IsEmpty()) {
          if (!caption.IsEmpty()) {
            field.SetCaption(u"");
            written = TRUE;
          }
        } else if (fieldText != caption) {
          field.SetCaption(fieldText);
          written = TRUE;
        }
        if ((written || forceRefresh) && HasBarWindow()) {
          GetActBarPtr()->RefreshTool(field);
          GetActBarPtr()->RecalcLayout();
        }
      } catch (const COleException&) {
        TRACE(u"CMainFrame::ShowTheFileNameInInfoField(...), the name field FAILED\n");
      }
    }
  }
  m_sInfoFieldText = name;
  return name;
}

// ---- the four fields ----

void CMainFrame::UpdateViewInfoFields(int mode, int value1, int value2, int view, int) {
  if (!IsUserLoggedIn() || !m_toolInitializations.StatusbarToolInit() || !HasBarWindow()) return;
  CActiveBar3& bar = *GetActBarPtr();
  CActBarTool* fields = m_toolInitializations.m_sbStatusBarDExtended;
  if (mode == 8) {
    for (int i = 0; i < 4; ++i) {
      m_savedViewInfoTexts[i].Empty();
      m_savedViewInfoColors[i] = 0;
    }
    return;
  }
  if (mode == 7) {
    for (int i = 0; i < 4; ++i) {
      m_savedViewInfoTexts[i] = barprops::Text(fields[i], barctl::kToolCaption);
      m_savedViewInfoColors[i] = ReadToolColour(bar, ToolId(fields[i]));
    }
    return;
  }
  const CAppServices* app = GetAppServices();
  if (view == -1) view = app ? app->m_viewKind : -1;
  BOOL shown[4];
  FieldVisibility(view, shown);
  const COLORREF defaultColour = DefaultViewInfoFieldColour();
  COLORREF colours[4] = {defaultColour, defaultColour, defaultColour, defaultColour};
  CString texts[4];
  switch (mode) {
    case 0:
      for (BOOL& show : shown) show = FALSE;
      break;
    case 1:
      if (value1 == 1) texts[0] = Text(kFiltersUsedText);
      else if (value1 == 0) texts[0] = Text(kFiltersNotUsedText);
      if (value2 != 0) WriteToolColour(bar, ToolId(fields[0]), static_cast<COLORREF>(value2));
      else ResetToolColour(bar, ToolId(fields[0]));
      break;
    case 2:
      if (value1 == 1) {
        texts[1] = Text(kUpdatingText);
        ResetToolColour(bar, ToolId(fields[1]));
      } else if (value1 == 0) {
        texts[1] = Text(kFrozenText);
        if (value2 == -1) ResetToolColour(bar, ToolId(fields[1]));
        else WriteToolColour(bar, ToolId(fields[1]), static_cast<COLORREF>(value2));
      }
      break;
    case 3:
      texts[2] = CString::Formatted(u"%s %ld", Text(kActiveAlarmsText), static_cast<long>(value1));
      texts[3] = CString::Formatted(u"%s %ld", Text(kUnackAlarmsText), static_cast<long>(value2));
      break;
    case 4:
      if (value1 == 1) texts[2] = Text(kScrollLogText);
      else if (value1 == 0) texts[2] = Text(kScrollEventText);
      break;
    case 5:
      for (int i = 0; i < 4; ++i) {
        if (i == 0 && (view == 1 || view == 2)) continue;
        ResetToolColour(bar, ToolId(fields[i]));
      }
      break;
    case 6:
      for (int i = 0; i < 4; ++i) {
        texts[i] = m_savedViewInfoTexts[i];
        colours[i] = m_savedViewInfoColors[i];
      }
      break;
    default: break;
  }
  for (int i = 0; i < 4; ++i) {
    if (m_savedViewInfoTexts[i].IsEmpty() && !texts[i].IsEmpty()) m_savedViewInfoTexts[i] = texts[i];
  }
  for (int i = 0; i < 4; ++i) ShowViewInfoField(fields[i], shown[i], texts[i], colours[i]);
  if (mode == 6) UpdateViewInfoFields(8, -1, -1, -1, -1);
  if (!m_viewSwitchInProgress) bar.RecalcLayout();
}

void CMainFrame::ShowViewInfoField(CActBarTool& tool, BOOL show, const CString& text, COLORREF colour) {
  if (tool.IsEmpty() || !HasBarWindow()) return;
  CActiveBar3& bar = *GetActBarPtr();
  const LONG id = ToolId(tool);
  try {
    if (show) {
      // A colour set before (by the filter or the mode) wins over the default.
      if (ReadToolColour(bar, id) == 0) WriteToolColour(bar, id, colour);
      if (!text.IsEmpty()) tool.SetCaption(text);
      if (!m_viewSwitchInProgress) {
        static const BYTE params[] = {VT_DISPATCH, 0};
        bar.InvokeHelper(barctl::kBarApplyTool, DISPATCH_METHOD, VT_EMPTY, nullptr, params,
                         static_cast<LPDISPATCH>(tool));
        if (!tool.GetVisible()) tool.SetVisible(TRUE);
      }
    } else {
      tool.SetCaption(u"");
      ResetToolColour(bar, id);
      if (tool.GetVisible()) tool.SetVisible(FALSE);
    }
  } catch (const COleException&) {
    TRACE(u"CMainFrame::ShowViewInfoField(...) FAILED\n");
  }
}
