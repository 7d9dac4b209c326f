/*
 * Registers the object's methods by id in four groups; each handler reads its arguments from a
 * CDispArgs, answers through an argument slot or the result variant, and reports failure by
 * throwing an HRESULT. TakeCommunication has to come first for whatever needs the base system,
 * since it stores the session that Session() hands to the other handlers. ConnectApplication then
 * checks the login and starts a timer that asks the list-data watch for changes and fires an
 * event. The alarm state, rows and acknowledgement share ActiveAlarms(), while both file methods
 * pass their path through ConfinedPath() before they touch the disk.
 */
#include "substitutes/basesystem/ListCommunication.h"

#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/fs/PathMap.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/AlarmAcknowledgements.h"
#include "substitutes/basesystem/BaseSystemWindows.h"
#include "substitutes/basesystem/CommunicationObject.h"
#include "substitutes/basesystem/ListDataWatch.h"
#include "substitutes/basesystem/ScriptEvaluator.h"
#include "substitutes/basesystem/VariantArrays.h"
#include "substitutes/lists/ListDataSource.h"
#include "substitutes/lists/ListNotices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

using namespace basesys;

namespace {

// Control does not come back from here, so the checks below need no return after a failure.
void Throw(HRESULT hr) { AfxThrowOleException(hr); }

// Looks at the installation's files no more often than this, whatever the call-back period: file times
// change in steps of some milliseconds, so a shorter period tells nothing sooner.
constexpr long kLeastListDataPeriodMs = 100;

// Works recursively, so lists and maps may be nested. A type without a case of its own, an invalid
// QVariant included, becomes an empty variant.
COleVariant ToVariant(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return COleVariant(static_cast<long>(v.toLongLong()));
    case QMetaType::Double: return COleVariant(v.toDouble());
    case QMetaType::Bool: return COleVariant(v.toBool());
    case QMetaType::QString: return COleVariant(CString(v.toString()));
    case QMetaType::QVariantList: {
      const QVariantList list = v.toList();
      // An empty list leaves this true and so goes out as a text array; a single element that is
      // no text turns the whole list into an array of variants.
      bool texts = true;
      for (const QVariant& e : list) texts = texts && e.typeId() == QMetaType::QString;
      if (texts) return TextArray(v.toStringList());
      std::vector<COleVariant> items;
      for (const QVariant& e : list) items.push_back(ToVariant(e));
      return VariantArray(items);
    }
    case QMetaType::QVariantMap: {
      // A LIST comes back as its attribute names and values, alternating.
      std::vector<COleVariant> items;
      // QMap iterates in key order, so the pairs come out sorted by name, not in the order they
      // were put in: B=1, A=2 gives A, 2, B, 1.
      const QVariantMap map = v.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        items.emplace_back(CString(it.key()));
        items.push_back(ToVariant(it.value()));
      }
      return VariantArray(items);
    }
    default: return COleVariant();
  }
}

}  // namespace

// The notice sink is registered under `this` and its lambda keeps the bare pointer, so the
// destructor has to clear it under the same key.
CListCommunication::CListCommunication() : CServerObject(ListCommIid()) {
  AddConnectionPoint(ListCommCallBackIid());
  AddConnectionPoint(ListCommDisplayCallBackIid());
  AddConnectionPoint(ListCommListDataCallBackIid());
  AddSessionMembers();
  AddScriptMembers();
  AddAlarmMembers();
  AddFileMembers();
  SetListNoticeSink(this, [this](const CString& purpose, const CString& target, const COleVariant& value) {
    FireEvent(listcomm::kEventNotification, {COleVariant(purpose), COleVariant(target), value},
              ListCommDisplayCallBackIid());
  });
}

// Both the list-data timer and the notice sink call back into this object, so both are ended
// before its members go.
CListCommunication::~CListCommunication() {
  StopListDataWatch();
  ClearListNoticeSink(this);
}

// Handlers call this on each use instead of testing m_session themselves. The reference stays good
// as long as m_session holds that session.
CBaseSystemSession& CListCommunication::Session() {
  if (!m_session) Throw(kNoConnection);
  return *m_session;
}

