#include "substitutes/basesystem/InstanceHandler.h"

#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/core/ProcessInfo.h"
#include "platform/ipc/Ipc.h"
#include "platform/ipc/SessionClaim.h"
#include "platform/trace/Trace.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/Installation.h"
#include "substitutes/basesystem/InstanceRecords.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <QJsonArray>
#include <algorithm>
#include <unistd.h>

using namespace basesys;

namespace {

// A named value of the installation: "i2:", "i4:" and "bool:" give values of those kinds (the product flags
// are 16-bit integers), anything else is text.
COleVariant TypedNamedValue(const QString& value) {
  if (value.startsWith("i2:")) return COleVariant(static_cast<short>(value.mid(3).trimmed().toShort()), VT_I2);
  if (value.startsWith("i4:")) return COleVariant(static_cast<LONG>(value.mid(3).trimmed().toInt()));
  if (value.startsWith("bool:")) {
    const bool on = value.mid(5).trimmed().compare("true", Qt::CaseInsensitive) == 0;
    return COleVariant(static_cast<short>(on ? -1 : 0), VT_BOOL);
  }
  return COleVariant(CString(value));
}


void Throw(HRESULT hr) { AfxThrowOleException(hr); }

void UpdateOrFail(const std::function<void(QJsonObject&)>& change) {
  if (!CInstanceRecords::Update(change)) Throw(E_FAIL);
}

QJsonArray ToJson(const QStringList& list) { return QJsonArray::fromStringList(list); }

QStringList FromJson(const QJsonValue& value) {
  QStringList out;
  for (const QJsonValue& v : value.toArray()) out << v.toString();
  return out;
}

// Per registered main window that its process still shows: {main window, its process's other shown
// top-level windows that have a title}. A main window whose process has ended or closed it is left out.
COleVariant WindowsOfAllInstances() {
  const std::vector<platform::ipc::ForeignWindow> published = platform::ipc::ListSessionTopLevelWindows();
  std::vector<COleVariant> instances;
  for (const QJsonValue& v : CInstanceRecords::Read().value("mainWindows").toArray()) {
    const auto value = static_cast<std::uint32_t>(v.toInteger());
    const HWND main = platform::HandleFromValue(value);
    const auto self = std::find_if(published.begin(), published.end(),
                                   [main](const platform::ipc::ForeignWindow& w) { return w.hwnd == main; });
    if (self == published.end()) continue;
    QList<long> others;
    for (const platform::ipc::ForeignWindow& w : published) {
      if (w.pid == self->pid && w.hwnd != main && w.visible && !w.title.IsEmpty()) {
        others << static_cast<long>(platform::HandleValue(w.hwnd));
      }
    }
    instances.push_back(VariantArray({COleVariant(static_cast<long>(value)), LongArray(others)}));
  }
  return VariantArray(instances);
}

// The role of the process that receives the distribution-management product's hand-overs.
const QString kReceiverRole = QStringLiteral("handover-receiver");

// The process that receives the distribution-management product's hand-overs, as the kernel tells it (the
// holder of the receiver role), never as the shared records name it; 0 when none.
pid_t ReceiverProcess() { return platform::ipc::SessionClaim::Holder(kReceiverRole); }

// A window name's entry names the process that registered it, by its id and start time, so that the name of
// a process that ended without giving it back (killed, crashed) counts as free.
QJsonObject WindowNameEntry(long instance) {
  return QJsonObject{{"instance", static_cast<qint64>(instance)},
                     {"pid", static_cast<qint64>(platform::OwnProcessId())},
                     {"started", QString::number(platform::OwnStartTime())}};
}

bool OwnerRuns(const QJsonObject& entry) {
  if (!entry.contains("pid")) return true;
  return platform::ProcessRuns(static_cast<std::uint32_t>(entry.value("pid").toInteger()),
                               entry.value("started").toString().toULongLong());
}

// The entry of `name` whose owner still runs; an entry of an owner that has ended is removed.
QJsonObject LiveWindowName(QJsonObject& records, const QString& name) {
  QJsonObject names = records.value("windowNames").toObject();
  const QJsonObject entry = names.value(name).toObject();
  if (entry.isEmpty() || OwnerRuns(entry)) return entry;
  names.remove(name);
  records["windowNames"] = names;
  return QJsonObject();
}

void Broadcast(const char16_t* name, long wParam) {
  const UINT msg = RegisterWindowMessage(name);
  if (msg != 0) platform::ipc::BroadcastToOthers(msg, static_cast<WPARAM>(wParam), 0);
}

}  // namespace

