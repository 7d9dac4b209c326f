// Work of the main frame, the frame commands and the list views that the band events call. Until those
// areas land, each records its call and does nothing else; the list views' queries answer what was put
// into m_standInPreconfs and m_standInReports.

#include "frame/MainFrame.h"

#include "app/AppServices.h"

void CMainFrame::BlinkingAlarmHelper(BOOL flag1, BOOL flag2, BOOL force) {
  RecordBandEventCall(CString::Formatted(u"BlinkingAlarmHelper(%d,%d,%d)", flag1, flag2, force));
}

void CMainFrame::RefreshAlarmRow(int direction) {
  RecordBandEventCall(CString::Formatted(u"RefreshAlarmRow(%d)", direction));
}

void CMainFrame::OnBandCloseTimer() {
  KillFrameTimer(CActBarHelper::kBandCloseTimerId);
  RecordBandEventCall(u"OnBandCloseTimer");
}

void CMainFrame::ShortCutsKeyEnabling(int viewKind, int templateId) {
  RecordBandEventCall(CString::Formatted(u"ShortCutsKeyEnabling(%d,%d)", viewKind, templateId));
}

void CMainFrame::GetListPreconfs(const CString& listKind, std::vector<CString>& appNames,
                                 std::vector<CString>& userNames) {
  RecordBandEventCall(u"GetListPreconfs(" + listKind + u")");
  const auto it = m_standInPreconfs.find(listKind);
  if (it == m_standInPreconfs.end()) return;
  appNames.insert(appNames.end(), it->second.app.begin(), it->second.app.end());
  userNames.insert(userNames.end(), it->second.user.begin(), it->second.user.end());
}

void CMainFrame::GetTrendsPreconfs(std::vector<CString>& appNames, std::vector<CString>& userNames) {
  RecordBandEventCall(u"GetTrendsPreconfs");
  const auto it = m_standInPreconfs.find(CString(u"TRENDS"));
  if (it == m_standInPreconfs.end()) return;
  appNames.insert(appNames.end(), it->second.app.begin(), it->second.app.end());
  userNames.insert(userNames.end(), it->second.user.begin(), it->second.user.end());
}

std::vector<CString> CMainFrame::GetMeasReportStructuredPreconfs(
    std::vector<CString>& appCaptions, std::vector<CString>& appGroups, std::vector<CString>& appNames,
    std::vector<CString>& userCaptions, std::vector<CString>& userGroups, std::vector<CString>& userNames) {
  RecordBandEventCall(u"GetMeasReportStructuredPreconfs");
  std::vector<CString>* lists[6] = {&appCaptions, &appGroups, &appNames, &userCaptions, &userGroups, &userNames};
  if (!IsUserLoggedIn()) return {};
  for (int i = 0; i < 6; ++i) lists[i]->insert(lists[i]->end(), m_standInReports[i].begin(), m_standInReports[i].end());
  std::vector<CString> captions(appCaptions);
  captions.insert(captions.end(), userCaptions.begin(), userCaptions.end());
  return captions;
}

void CMainFrame::SaveAndReloadLayout(BOOL loggedIn, BOOL flag1, BOOL flag2) {
  RecordBandEventCall(CString::Formatted(u"SaveAndReloadLayout(%d,%d,%d)", loggedIn, flag1, flag2));
}