void CListCommunication::AddSessionMembers() {
  Method(listcomm::kTakeCommunication, u"TakeCommunication", [this](CDispArgs& a, COleVariant&) {
    // The member is assigned before it is checked: when SessionOf gives no session, the one held
    // until now is dropped too, and later calls that need it throw kNoConnection.
    m_session = CCommunicationObject::SessionOf(a.Dispatch(0));
    if (!m_session) Throw(E_INVALIDARG);
    // Taking a session resets the period to the installation's setting, so SetCallBackPeriod has
    // to come afterwards to last. A setting that is no number gives 0, which StartListDataWatch
    // raises to 100 ms.
    m_callBackPeriod = m_session->Installation().Setting("list_callback_period", "1000").toLong();
  });
  Method(listcomm::kSetSessionValue, u"SetSessionValue", [this](CDispArgs& a, COleVariant&) {
    // Called for its check alone: without a session nothing is stored.
    Session();
    // Names are kept in upper case and NamedValue looks them up the same way, so "Mode" and "MODE"
    // are one entry and the later write wins.
    m_namedValues[a.String(0).qstr().toUpper()] = a.Variant(1);
  });
  Method(listcomm::kWriteNamedValue, u"WriteNamedValue", [this](CDispArgs& a, COleVariant&) {
    Session();
    m_namedValues[a.String(0).qstr().toUpper()] = a.Variant(1);
    // The third argument is optional; when the caller passes one, it is answered with an empty
    // variant.
    if (a.Count() > 2) a.SetVariant(2, COleVariant());
  });
  Method(listcomm::kNamedValue, u"NamedValue", [this](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    // An unknown name fails the call, so a caller can tell a value never set from one stored
    // empty.
    if (!m_namedValues.contains(name)) Throw(DISP_E_UNKNOWNNAME);
    a.SetVariant(1, m_namedValues.value(name));
  });
  Method(listcomm::kConnectApplication, u"ConnectApplication", [this](CDispArgs& a, COleVariant&) {
    CBaseSystemSession& s = Session();
    // A wrong application number gives the same error as a missing login; the number must be that
    // of the application the session is logged in to.
    if (!s.LoggedIn() || s.ApplicationNumber() != a.Long(0)) Throw(kNotLoggedIn);
    m_connected = true;
    // Connecting a second time is allowed: the watch is started anew and takes fresh stamps.
    StartListDataWatch();
  });
  Method(listcomm::kIsConnected, u"IsConnected", [this](CDispArgs& a, COleVariant&) { a.SetBool(0, m_connected); });
  Method(listcomm::kDisconnect, u"Disconnect", [this](CDispArgs&, COleVariant&) {
    m_connected = false;
    StopListDataWatch();
  });
  Method(listcomm::kSetCallBackPeriod, u"SetCallBackPeriod", [this](CDispArgs& a, COleVariant&) {
    if (a.Long(0) < 1) Throw(E_INVALIDARG);
    m_callBackPeriod = a.Long(0);
    // A running timer takes the new period at once. The member keeps the value as asked for, so
    // after a call with 20 the timer runs every 100 ms while CallBackPeriod still answers 20.
    if (m_listDataTimer)
      m_listDataTimer->setInterval(static_cast<int>(std::max(m_callBackPeriod, kLeastListDataPeriodMs)));
  });
  Method(listcomm::kCallBackPeriod, u"CallBackPeriod",
         [this](CDispArgs& a, COleVariant&) { a.SetLong(0, m_callBackPeriod); });
  Method(listcomm::kProcessCallBacks, u"ProcessCallBacks", [this](CDispArgs&, COleVariant&) {
    // Without a connection the call succeeds and fires nothing.
    if (m_connected) FireEvent(listcomm::kEventUpdate, {}, ListCommCallBackIid());
  });
  Method(listcomm::kSimulateNotification, u"SimulateNotification", [this](CDispArgs& a, COleVariant&) {
    // Takes the same event and interface as the notice sink, so a listener cannot tell the two
    // apart; no connection is needed.
    FireEvent(listcomm::kEventNotification, {COleVariant(a.String(0)), COleVariant(a.String(1)), a.Variant(2)},
              ListCommDisplayCallBackIid());
  });
  Method(listcomm::kDateTimeFormat, u"DateTimeFormat", [this](CDispArgs& a, COleVariant&) {
    a.SetString(0, CString(Session().Installation().Setting("datetime_format", "%Y-%m-%d %H:%M:%S")));
  });
}