CInstanceHandler::CInstanceHandler() : CServerObject(InstanceHandlerIid()), m_receiverClaim(kReceiverRole) {
  AddWindowMembers();
  AddInstanceMembers();
  AddLoginOnceMembers();
  AddValueMembers();
  // Besides the program started to log in once, the receiver of hand-overs may take a deposit.
  m_handOver.SetReceiverCheck([](pid_t pid) { return pid != 0 && pid == ReceiverProcess(); });
}

void CInstanceHandler::AddWindowMembers() {
  Method(instance::kGetReceiverWindow, u"GetReceiverWindow", [](CDispArgs& a, COleVariant&) {
    a.SetLong(0, CInstanceRecords::Read().value("receiverWindow").toInteger());
  });
  Method(instance::kSetReceiverWindow, u"SetReceiverWindow", [this](CDispArgs& a, COleVariant&) {
    const long hwnd = a.Long(0);
    // The process that registers the receiver window takes the receiver role; while another process holds
    // it, that one stays the receiver.
    if (!m_receiverClaim.Take() && ReceiverProcess() != getpid()) Throw(E_ACCESSDENIED);
    UpdateOrFail([hwnd](QJsonObject& r) { r["receiverWindow"] = static_cast<qint64>(hwnd); });
  });
  Method(instance::kGetHandOverMessage, u"GetHandOverMessage", [](CDispArgs& a, COleVariant&) {
    a.SetLong(0, CInstanceRecords::Read().value("handOverMessage").toInteger());
  });
  Method(instance::kSetHandOverMessage, u"SetHandOverMessage", [](CDispArgs& a, COleVariant&) {
    const long msg = a.Long(0);
    UpdateOrFail([msg](QJsonObject& r) { r["handOverMessage"] = static_cast<qint64>(msg); });
  });
  Method(instance::kSetHandOverText, u"SetHandOverText", [](CDispArgs& a, COleVariant&) {
    const QString text = a.String(0).qstr();
    UpdateOrFail([text](QJsonObject& r) { r["handOverText"] = text; });
  });
  Method(instance::kGetHandOverText, u"GetHandOverText", [](CDispArgs& a, COleVariant&) {
    // Only the receiver takes it, once.
    if (ReceiverProcess() != getpid()) Throw(E_ACCESSDENIED);
    QString text;
    UpdateOrFail([&text](QJsonObject& r) {
      text = r.value("handOverText").toString();
      r.remove("handOverText");
    });
    a.SetString(0, CString(text));
  });
  Method(instance::kNotifyReceiver, u"NotifyReceiver", [](CDispArgs&, COleVariant&) {
    const QJsonObject r = CInstanceRecords::Read();
    const auto hwnd = static_cast<std::uint32_t>(r.value("receiverWindow").toInteger());
    const auto msg = static_cast<UINT>(r.value("handOverMessage").toInteger());
    if (hwnd == 0 || msg == 0) Throw(E_FAIL);
    const HWND target = platform::HandleFromValue(hwnd);
    if (!platform::ipc::PostToProcess(platform::HandleProcess(target), target, msg, 0, 0)) Throw(E_FAIL);
  });
  Method(instance::kRegisterWindowName, u"RegisterWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    const long id = a.Long(1);
    if (name.isEmpty()) Throw(E_INVALIDARG);
    bool taken = false;
    UpdateOrFail([&](QJsonObject& r) {
      const QJsonObject entry = LiveWindowName(r, name);
      if (!entry.isEmpty() && entry.value("instance").toInteger() != id) {
        taken = true;
        return;
      }
      QJsonObject names = r.value("windowNames").toObject();
      names[name] = WindowNameEntry(id);
      r["windowNames"] = names;
    });
    if (taken) Throw(E_ACCESSDENIED);
  });
  Method(instance::kRemoveWindowName, u"RemoveWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    UpdateOrFail([name](QJsonObject& r) {
      if (name.isEmpty()) {
        r.remove("windowNames");
        return;
      }
      QJsonObject names = r.value("windowNames").toObject();
      names.remove(name);
      r["windowNames"] = names;
    });
  });
  Method(instance::kLookUpWindowName, u"LookUpWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    QJsonObject entry = CInstanceRecords::Read().value("windowNames").toObject().value(name).toObject();
    if (!entry.isEmpty() && !OwnerRuns(entry)) UpdateOrFail([&](QJsonObject& r) { entry = LiveWindowName(r, name); });
    a.SetLong(1, entry.isEmpty() ? -1 : static_cast<LONG>(entry.value("instance").toInteger()));
    if (a.Count() > 2) a.SetVariant(2, COleVariant());
    if (a.Count() > 3) a.SetBool(3, !entry.isEmpty());
  });
  Method(instance::kHandOverToWindowName, u"HandOverToWindowName", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    const QStringList args = TextsOf(a.Variant(2));
    long owner = -1;
    UpdateOrFail([&](QJsonObject& r) {
      QJsonObject entry = LiveWindowName(r, name);
      if (entry.isEmpty()) return;
      owner = static_cast<long>(entry.value("instance").toInteger());
      entry["handOver"] = ToJson(args);
      QJsonObject names = r.value("windowNames").toObject();
      names[name] = entry;
      r["windowNames"] = names;
    });
    // Nobody who runs owns the name: the start shows its display itself.
    if (owner == -1) Throw(E_INVALIDARG);
    Broadcast(u"SkylWindowName", owner);
  });
  Method(instance::kGetWindowNameHandOver, u"GetWindowNameHandOver", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    long owner = -1;
    QStringList args;
    UpdateOrFail([&](QJsonObject& r) {
      QJsonObject names = r.value("windowNames").toObject();
      QJsonObject entry = names.value(name).toObject();
      if (entry.isEmpty()) return;
      owner = static_cast<long>(entry.value("instance").toInteger());
      args = FromJson(entry.value("handOver"));
      entry.remove("handOver");  // a hand-over is taken once
      names[name] = entry;
      r["windowNames"] = names;
    });
    a.SetLong(1, owner);
    a.SetVariant(2, TextArray(args));
  });
  Method(instance::kAddMainWindow, u"AddMainWindow", [](CDispArgs& a, COleVariant&) {
    const qint64 hwnd = a.Long(0);
    UpdateOrFail([hwnd](QJsonObject& r) {
      QJsonArray windows = r.value("mainWindows").toArray();
      if (!windows.contains(hwnd)) windows.append(hwnd);
      r["mainWindows"] = windows;
    });
  });
  Method(instance::kWindowsOfAllInstances, u"WindowsOfAllInstances", [](CDispArgs& a, COleVariant&) {
    a.SetVariant(0, WindowsOfAllInstances());
  });
  Method(instance::kRemoveMainWindow, u"RemoveMainWindow", [](CDispArgs& a, COleVariant&) {
    const qint64 hwnd = a.Long(0);
    UpdateOrFail([hwnd](QJsonObject& r) {
      QJsonArray kept;
      for (const QJsonValue& v : r.value("mainWindows").toArray())
        if (v.toInteger() != hwnd) kept.append(v);
      r["mainWindows"] = kept;
    });
  });
}

