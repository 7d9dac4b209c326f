#pragma once
// Shared by the base-system tests: a small installation of their own, calls that report the failure code
// instead of throwing, and a sink that records the events it receives.

#include "TestEnv.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleException.h"
#include "platform/fs/PathMap.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/VariantArrays.h"
#include "substitutes/basesystem/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace bstest {

inline void WriteText(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(text.toUtf8());
}

inline QString UserSection(const QString& name, const QString& password, const QString& extra) {
  const QString salt = CPasswordHash::NewSalt();
  return QString("[user %1]\nsalt = %2\nhash = %3\niterations = 1000\nlanguage = EN\n%4\n")
      .arg(name, salt, CPasswordHash::Compute(password, salt, 1000), extra);
}

// Writes an installation below `root`, maps drive C: to its "drive_c" and points the servers at it; returns
// the installation folder.
inline QString MakeInstallationIn(const QString& root) {
  const QString drive = root + "/drive_c";
  QDir().mkpath(drive + "/kn/apl/DEMO/par/OPERATOR");
  QDir().mkpath(drive + "/kn/temp");
  platform::fs::SetDrive(u'C', drive);
  const QString folder = root + "/basesystem";
  WriteText(folder + "/system.cfg",
            "[system]\ninstall_root = C:\ndisplay_engine_root = C:\\kn\\prog\\graphicsEngine\n"
            "workstation = TESTWS\ndefault_application = DEMO\nlist_callback_period = 750\n"
            "session_timeout = 30\ninactivity_timeout = 10\n"
            "[values]\nSITE_NAME = Test site\n"
            "[paths]\nBBONE = C:\\kn\\tools\\bbone, C:\\kn\\tools\\extra\nSYS_TOOL = C:\\kn\\tools\\sys\n"
            "[object ACK_SOUND]\nPIU1 = 1\nC = acknowledged\n"
            "[object STATION1]\nPPV = station.v, bay1.v\n"
            "[object ALARMIND10]\nLN = B_ALARMINDS\nIX = 10\n[object ALARMIND2]\nLN = B_ALARMINDS\nIX = 2\n"
            "[policy]\nmin_length = 8\nupper = 1\ndigits = 1\n");
  WriteText(folder + "/applications.cfg",
            "[application DEMO]\nnumber = 1\nstate = HOT\nhome = C:\\kn\\apl\\DEMO\nlogout_notices = 300, 60, 10\n"
            "anonymous_login = yes\n"
            "[application STANDBY]\nnumber = 2\nstate = WARM\nhome = C:\\kn\\apl\\STANDBY\n");
  WriteText(folder + "/users.cfg",
            UserSection("OPERATOR", "Op-pass1", "roles = OPERATOR, SHIFT\nlevels.DEMO = GENERAL:1, TOOLS:1") +
                UserSection("ENGINEER", "Eng-pass2", "roles = ENGINEER\nlevels.DEMO = GENERAL:2, TOOLS:2") +
                UserSection("EXPIREDUSER", "Old-pass1",
                            "roles = OPERATOR\nmust_change = EXPIRED\nlevels.DEMO = GENERAL:1") +
                UserSection("RESETUSER", "Old-pass1", "roles = OPERATOR\nmust_change = RESET\nlevels.DEMO = GENERAL:1") +
                UserSection("LOCKEDUSER", "Op-pass1", "roles = OPERATOR\nlocked = yes\nlevels.DEMO = GENERAL:1") +
                UserSection("NOROLES", "Op-pass1", "levels.DEMO = GENERAL:1"));
  WriteText(folder + "/signals.cfg",
            "[signal STATION1:BREAKER]\nkind = binary\nsource = square:100\n"
            "[signal STATION1:ALARM]\nkind = indicator\nsource = constant:2\n");
  WriteText(folder + "/alarms.cfg",
            "[alarm 1]\napplication = DEMO\ntime = 2024-05-01 10:00:00\nobject = BAY1\ntext = Breaker tripped\n"
            "state = steady\n"
            "[alarm 2]\napplication = DEMO\ntime = 2024-05-01 11:00:00\nobject = BAY2\ntext = Overcurrent\n"
            "state = blinking\npriority = 2\n"
            "[event 1]\napplication = DEMO\ntime = 2024-05-01 09:00:00\nobject = BAY1\ntext = Breaker closed\n");
  basesys::SetInstallationFolder(folder);
  RegisterBaseSystemFactories();
  return folder;
}

// Appends a preconfiguration of the application DEMO to the installation's alarms.cfg: kind "ALARM",
// "EVENT", "BLOCKING", "UAL" or "TRENDS", scope "APPLICATION" or "USER" (OPERATOR's own), and further lines.
inline void AddPreconfiguration(const QString& folder, const QString& kind, const QString& name, const QString& scope,
                                const QString& lines = QString()) {
  QFile file(folder + "/alarms.cfg");
  file.open(QIODevice::Append);
  QString text = "\n[preconfiguration " + name + "]\nkind = " + kind + "\napplication = DEMO\n";
  if (scope == "USER") text += "scope = USER\nuser = OPERATOR\n";
  file.write((text + lines).toUtf8());
}

// The same below a fresh scratch folder.
inline QString MakeInstallation() { return MakeInstallationIn(testenv::NewScratchFolder("basesystem")); }

// Calls one member; returns its result code instead of throwing.
template <typename... Args>
HRESULT Call(const COleDispatchDriver& d, DISPID id, platform::com::ParamInfo params, const Args&... args) {
  try {
    d.InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, params, args...);
    return S_OK;
  } catch (const COleException& e) {
    return e.m_sc;
  }
}

// The server's call record.
inline QStringList CallLog(const COleDispatchDriver& d) {
  VARIANT v;
  v.vt = VT_EMPTY;
  d.GetProperty(basesys::kCallLog, VT_VARIANT, &v);
  QStringList out = basesys::TextsOf(v);
  VariantClear(&v);
  return out;
}

// A sink that records "dispid:arg|arg" per event received.
class RecordingSink : public CDispatchObject {
 public:
  static RecordingSink* Create() { return new RecordingSink(); }
  HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info) override;
  QStringList events;
  // Answers of BrowsePressed: the path to hand back, or cancel when empty.
  QString browseAnswer;

 private:
  RecordingSink() = default;
};

inline HRESULT RecordingSink::Invoke(DISPID member, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*) {
  QStringList args;
  const UINT count = params ? params->cArgs : 0;
  for (UINT i = 0; i < count; ++i) args << basesys::Describe(params->rgvarg[count - 1 - i]);
  events << QString("%1:%2").arg(member).arg(args.join("|"));
  if (member == 3 && count == 7) {  // BrowsePressed: result at 5, cancelled at 6
    VARIANT& result = params->rgvarg[1];
    VARIANT& cancelled = params->rgvarg[0];
    if (browseAnswer.isEmpty()) {
      *cancelled.pboolVal = -1;
    } else {
      VariantClear(result.pvarVal);
      result.pvarVal->vt = VT_BSTR;
      result.pvarVal->bstrVal = SysAllocString(reinterpret_cast<const char16_t*>(browseAnswer.utf16()));
    }
  }
  return S_OK;
}

}  // namespace bstest
