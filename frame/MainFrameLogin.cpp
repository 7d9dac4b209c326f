// CMainFrame: the frame's side of login and logout. Most members below stand in for frame members that
// other parts of the program build (layout sequence, menu states, list views, alarm indicators, view
// history, web-interface programs, exit). Each records its call and does the least the
// login and logout need, so that both run through in order; the part that builds the real member replaces
// the stand-in here.

#include "frame/MainFrame.h"

#include "app/AppServices.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"

namespace {

CString Flags(std::initializer_list<long> values) {
  CString text;
  for (long v : values) {
    CString one;
    one.Format(text.IsEmpty() ? u"%ld" : u", %ld", v);
    text += one;
  }
  return text;
}

}  // namespace

void CMainFrame::RecordLoginStandIn(const CString& call) {
  TRACE(u"CMainFrame stand-in: %s\n", static_cast<LPCTSTR>(call));
  m_loginStandInCalls.push_back(call);
  if (m_loginStandInObserver) m_loginStandInObserver(call);
}

void CMainFrame::InitLoggedOut(int loggedOutReset, BOOL openStart) {
  RecordLoginStandIn(u"InitLoggedOut(" + Flags({loggedOutReset, openStart}) + u")");
}

void CMainFrame::CommunicationAvailableMIInit() { RecordLoginStandIn(u"CommunicationAvailableMIInit()"); }
void CMainFrame::CommunicationNotAvailableMIInit() { RecordLoginStandIn(u"CommunicationNotAvailableMIInit()"); }
void CMainFrame::LoggedInMIInit() { RecordLoginStandIn(u"LoggedInMIInit()"); }
void CMainFrame::NotLoggedInMIInit() { RecordLoginStandIn(u"NotLoggedInMIInit()"); }

void CMainFrame::SetListControlParenting(BOOL parented) {
  RecordLoginStandIn(u"SetListControlParenting(" + Flags({parented}) + u")");
}

void CMainFrame::SubscribeColorEvent(int trend, int report) {
  RecordLoginStandIn(u"SubscribeColorEvent(" + Flags({trend, report}) + u")");
}

void CMainFrame::SetInitialColorValuesSent(BOOL sent) {
  RecordLoginStandIn(u"SetInitialColorValuesSent(" + Flags({sent}) + u")");
}

int CMainFrame::DoTheViewConfigSaving(BOOL atLogin, BOOL viewInfoChecked, BOOL exiting) {
  RecordLoginStandIn(u"DoTheViewConfigSaving(" + Flags({atLogin, viewInfoChecked, exiting}) + u")");
  return 0;
}

void CMainFrame::RebuildReportsMenu(BOOL flag1, BOOL flag2) {
  // The items built at run time are this session's only: they go before every save and at logout, so that
  // no saved layout holds them.
  m_actbarUtils.EmptyHistoryNavItems();
  m_actbarUtils.EmptyCustomPDNotes();
  m_actbarUtils.EmptyMenuToolbarItems();
  RecordLoginStandIn(u"RebuildReportsMenu(" + Flags({flag1, flag2}) + u")");
}

void CMainFrame::HandleListPreconfs(const CString& name) { RecordLoginStandIn(u"HandleListPreconfs(" + name + u")"); }

void CMainFrame::ClearListLoginFields() { RecordLoginStandIn(u"ClearListLoginFields()"); }

void CMainFrame::ShadowLayoutFiles(BOOL layoutFiles, BOOL settingsFile, BOOL backupFiles) {
  RecordLoginStandIn(u"ShadowLayoutFiles(" + Flags({layoutFiles, settingsFile, backupFiles}) + u")");
}

void CMainFrame::ImportSignals(LONG appNumber) { RecordLoginStandIn(u"ImportSignals(" + Flags({appNumber}) + u")"); }

void CMainFrame::CloseStartedOstrelApps() { RecordLoginStandIn(u"CloseStartedOstrelApps()"); }

void CMainFrame::MakeApplicationWindowExit(BOOL logout) {
  RecordLoginStandIn(u"MakeApplicationWindowExit(" + Flags({logout}) + u")");
}


CString CMainFrame::GetArgsForMenus() {
  RecordLoginStandIn(u"GetArgsForMenus()");
  return CString();
}

void CMainFrame::QuietWorkerChannels() { RecordLoginStandIn(u"QuietWorkerChannels()"); }

void CMainFrame::SetListCommCallBackPeriod(int period) {
  // The list-communication call-backs come at the period the list communication object was given, the
  // first one at once.
  m_iListCommCallBackPeriod = period;
  m_messageWorkers.SetChannelThreshold(CMessageWorkers::kListCallback, period);
  m_messageWorkers.EnableChannel(CMessageWorkers::kListCallback, true);
  m_messageWorkers.ForceChannel(CMessageWorkers::kListCallback);
}

void CMainFrame::SetUpdateBlockingFlags(BOOL blocked) {
  RecordLoginStandIn(u"SetUpdateBlockingFlags(" + Flags({blocked}) + u")");
}

void CMainFrame::ResetCachedLoginAnswers() {
  m_iAppValidAnswer = -1001;
  m_iAppConfiguredAnswer = -1001;
  m_iAlarmAckPermission = -1;
}

BOOL CMainFrame::IsBarInCustomizeMode() { return FALSE; }

void CMainFrame::RebuildRunTimeMenus() { RecordLoginStandIn(u"RebuildRunTimeMenus()"); }