void CInstanceHandler::AddInstanceMembers() {
  Method(instance::kCleanExit, u"CleanExit", [this](CDispArgs& a, COleVariant&) { m_cleanExit = a.Bool(0); });
  Method(instance::kBeforeControlCreation, u"BeforeControlCreation", [](CDispArgs&, COleVariant&) {});
  Method(instance::kAfterControlCreation, u"AfterControlCreation", [](CDispArgs&, COleVariant&) {});
  Method(instance::kLogoffCurrentTSSession, u"LogoffCurrentTSSession", [](CDispArgs&, COleVariant&) {});
  Method(instance::kSetTracing, u"SetTracing", [this](CDispArgs& a, COleVariant&) { m_tracing = a.Bool(0); });
  Method(instance::kRemoveInstance, u"RemoveInstance", [](CDispArgs& a, COleVariant&) {
    const qint64 id = a.Long(0);
    UpdateOrFail([id](QJsonObject& r) {
      if (id == -1) {
        r.remove("instances");
        return;
      }
      QJsonArray kept;
      for (const QJsonValue& v : r.value("instances").toArray())
        if (v.toInteger() != id) kept.append(v);
      r["instances"] = kept;
    });
  });
  Method(instance::kSetValue, u"SetValue", [](CDispArgs& a, COleVariant&) {
    const qint64 key = a.Long(0);
    const qint64 value = a.Long(1);
    UpdateOrFail([key, value](QJsonObject& r) {
      QJsonObject values = r.value("values").toObject();
      values[QString::number(key)] = value;
      r["values"] = values;
      // Every instance that reports a value is known to the handler.
      QJsonArray instances = r.value("instances").toArray();
      if (!instances.contains(key)) instances.append(key);
      r["instances"] = instances;
    });
  });
  Method(instance::kInstanceCount, u"InstanceCount", [](CDispArgs& a, COleVariant&) {
    a.SetLong(0, static_cast<LONG>(CInstanceRecords::Read().value("instances").toArray().size()));
  });
  Method(instance::kSessionUser, u"SessionUser", [](CDispArgs& a, COleVariant&) {
    const QJsonObject user = CInstanceRecords::Read().value("sessionUser").toObject();
    a.SetString(0, CString(user.value("user").toString()));
    a.SetString(1, CString(user.value("application").toString()));
  });
  Method(instance::kSetSessionUser, u"SetSessionUser", [](CDispArgs& a, COleVariant&) {
    const QJsonObject user{{"user", a.String(0).qstr()}, {"application", a.String(1).qstr()}};
    UpdateOrFail([user](QJsonObject& r) { r["sessionUser"] = user; });
  });
  Method(instance::kPublishNotice, u"PublishNotice", [](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr();
    const QStringList texts = TextsOf(a.Variant(1));
    bool ok = false;
    const long key = texts.isEmpty() ? 0 : texts.first().toLong(&ok);
    if (name.isEmpty() || !ok) Throw(E_INVALIDARG);
    UpdateOrFail([&](QJsonObject& r) {
      QJsonObject notices = r.value("notices").toObject();
      notices[texts.first()] = QJsonObject{{"name", name}, {"texts", ToJson(texts.mid(1))}};
      r["notices"] = notices;
    });
    const UINT msg = RegisterWindowMessage(CString(name));
    if (msg != 0) platform::ipc::BroadcastToOthers(msg, static_cast<WPARAM>(key), 0);
  });
  Method(instance::kReadNotice, u"ReadNotice", [](CDispArgs& a, COleVariant&) {
    const QJsonObject notice =
        CInstanceRecords::Read().value("notices").toObject().value(QString::number(a.Long(0))).toObject();
    if (notice.isEmpty()) Throw(E_INVALIDARG);
    a.SetVariant(1, TextArray(FromJson(notice.value("texts"))));
  });
}