void CListCommunication::AddScriptMembers() {
  // The evaluator works on the session's own variables, which WriteVariable fills as well. Notices
  // are shown even when the script ends with an error, whereas the value is then answered empty
  // and only the status tells why.
  auto evaluate = [this](CDispArgs& a, COleVariant&) {
    CBaseSystemSession& s = Session();
    CScriptEvaluator evaluator(s.Installation(), s.Variables());
    QVariant value;
    const long status = evaluator.Run(a.String(0).qstr(), &value);
    if (status != 0) TRACE(u"ListCommunication: script status %ld: %s\n", status, CString(evaluator.LastError()));
    for (const CScriptEvaluator::Notice& notice : evaluator.Notices()) ShowBaseSystemWindow(notice.title, notice.lines);
    a.SetLong(1, status);
    a.SetVariant(2, status == 0 ? ToVariant(value) : COleVariant());
  };
  Method(listcomm::kEvaluate, u"Evaluate", evaluate);
  Method(listcomm::kWriteVariable, u"WriteVariable", [this](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    if (name.isEmpty()) Throw(E_INVALIDARG);
    // The value is stored as its text, whatever type the caller passed.
    Session().Variables()[name] = Describe(a.Variant(1));
  });
  Method(listcomm::kPreconfigurations, u"Preconfigurations", [this](CDispArgs& a, COleVariant&) {
    CBaseSystemSession& s = Session();
    const QString kind = a.String(0).qstr().toUpper();
    if (!QStringList{"ALARM", "EVENT", "BLOCKING", "UAL"}.contains(kind)) Throw(E_INVALIDARG);
    // One name per row (dimension 1) in column 0 (dimension 2), the scope's names for the session's user.
    const QStringList names = s.LoggedIn() ? s.Installation().PreconfigurationNames(kind, a.String(1).qstr(),
                                                                                    s.Application(), s.User())
                                           : QStringList();
    // Both lower bounds are 0. Without a login, or without matching names, the table has no rows
    // but is still a two-dimensional array.
    const SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(names.size()), 0}, {1, 0}};
    SAFEARRAY* table = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (LONG row = 0; row < static_cast<LONG>(names.size()); ++row) {
      const LONG index[2] = {row, 0};
      const COleVariant name{CString(names[row])};
      // SafeArrayPutElement stores a copy of the variant, so the local one may go at the end of
      // each round.
      SafeArrayPutElement(table, index, &name);
    }
    a.SetVariant(2, COleVariant::FromArray(table));
  });
  Method(listcomm::kExtractAttribute, u"ExtractAttribute", [](CDispArgs& a, COleVariant& r) {
    // Objects as LISTs (names and values alternating) give the attribute's value each: 4-byte integers when
    // every value is one, else texts. Texts stay texts.
    const QString attribute = a.String(0).qstr();
    QStringList texts;
    QList<long> numbers;
    bool lists = false;
    for (const COleVariant& object : VariantsOf(a.Variant(1))) {
      const std::vector<COleVariant> pairs = VariantsOf(object);
      if (pairs.empty()) continue;
      lists = true;
      // Steps over name and value together; a last name without a value is ignored. With attribute
      // "ix", the object LN, P1, IX, 3 adds the text "3" and, if the 3 is a VT_I4, also the number
      // 3.
      for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (Describe(pairs[i]).compare(attribute, Qt::CaseInsensitive) != 0) continue;
        texts << Describe(pairs[i + 1]);
        if (pairs[i + 1].vt == VT_I4) numbers << pairs[i + 1].lVal;
      }
    }
    // `numbers` is as long as `texts` only if every value found was a VT_I4; one other value makes
    // the whole answer texts. Lists in which the attribute never occurs give an empty text array,
    // not an empty integer array.
    if (!lists) r = TextArray(TextsOf(a.Variant(1)));
    else if (!texts.isEmpty() && numbers.size() == texts.size()) r = LongArray(numbers);
    else r = TextArray(texts);
  });
  // The interval is the base system's, so the report control shows the hourly report over it.
  Method(listcomm::kSetReportInterval, u"SetReportInterval", [](CDispArgs& a, COleVariant&) {
    if (a.Long(0) < 1) Throw(E_INVALIDARG);
    SetReportIntervalSeconds(a.Long(0));
  });
  Method(listcomm::kReportInterval, u"ReportInterval",
         [](CDispArgs&, COleVariant& r) { r = COleVariant(ReportIntervalSeconds()); });
  Method(listcomm::kReportIntervalDefinition, u"ReportIntervalDefinition", [](CDispArgs& a, COleVariant&) {
    // These values are only an offer: SetReportInterval accepts any number from 1 up.
    a.SetVariant(0, VariantArray({COleVariant(u"VALUES"), LongArray({900, 3600, 86400})}));
  });
}

// Acknowledging does not alter the alarm's own state: it is recorded apart, by installation folder
// and alarm id, so an acknowledged alarm may still read "blinking" here.
bool CListCommunication::WaitsForAcknowledgement(const CInstallation::Alarm& alarm) {
  return alarm.state == "blinking" && !IsAlarmAcknowledged(Session().Installation().Folder(), alarm.id);
}

