// CMainFrame: the measurement-report preconfigurations. The control's structured list (groups of two lists
// of entries, each entry two texts) for the Reports menu and the custom-command editor, and the opening of a
// preconfiguration or of a quick report in the report view. UI thread only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "lists/ControlAnswers.h"
#include "lists/MeasReportCalls.h"

namespace {

// The quick reports the report commands open; a name among them opens as a quick report.
constexpr const char16_t* kQuickReports[] = {u"HOUR",   u"DAY_10", u"DAY_15", u"DAY_30",
                                             u"DAY_60", u"WEEK",   u"MONTH",  u"YEAR"};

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
  listanswers::PreconfEntries first, second;
  listanswers::AppendStructuredPreconfs(list, first, second);
  auto append = [](std::vector<CString>& to, const std::vector<CString>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(firstNames, first.names);
  append(firstGroups, first.groups);
  append(firstSeconds, first.seconds);
  append(secondNames, second.names);
  append(secondGroups, second.groups);
  append(secondSeconds, second.seconds);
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