void CInstanceHandler::AddLoginOnceMembers() {
  Method(
      instance::kSetSessionInfoForLoginOnce, u"SetSessionInfoForLoginOnce",
      [this](CDispArgs& a, COleVariant&) {
        const long id = a.Long(0);
        QString password = a.String(2).qstr();
        const platform::text::WipeOnExit wipe(password);  // the hand-over keeps (and later wipes) its own
        if (!m_handOver.Offer(password)) Throw(E_FAIL);
        m_depositedId = id;
        // Everything but the password goes to the shared records.
        const QJsonObject deposit{{"user", a.String(1).qstr()},    {"application", a.String(3).qstr()},
                                  {"role", a.String(4).qstr()},    {"display", a.String(5).qstr()},
                                  {"argument", a.String(6).qstr()}, {"pid", static_cast<qint64>(getpid())},
                                  {"state", 1}};
        UpdateOrFail([&](QJsonObject& r) {
          QJsonObject all = r.value("loginOnce").toObject();
          all[QString::number(id)] = deposit;
          r["loginOnce"] = all;
          r["lastLoginOnce"] = static_cast<qint64>(id);
        });
      },
      {2});
  Method(instance::kLoginOnceState, u"LoginOnceState", [this](CDispArgs& a, COleVariant&) {
    if (m_depositedId == 0 && !m_handOver.Served()) {
      a.SetLong(0, 0);
      return;
    }
    // Collected means the password was handed over; the records alone do not tell. A deposit that went to
    // the receiver of hand-overs did not reach a program this process started: the starter must not count
    // it as taken.
    if (!m_handOver.Poll()) {
      a.SetLong(0, 1);
      return;
    }
    if (m_handOver.Taker() != CLoginOnceHandOver::kStartedProgram) {
      TRACE(u"CInstanceHandler::LoginOnceState, the deposit was not taken by the program started to log in once\n");
      Throw(E_FAIL);
    }
    a.SetLong(0, 2);
  });
  Method(instance::kGetSessionInfoWithRole, u"GetSessionInfoWithRole", [this](CDispArgs& a, COleVariant&) {
    long id = a.Long(0);
    const QJsonObject records = CInstanceRecords::Read();
    if (id == -1) id = static_cast<long>(records.value("lastLoginOnce").toInteger());
    const QJsonObject deposit = records.value("loginOnce").toObject().value(QString::number(id)).toObject();
    if (deposit.isEmpty()) Throw(E_FAIL);
    // Only the process the depositor started (or the receiver of hand-overs) gets the password; any other
    // leaves the deposit to it. The depositor itself takes its own.
    QString password;
    const platform::text::WipeOnExit wipe(password);
    const long depositor = static_cast<long>(deposit.value("pid").toInteger());
    const bool taken = depositor == static_cast<long>(getpid())
                           ? m_handOver.Take(&password)
                           : CLoginOnceHandOver::Collect(depositor, 3000, &password);
    if (!taken) Throw(E_FAIL);
    UpdateOrFail([&](QJsonObject& r) {
      QJsonObject all = r.value("loginOnce").toObject();
      all.remove(QString::number(id));  // a deposit is taken once
      r["loginOnce"] = all;
    });
    const QString texts[] = {deposit.value("user").toString(), password, deposit.value("application").toString(),
                             deposit.value("role").toString(), deposit.value("display").toString(),
                             deposit.value("argument").toString()};
    for (UINT i = 0; i < 6 && i + 1 < a.Count(); ++i) a.SetString(i + 1, CString(texts[i]));
  });
}

