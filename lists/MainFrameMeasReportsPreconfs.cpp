// CMainFrame: the measurement-report preconfigurations. The control's structured list (groups of two lists
// of entries, each entry two texts) for the Reports menu and the custom-command editor, and the opening of a
// preconfiguration or of a quick report in the report view. UI thread only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "lists/MeasReportCalls.h"
#include "platform/com/SafeArray.h"

namespace {

// The quick reports the report commands open; a name among them opens as a quick report.
constexpr const char16_t* kQuickReports[] = {u"HOUR",   u"DAY_10", u"DAY_15", u"DAY_30",
                                             u"DAY_60", u"WEEK",   u"MONTH",  u"YEAR"};

// The elements of an array of variants, in index order; none for anything else.
std::vector<COleVariant> Elements(const VARIANT& value) {
  std::vector<COleVariant> elements;
  if (value.vt != (VT_ARRAY | VT_VARIANT) || !value.parray) return elements;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(value.parray, 1, &lower);
  SafeArrayGetUBound(value.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    COleVariant element;
    SafeArrayGetElement(value.parray, &i, &element);
    elements.push_back(element);
  }
  return elements;
}

// One list of a group: each entry an array of two texts; entries of other shapes are skipped.
void AppendEntries(const VARIANT& list, const CString& group, std::vector<CString>& names,
                   std::vector<CString>& groups, std::vector<CString>& seconds) {
  for (const COleVariant& entry : Elements(list)) {
    if (!(entry.vt & VT_ARRAY) || !entry.parray) continue;
    std::vector<CString> texts;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(entry.parray, 1, &lower);
    SafeArrayGetUBound(entry.parray, 1, &upper);
    for (LONG i = lower; i <= upper && texts.size() < 2; ++i) {
      if ((entry.vt & VT_TYPEMASK) == VT_BSTR) {
        BSTR text = nullptr;
        SafeArrayGetElement(entry.parray, &i, &text);
        texts.emplace_back(text);
        SysFreeString(text);
      } else if ((entry.vt & VT_TYPEMASK) == VT_VARIANT) {
        COleVariant text;
        SafeArrayGetElement(entry.parray, &i, &text);
        texts.push_back(text.vt == VT_BSTR ? CString(text.bstrVal) : CString());
      }
    }
    if (texts.size() < 2) continue;
    names.push_back(texts[0]);
    seconds.push_back(texts[1]);
    groups.push_back(group);
  }
}

}  // namespace

BOOL CMainFrame::IsMeasQuickReportName(const CString& name) {
  for (const char16_t* quick : kQuickReports) {
    if (name == quick) return TRUE;
  }
  return FALSE;
}

std::vector<CString> CMainFrame::GetMeasReportStructuredPreconfs(
    std::vector<CString>& firstNames, std::vector<CString>& firstGroups, std::vector<CString>& firstSeconds,
    std::vector<CString>& secondNames, std::vector<CString>& secondGroups, std::vector<CString>& secondSeconds) {
  TRACE(u"CMainFrame::GetMeasReportStructuredPreconfs()\n");
  if (!IsUserLoggedIn()) return {};
  CheckMeasReportsControlParent();
  COleVariant list;
  measreports::Call(MeasReportsControl(), u"GetMeasReportStructuredPreconfs",
                    [&](CMeasControl& c) { c.GetStructuredPreconfigurations(&list); });
  std::vector<CString> newFirst, newSecond;
  for (const COleVariant& group : Elements(list)) {
    const std::vector<COleVariant> parts = Elements(group);
    if (parts.size() < 3) continue;
    const CString name = parts[0].vt == VT_BSTR ? CString(parts[0].bstrVal) : CString();
    AppendEntries(parts[1], name, newFirst, firstGroups, firstSeconds);
    AppendEntries(parts[2], name, newSecond, secondGroups, secondSeconds);
  }
  firstNames.insert(firstNames.end(), newFirst.begin(), newFirst.end());
  secondNames.insert(secondNames.end(), newSecond.begin(), newSecond.end());
  std::vector<CString> result(firstNames);
  result.insert(result.end(), secondNames.begin(), secondNames.end());
  return result;
}

// The report view becomes current for an opening; its set-up decides the presentation from what it knows.
void CMainFrame::SwitchToMeasReportsForOpening(BOOL saveViewConfig) {
  const CAppServices* services = GetAppServices();
  if (services && services->m_viewKind == 5) return;
  OnReportsReportsImpl({1, saveViewConfig, -1001, 1, 0, 0, 1, 0, 1, 1});
}

void CMainFrame::MeasReportsPreconfOpening(const CString& name, BOOL saveViewConfig, BOOL updateTitle,
                                           BOOL notifyDisplayChanged, BOOL showNameInInfoField) {
  TRACE(u"CMainFrame::MeasReportsPreconfOpening(%s)\n", name);
  // Every quick report a command opens, "DAY_10" too, opens as that quick report.
  if (IsMeasQuickReportName(name)) {
    OpenMeasQuickReportHelper(name, saveViewConfig, updateTitle, notifyDisplayChanged, showNameInInfoField);
    return;
  }
  CCorvaneApp* app = App();
  if (!app || !app->m_communication || !MeasReportsControlWindowExists() || !CheckMeasReportsControlParent()) {
    return;
  }
  SwitchToMeasReportsForOpening(saveViewConfig);
  measreports::Call(MeasReportsControl(), u"MeasReportsPreconfOpening",
                    [&](CMeasControl& c) { c.OpenPreconfiguration(nullptr, name.IsEmpty() ? nullptr : name.GetString()); });
  app->DisplayChanged(-1, -1, notifyDisplayChanged, updateTitle, showNameInInfoField, notifyDisplayChanged,
                      saveViewConfig && notifyDisplayChanged, CString());
  AfterMeasReportOpening();
  NormalMeasReportPreconfOpened();
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

void CMainFrame::OpenMeasQuickReportHelper(const CString& name, BOOL saveViewConfig, BOOL updateTitle,
                                           BOOL notifyDisplayChanged, BOOL showNameInInfoField) {
  TRACE(u"CMainFrame::OpenMeasQuickReportHelper(%s)\n", name);
  CCorvaneApp* app = App();
  if (!app || !MeasReportsControlWindowExists() || !CheckMeasReportsControlParent()) return;
  SwitchToMeasReportsForOpening(saveViewConfig);
  measreports::Call(MeasReportsControl(), u"OpenMeasQuickReportHelper",
                    [&](CMeasControl& c) { c.OpenQuickReport(name); });
  m_measReportsQuickReportName = name;
  // A quick report is no place in the view history: the name goes as the display argument.
  app->DisplayChanged(-1, -1, notifyDisplayChanged, updateTitle, showNameInInfoField, FALSE,
                      saveViewConfig && notifyDisplayChanged, name);
  AfterMeasReportOpening();
  QuickMeasReportOpened();
  if (m_actBar.GetSafeHwnd()) m_actBar.RecalcLayout();
}

// The tools an opening brings in step: the select tools of the shown length, the page combo, the period
// tools and the frozen state.
void CMainFrame::AfterMeasReportOpening() {
  TimeSelectInitialization(SetPeriodInitialization(-1));
  SetMeasReportsComboBoxStuff(FALSE, TRUE);
  MeasReportsFirstAndLastHelper(-1);
  UpdateMeasReportsState();
}