std::vector<CInstallation::Alarm> CListCommunication::ActiveAlarms() {
  std::vector<CInstallation::Alarm> out;
  CBaseSystemSession& s = Session();
  if (!s.LoggedIn()) Throw(kNotLoggedIn);
  // An alarm that names no application belongs to every application.
  for (const auto& a : s.Installation().Alarms())
    if (a.state != "off" && (a.application.isEmpty() || a.application == s.Application())) out.push_back(a);
  // Alarms with equal times may come in any order, as std::sort does not keep the order of equals.
  std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.time > y.time; });
  return out;
}

COleVariant CListCommunication::AlarmRowReply(long count) {
  // Key texts, each followed by its column: one element per alarm, newest first.
  QList<long> userAck, state, index;
  QStringList names, identifications, texts;
  std::vector<COleVariant> times;
  for (const auto& alarm : ActiveAlarms()) {
    // `times` serves as the row counter because each round adds one element to every column; a new
    // column must do so too, or the rows no longer match. A count of 2 keeps the two newest
    // alarms, 0 gives empty columns and a negative count sets no limit.
    if (count >= 0 && static_cast<long>(times.size()) >= count) break;
    userAck << (WaitsForAcknowledgement(alarm) ? 1 : 0);
    // ActiveAlarms has already left out the alarms that are off, so each row is an active one.
    state << 1;
    names << alarm.object;
    index << alarm.index;
    COleVariant date;
    date.vt = VT_DATE;
    date.date = platform::time::ToOleDate(alarm.time);
    times.push_back(date);
    identifications << alarm.identification;
    texts << alarm.text;
  }
  return VariantArray({COleVariant(u"USER_ACK"), LongArray(userAck), COleVariant(u"AL"), LongArray(state),
                       COleVariant(u"LN"), TextArray(names), COleVariant(u"IX"), LongArray(index),
                       COleVariant(u"YT"), VariantArray(times), COleVariant(u"OI"), TextArray(identifications),
                       COleVariant(u"TX"), TextArray(texts)});
}

void CListCommunication::AddAlarmMembers() {
  Method(listcomm::kAlarmState, u"AlarmState", [this](CDispArgs& a, COleVariant&) {
    long state = 0;
    // The highest state wins: 0 without active alarms, 1 when none of them waits for
    // acknowledgement, 2 as soon as one does.
    for (const auto& alarm : ActiveAlarms()) state = std::max(state, WaitsForAcknowledgement(alarm) ? 2L : 1L);
    a.SetLong(0, state);
  });
  Method(listcomm::kAlarmRow, u"AlarmRow", [this](CDispArgs& a, COleVariant&) {
    // Uses the length last given to AlarmRows; until that is called it is -1, which means all
    // alarms.
    a.SetVariant(0, AlarmRowReply(m_alarmRowCount));
  });
  Method(listcomm::kAlarmRows, u"AlarmRows", [this](CDispArgs& a, COleVariant&) {
    m_alarmRowCount = a.Long(0);
    a.SetVariant(1, AlarmRowReply(m_alarmRowCount));
  });
  Method(listcomm::kFormatYtColumn, u"FormatYtColumn", [this](CDispArgs& a, COleVariant&) {
    // The dates of the reply's column `key` as texts in the base system's date format.
    const QString format = Session().Installation().Setting("datetime_format", "%Y-%m-%d %H:%M:%S");
    const COleVariant reply = a.Variant(0);
    const QString key = a.String(1).qstr();
    QStringList texts;
    bool found = false;
    const std::vector<COleVariant> items = VariantsOf(reply);
    // Goes one element at a time and takes the first text equal to the key, case included; the
    // element after it is the column. Columns are passed over because they are not VT_BSTR, and
    // the type is tested before bstrVal is read.
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i].vt != VT_BSTR || CString(items[i].bstrVal).qstr() != key) continue;
      found = true;
      for (const COleVariant& value : VariantsOf(items[i + 1])) {
        // One element that is no date fails the whole call, so the texts always match the column
        // row by row.
        if (value.vt != VT_DATE) Throw(DISP_E_TYPEMISMATCH);
        texts << platform::time::FormatTime(CString(format), platform::time::FromOleDate(value.date)).qstr();
      }
      break;
    }
    if (!found) Throw(E_INVALIDARG);
    a.SetVariant(2, TextArray(texts));
  });
  Method(listcomm::kObjectDisplay, u"ObjectDisplay", [this](CDispArgs& a, COleVariant&) {
    // The object's first process display, by name without its folder and suffix; empty when it has none.
    QString value;
    QString name;
    if (Session().Installation().ObjectAttribute(a.String(1).qstr(), "PPV", &value)) {
      // The attribute may list several displays separated by commas: "pict\Pump1.v,pict\Pump2.v"
      // is cut to "pict\Pump1.v", then to "Pump1.v", and the suffix check leaves "Pump1".
      name = value.section(',', 0, 0).trimmed().section('\\', -1);
      if (name.endsWith(".v", Qt::CaseInsensitive)) name.chop(2);
    }
    a.SetString(3, CString(name));
  });
  Method(listcomm::kAcknowledgeAlarm, u"AcknowledgeAlarm", [this](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr();
    const long index = a.Long(1);
    for (const auto& alarm : ActiveAlarms()) {
      // An alarm is identified by its object name, in any case, and its index. Only the first
      // match, the newest, is handled; if it is not waiting, the call succeeds without storing
      // anything.
      if (alarm.object.compare(name, Qt::CaseInsensitive) != 0 || alarm.index != index) continue;
      // Done only once stored: an acknowledgement the installation cannot keep fails the call.
      if (WaitsForAcknowledgement(alarm) && !AcknowledgeAlarm(Session().Installation().Folder(), alarm.id))
        Throw(E_FAIL);
      return;
    }
    // Reached only when no active alarm has this name and index.
    Throw(E_INVALIDARG);
  });
}