void CInstanceHandler::AddValueMembers() {
  Method(instance::kNamedValue, u"NamedValue", [this](CDispArgs& a, COleVariant&) {
    const QString name = a.String(0).qstr().toUpper();
    QString error;
    const auto installation = CInstallation::Shared(basesys::InstallationFolder(), &error);
    if (name == "SYSINFO_SYS_RUNNING") {
      a.SetVariant(1, COleVariant(static_cast<short>(installation ? -1 : 0), VT_BOOL));
      return;
    }
    // The roots stay known while another part of the installation is damaged (the workplace still comes up).
    const bool root = name == "SYS_STARTUP_PATH" || name == "DV_REG_PATH";
    CInstallation systemOnly;
    const CInstallation* source = installation.get();
    if (!source && root && systemOnly.LoadSystemOnly(basesys::InstallationFolder(), &error)) source = &systemOnly;
    if (!source) Throw(E_FAIL);
    QString value;
    if (name == "SYS_STARTUP_PATH") {
      value = source->Setting("install_root");
    } else if (name == "DV_REG_PATH") {
      value = source->Setting("display_engine_root");
    } else if (!source->NamedValue(name, &value)) {
      // Callers ask for names an installation may not define: a plain answer, not an exception.
      Fail(DISP_E_UNKNOWNNAME);
      return;
    }
    a.SetVariant(1, TypedNamedValue(value));
  });
  Method(instance::kWorkstationName, u"WorkstationName", [](CDispArgs& a, COleVariant&) {
    QString error;
    const auto installation = CInstallation::Shared(basesys::InstallationFolder(), &error);
    a.SetString(0, CString(installation ? installation->Setting("workstation") : QString()));
  });
}
