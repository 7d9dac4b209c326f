#pragma once
// CListCommunication: the base system's list communication object: script evaluation, script variables and
// named values, the alarm state and alarm rows of the logged-in application, folder creation and file
// deletion on the user's behalf (confined to the installation's install root), the list call-back period and
// the two call-back interfaces (event 0 update, event 1 notification). While the application is connected it
// also watches the installation for the list controls: once per call-back period it looks at the stamps of
// the files the lists show (alarms.cfg, the acknowledged alarms, ...) and raises the list-data call-back
// when one changed, so that an open list follows another program's acknowledgement. An acknowledgement the
// installation cannot store fails the acknowledge call (E_FAIL) and leaves the alarm waiting. UI thread only.

#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/ServerObject.h"

#include <QMap>
#include <memory>
#include <vector>

class CListDataWatch;
class QTimer;

class CListCommunication : public CServerObject {
 public:
  // Also routes the trend and report controls' notices to the display call-back while it exists.
  CListCommunication();
  ~CListCommunication() override;

 private:
  CBaseSystemSession& Session();
  void AddSessionMembers();
  void AddScriptMembers();
  void AddAlarmMembers();
  void AddFileMembers();
  // The native path of a program path inside the install root; empty (and traced) for anything else.
  QString ConfinedPath(const CString& path);
  // The logged-in application's alarms that are not gone, newest first.
  std::vector<CInstallation::Alarm> ActiveAlarms();
  bool WaitsForAcknowledgement(const CInstallation::Alarm& alarm);
  // The alarm row: at most `count` alarms (-1: all) as key texts, each followed by its column.
  COleVariant AlarmRowReply(long count);
  // The watch for the list controls runs from the application's connection to its disconnection.
  void StartListDataWatch();
  void StopListDataWatch();
  void LookForListData();

  std::shared_ptr<CBaseSystemSession> m_session;
  bool m_connected = false;
  long m_callBackPeriod = 1000;
  long m_alarmRowCount = -1;  // the alarm row's length as last asked for
  QMap<QString, COleVariant> m_namedValues;
  std::unique_ptr<CListDataWatch> m_listDataWatch;
  std::unique_ptr<QTimer> m_listDataTimer;
};