void CListCommunication::StartListDataWatch() {
  StopListDataWatch();
  // The first look takes the files as the lists shown so far read them.
  m_listDataWatch = std::make_unique<CListDataWatch>(Session().Installation().Folder());
  m_listDataWatch->Changed();
  m_listDataTimer = std::make_unique<QTimer>();
  m_listDataTimer->setInterval(static_cast<int>(std::max(m_callBackPeriod, kLeastListDataPeriodMs)));
  // The lambda holds a bare `this`, which is sound because this object owns the timer: resetting
  // it destroys the timer and the connection with it.
  QObject::connect(m_listDataTimer.get(), &QTimer::timeout, [this] { LookForListData(); });
  m_listDataTimer->start();
}

void CListCommunication::StopListDataWatch() {
  // The timer goes before the watch it asks, so no tick is left that could find the watch gone.
  // Calling this with nothing running does no harm.
  m_listDataTimer.reset();
  m_listDataWatch.reset();
}

void CListCommunication::LookForListData() {
  // Changed() also moves its stamps forward, so several changes within one period raise a single
  // event, and a quiet period raises none.
  if (m_listDataWatch && m_listDataWatch->Changed())
    FireEvent(listcomm::kEventListData, {}, ListCommListDataCallBackIid());
}

QString CListCommunication::ConfinedPath(const CString& path) {
  const QString rootText = Session().Installation().Setting("install_root");
  const QString root = platform::fs::ToNative(CString(rootText + "\\"));
  const QString native = platform::fs::ToNative(path);
  if (root.isEmpty() || native.isEmpty()) return QString();
  // The closing slash keeps a sibling out: with the root "/data/inst/", the path "/data/inst2/a"
  // does not match. cleanPath folds ".." before the comparison, so "/data/inst/../x" becomes
  // "/data/x" and is refused. The root itself is refused too, as its cleaned path has no closing
  // slash.
  const QString cleanRoot = QDir::cleanPath(root) + '/';
  const QString cleanPath = QDir::cleanPath(native);
  if (!cleanPath.startsWith(cleanRoot)) {
    TRACE(u"ListCommunication: refused path outside the installation: %s\n", path);
    return QString();
  }
  return cleanPath;
}

void CListCommunication::AddFileMembers() {
  Method(listcomm::kCreateFolder, u"CreateFolder", [this](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn()) Throw(kNotLoggedIn);
    const QString native = ConfinedPath(a.String(0));
    if (native.isEmpty()) Throw(E_ACCESSDENIED);
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    if (!QDir().mkpath(native)) Throw(E_FAIL);
  });
  Method(listcomm::kDeleteFile, u"DeleteFile", [this](CDispArgs& a, COleVariant&) {
    if (!Session().LoggedIn()) Throw(kNotLoggedIn);
    const QString native = ConfinedPath(a.String(0));
    if (native.isEmpty()) Throw(E_ACCESSDENIED);
    // Folders are refused by the isFile test; a file that does not exist fails the call as well.
    if (!QFileInfo(native).isFile() || !QFile::remove(native)) Throw(E_FAIL);
  });
}
