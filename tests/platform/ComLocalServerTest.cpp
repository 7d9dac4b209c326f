// The object model across processes: objects served by helper children over the session bus (the test runs
// under a private one, see tests/platform/CMakeLists.txt). A child role serves a test class; the test
// process is the client, through CoCreateInstance and the proxies it returns.

#include "platform/com/AutomationBus.h"
#include "platform/com/ClassObjects.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleLockApp.h"
#include "platform/com/OleTemplateServer.h"
#include "platform/com/RemoteDispatch.h"
#include "platform/com/SafeArray.h"
#include "platform/com/WireValue.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Document.h"
#include "platform/ui/WinApi.h"

#include "support/ChildProcess.h"
#include "support/ChildRoles.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <vector>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace bus = platform::com::bus;
namespace wire = platform::com::wire;
using platform::com::GuidFromText;
using testenv::ChildProcess;

// An upper limit for waits, not a delay: the waits end as soon as their condition holds, so a
// generous value costs time just when a test fails.
constexpr int kBoundMs = 15000;

const CLSID kEchoClass = GuidFromText(u"{6A1C3F20-5B7E-4C0D-9E21-3F4A5B6C7D80}");
const IID kEchoIid = GuidFromText(u"{6A1C3F21-5B7E-4C0D-9E21-3F4A5B6C7D80}");
const CLSID kDocClass = GuidFromText(u"{6A1C3F22-5B7E-4C0D-9E21-3F4A5B6C7D80}");
const IID kDocIid = GuidFromText(u"{6A1C3F23-5B7E-4C0D-9E21-3F4A5B6C7D80}");
// No object here answers to this id. It serves to provoke refusals, and once as the name of a
// neighbouring registry key.
const IID kOtherIid = GuidFromText(u"{6A1C3F24-5B7E-4C0D-9E21-3F4A5B6C7D80}");

// Server and client roles run from the same executable, so both sides of the bus use these
// numbers.
enum EchoMember : DISPID {
  kEcho = 1,       // (value) -> the value as it arrived
  kKindOf = 2,     // (value) -> its kind as it arrived
  kFill = 3,       // (by-reference arguments...) -> changes each in place
  kValue = 4,      // stored property
  kFail = 5,       // (scode, description, code) -> raises a dispatch exception
  kRefCount = 6,   // -> the object's reference count
  kPid = 7,        // -> the serving process's id
  kIsSelf = 8,     // (object) -> whether it is this object
  kMakeObject = 9, // -> a new object (which cannot cross)
  kRevoke = 10,    // revokes the process's class object
};

// Set by ServeEcho in the serving child, where the Revoke member reads it; in the test process it
// stays 0.
DWORD g_cookie = 0;

// A by-reference argument changed the way every kind can show: numbers moved, the boolean flipped, text
// extended, a variant replaced by text naming the kind it had, an array replaced by one of its length.
void FillOne(const VARIANT& v) {
  switch (v.vt) {
    case VT_BYREF | VT_I2: *v.piVal = static_cast<std::int16_t>(*v.piVal + 1); break;
    case VT_BYREF | VT_I4: *v.plVal *= 2; break;
    case VT_BYREF | VT_R4: *v.pfltVal = -*v.pfltVal; break;
    case VT_BYREF | VT_R8: *v.pdblVal /= 2; break;
    case VT_BYREF | VT_BOOL: *v.pboolVal = *v.pboolVal ? VARIANT_FALSE : VARIANT_TRUE; break;
    case VT_BYREF | VT_DATE: *v.pdate += 1; break;
    case VT_BYREF | VT_BSTR: {
      // The new text is built before the old string is freed, since it is made from it. A null
      // string counts as empty and becomes "!".
      const CString text = CString(*v.pbstrVal == nullptr ? u"" : *v.pbstrVal) + u"!";
      SysFreeString(*v.pbstrVal);
      *v.pbstrVal = SysAllocString(text.ToU16().c_str());
      break;
    }
    case VT_BYREF | VT_VARIANT: {
      // The kind has to be read before VariantClear resets it to VT_EMPTY.
      const CString text = CString(u"was ") + CString(QString::number(v.pvarVal->vt));
      VariantClear(v.pvarVal);
      v.pvarVal->vt = VT_BSTR;
      v.pvarVal->bstrVal = SysAllocString(text.ToU16().c_str());
      break;
    }
    case VT_BYREF | VT_ARRAY | VT_I4: {
      // The length is taken before the array is destroyed. An array of four elements thus comes
      // back as one element holding 4, which shows that contents and size were replaced.
      const ULONG length = (*v.pparray)->rgsabound[0].cElements;
      SafeArrayDestroy(*v.pparray);
      *v.pparray = SafeArrayCreateVector(VT_I4, 0, 1);
      const LONG index = 0;
      const LONG value = static_cast<LONG>(length);
      SafeArrayPutElement(*v.pparray, &index, &value);
      break;
    }
    default: break;  // plain arguments stay as they are
  }
}

class CEchoObject : public CDispatchObject {
 public:
  CEchoObject() {
    AddInterface(kEchoIid);
    AddMethod(kEcho, u"Echo", [](CDispArgs& a, COleVariant& r) { r = a.Variant(0); });
    // Raw gives the argument without conversion, so the kind reported is the one the transport
    // delivered.
    AddMethod(kKindOf, u"KindOf", [](CDispArgs& a, COleVariant& r) { r = COleVariant(static_cast<long>(a.Raw(0).vt)); });
    AddMethod(kFill, u"Fill", [](CDispArgs& a, COleVariant&) {
      for (UINT i = 0; i < a.Count(); ++i) FillOne(a.Raw(i));
    });
    AddStoredProperty(kValue, u"Value", COleVariant());
    AddMethod(kFail, u"Fail", [](CDispArgs& a, COleVariant&) {
      COleDispatchException e(a.Long(0), a.String(1), static_cast<WORD>(a.Long(2)));
      e.m_strSource = u"Echo server";
      throw e;
    });
    AddMethod(kRefCount, u"RefCount", [this](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<long>(RefCount())); });
    AddMethod(kPid, u"Pid", [](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<long>(::getpid())); });
    // Compares addresses inside the server, so it can be true just when the transport has turned
    // the client's proxy back into the real object.
    AddMethod(kIsSelf, u"IsSelf", [this](CDispArgs& a, COleVariant& r) {
      r = COleVariant(a.Raw(0).vt == VT_DISPATCH && a.Raw(0).pdispVal == static_cast<IDispatch*>(this));
    });
    AddMethod(kMakeObject, u"MakeObject", [](CDispArgs&, COleVariant& r) {
      r = COleVariant::FromDispatch(new CEchoObject, false);
    });
    AddMethod(kRevoke, u"Revoke", [](CDispArgs&, COleVariant&) { CoRevokeClassObject(g_cookie); });
  }
};

// The counts are constants because the one factory is a static of ServeEcho and lives as long as
// the process; Release must not delete it.
class CEchoFactory : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    CEchoObject* created = new CEchoObject;
    const HRESULT hr = created->QueryInterface(iid, object);
    // Drops the reference from `new`. After a successful QueryInterface the caller's reference
    // remains; after a failed one this was the last and the object goes, so both paths end
    // balanced.
    created->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// A document that takes part in automation the way the program's document does.
class CAutomationDoc : public CDocument {
 public:
  // The lock is held for as long as the document lives. Giving it back in the destructor is what
  // lets a process started for automation end with its last document.
  CAutomationDoc() {
    EnableAutomation();
    AddDispatchInterface(kDocIid);
    AfxOleLockApp();
  }
  ~CAutomationDoc() override { AfxOleUnlockApp(); }
};

bool IsAutomationStart(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "/Automation") == 0) return true;
  }
  return false;
}

// Serves the echo class: "single" (one object per process) or "multi". Ends with its last object.
int ServeEcho(const char* mode) {
  // Declares that no user holds the process open, so that giving up the last object ends the
  // message loop.
  AfxOleSetUserCtrl(FALSE);
  static CEchoFactory factory;
  // Anything but "multi" means single use: the class object then serves one creation and gives up
  // its bus name.
  const DWORD flags = std::strcmp(mode, "multi") == 0 ? REGCLS_MULTIPLEUSE : REGCLS_SINGLEUSE;
  if (FAILED(CoRegisterClassObject(kEchoClass, &factory, CLSCTX_LOCAL_SERVER, flags, &g_cookie))) return 3;
  return platform::ui::RunMessageLoop();
}

TESTENV_CHILD_ROLE(echoServer) { return ServeEcho(argc > 0 ? argv[0] : "single"); }

// Writes its arguments, one a line, then serves the echo class.
TESTENV_CHILD_ROLE(argsServer) {
  if (argc < 1) return 2;
  QStringList lines;
  // argv[0] is the output file, so the lines written start at argv[1]. A role's arguments begin at
  // index 0, with no program name in front.
  for (int i = 1; i < argc; ++i) lines << QString::fromLocal8Bit(argv[i]);
  // Written before the class is registered, so a client that has got its object can rely on
  // finding the file.
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), lines.join(u'\n'));
  return ServeEcho("multi");
}

// Started as a server but never registers anything; writes its process id.
TESTENV_CHILD_ROLE(silentServer) {
  if (argc < 1) return 2;
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), QString::number(::getpid()));
  // Far longer than the start timeout its test sets, so the process won't have gone by itself when
  // the test looks for it.
  QThread::sleep(60);
  return 0;
}

// Serves documents of a template through the template server, one per process.
TESTENV_CHILD_ROLE(docServer) {
  // The documents come without frame and view, so the role needs no window. Template and server
  // are locals that stay alive until the message loop returns.
  CSingleDocTemplate docTemplate(128, [] { return new CAutomationDoc; }, [] { return nullptr; },
                                 [] { return nullptr; });
  COleTemplateServer server;
  server.ConnectTemplate(kDocClass, &docTemplate, TRUE);
  if (IsAutomationStart(argc, argv)) AfxOleSetUserCtrl(FALSE);
  // RegisterAll comes after ConnectTemplate, which ties the class id to the template; before it
  // there would be no class to offer.
  if (!COleTemplateServer::RegisterAll()) return 3;
  return platform::ui::RunMessageLoop();
}

// Creates an echo object, writes its server's process id (or the failure code), then waits to be killed.
TESTENV_CHILD_ROLE(holdEcho) {
  if (argc < 1) return 2;
  IDispatch* object = nullptr;
  const HRESULT hr = CoCreateInstance(kEchoClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                      reinterpret_cast<void**>(&object));
  if (FAILED(hr)) {
    // The text is no number, so the test's toInt fails and its message shows the code.
    testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), QString("failed %1").arg(hr));
    return 3;
  }
  VARIANT pid;
  VariantInit(&pid);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  object->Invoke(kPid, DISPATCH_METHOD, &none, &pid, nullptr);
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), QString::number(pid.lVal));
  // The object is held and never released. The test kills the process during this sleep, so the
  // server can learn of the loss just from the closed bus connection.
  QThread::sleep(60);
  return 0;
}

// Creates an echo object and writes the result code of the creation.
TESTENV_CHILD_ROLE(createEcho) {
  if (argc < 1) return 2;
  IDispatch* object = nullptr;
  const HRESULT hr = CoCreateInstance(kEchoClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                      reinterpret_cast<void**>(&object));
  // The cast makes the code unsigned, so a failure is written as eight hex digits, the form its
  // test compares with.
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), QString::number(static_cast<quint32>(hr), 16));
  if (object != nullptr) object->Release();
  return 0;
}

// Takes and gives back the application lock; exit code 0 when that ended the loop, 7 when it kept running.
TESTENV_CHILD_ROLE(lockApp) {
  AfxOleSetUserCtrl(argc > 0 && std::strcmp(argv[0], "automation") == 0 ? FALSE : TRUE);
  // The count runs 1, 2, 1, 0, and just the return to 0 may end the process. This happens before
  // the loop starts, so the quit request has to wait there until the loop picks it up.
  AfxOleLockApp();
  AfxOleLockApp();
  AfxOleUnlockApp();
  AfxOleUnlockApp();
  // The fallback for a loop that the unlock didn't end: half a second later it quits with 7.
  QTimer::singleShot(500, [] { PostQuitMessage(7); });
  return platform::ui::RunMessageLoop();
}

// --- helpers ---

QString SelfCommand(const QString& roleArgs) { return '"' + testenv::SelfPath() + "\" --child " + roleArgs; }

CString ClassKey(REFCLSID clsid) { return CString(u"SOFTWARE\\Classes\\CLSID\\") + StringFromCLSID(clsid); }

void SetLocalServer(REFCLSID clsid, const QString& command) {
  // ASSERT_TRUE leaves this helper alone. The test is marked as failed, but its remaining lines
  // still run.
  ASSERT_TRUE(platform::registry::WriteString(HKEY_LOCAL_MACHINE, ClassKey(clsid) + u"\\LocalServer32", CString(),
                                              CString(command)));
}

HRESULT Create(REFCLSID clsid, IDispatch** object, REFIID iid = IID_IDispatch) {
  *object = nullptr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, iid, reinterpret_cast<void**>(object));
}

// One call with the arguments left to right (written right to left into DISPPARAMS, as callers do).
HRESULT Call(IDispatch* object, DISPID member, std::vector<VARIANT> args, VARIANT* result = nullptr,
             EXCEPINFO* info = nullptr, WORD flags = DISPATCH_METHOD) {
  // These are bitwise copies that are never cleared here: the caller's variants keep their strings
  // and arrays, and by-reference entries still point to the caller's storage. For arguments (a,
  // b), rgvarg[0] is b.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return object->Invoke(member, flags, &params, result, info);
}

LONG CallLong(IDispatch* object, DISPID member) {
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Call(object, member, {}, &result), S_OK);
  // An answer of another kind gives -1, which the process id and reference count checks can't
  // mistake for a real one.
  return result.vt == VT_I4 ? result.lVal : -1;
}

// Bitwise equality of two values, arrays element by element (COleVariant's comparison treats every true
// boolean alike and does not look into arrays).
bool Same(const VARIANT& a, const VARIANT& b) {
  // Kinds aren't converted, so a short 7 and a long 7 differ.
  if (a.vt != b.vt) return false;
  if ((a.vt & VT_ARRAY) != 0) {
    SAFEARRAY* x = a.parray;
    SAFEARRAY* y = b.parray;
    if (x->rgsabound[0].lLbound != y->rgsabound[0].lLbound || x->rgsabound[0].cElements != y->rgsabound[0].cElements)
      return false;
    for (ULONG i = 0; i < x->rgsabound[0].cElements; ++i) {
      const LONG index = x->rgsabound[0].lLbound + static_cast<LONG>(i);
      VARIANT ex, ey;
      VariantInit(&ex);
      VariantInit(&ey);
      const VARTYPE element = a.vt & ~VT_ARRAY;
      if (element == VT_VARIANT) {
        SafeArrayGetElement(x, &index, &ex);
        SafeArrayGetElement(y, &index, &ey);
      } else {
        ex.vt = ey.vt = element;
        // llVal starts where the other members of the union start and is wide enough for each
        // simple element. The kind was set beforehand, so VariantClear below knows whether there
        // is a copied string to free.
        SafeArrayGetElement(x, &index, &ex.llVal);
        SafeArrayGetElement(y, &index, &ey.llVal);
      }
      const bool same = Same(ex, ey);
      // Both copies are cleared before the result is acted on, so a mismatch leaves nothing
      // behind.
      VariantClear(&ex);
      VariantClear(&ey);
      if (!same) return false;
    }
    return true;
  }
  switch (a.vt) {
    case VT_EMPTY: case VT_NULL: return true;
    // A VARIANT_BOOL occupies the same 16 bits as iVal, so a boolean of 5 is unequal to
    // VARIANT_TRUE here.
    case VT_I2: case VT_BOOL: return a.iVal == b.iVal;
    case VT_I4: case VT_ERROR: return a.lVal == b.lVal;
    // Comparing bytes lets a NaN equal itself, payload included, and tells -0.0 from 0.0; the ==
    // operator would do neither.
    case VT_R4: return std::memcmp(&a.fltVal, &b.fltVal, sizeof(float)) == 0;
    case VT_R8: case VT_DATE: return std::memcmp(&a.dblVal, &b.dblVal, sizeof(double)) == 0;
    case VT_BSTR:
      // Lengths come from the strings and not from a terminator, so text after an embedded NUL
      // counts. A null string and an empty one both have length 0 and compare equal.
      return SysStringLen(a.bstrVal) == SysStringLen(b.bstrVal) &&
             std::memcmp(a.bstrVal ? a.bstrVal : u"", b.bstrVal ? b.bstrVal : u"", SysStringByteLen(a.bstrVal)) == 0;
    case VT_DISPATCH: return a.pdispVal == b.pdispVal;
    default: return false;
  }
}

// Sets the kind without any conversion; it suits kinds whose value lies in lVal, such as VT_ERROR.
COleVariant Kind(VARTYPE vt, LONG bits) {
  COleVariant v;
  v.vt = vt;
  v.lVal = bits;
  return v;
}

COleVariant Text(const std::u16string& text) {
  COleVariant v;
  v.vt = VT_BSTR;
  // The length is passed along because SysAllocString would stop at the first NUL and lose the
  // rest of the text.
  v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return v;
}

template <typename T>
COleVariant ArrayOf(VARTYPE element, LONG lowerBound, const std::vector<T>& items) {
  SAFEARRAY* array = SafeArrayCreateVector(element, lowerBound, static_cast<ULONG>(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    const LONG index = lowerBound + static_cast<LONG>(i);
    // SafeArrayPutElement wants the address of a number or a variant, but the string pointer
    // itself for a BSTR. It stores copies, so the items stay the caller's.
    if constexpr (std::is_same_v<T, COleVariant>) {
      SafeArrayPutElement(array, &index, static_cast<const VARIANT*>(&items[i]));
    } else if constexpr (std::is_same_v<T, BSTR>) {
      SafeArrayPutElement(array, &index, items[i]);
    } else {
      SafeArrayPutElement(array, &index, &items[i]);
    }
  }
  return COleVariant::FromArray(array);
}

bool ProcessGone(pid_t pid) {
  // Signal 0 checks for existence and sends nothing. An error other than ESRCH, such as missing
  // permission, means that the process is there.
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray line = stat.readAll();
  // The command name stands in parentheses and may itself contain spaces or a ')', so the search
  // runs from the end. In "12 (a) b) Z 1" the state is two characters after the last one. Z and X
  // count as gone, since a zombie still answers signal 0.
  const int close = line.lastIndexOf(')');
  return close > 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

bool WaitGone(pid_t pid) { return testenv::WaitFor([pid] { return ProcessGone(pid); }, kBoundMs); }

// Whether a living process has `argument` among its arguments (a zombie has none).
bool ProcessWithArgument(const QString& argument) {
  const QByteArray wanted = argument.toLocal8Bit();
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile cmdline("/proc/" + entry + "/cmdline");
    if (!cmdline.open(QIODevice::ReadOnly)) continue;
    // The arguments are separated by NULs, so this matches one whole argument and not a part of a
    // longer one.
    if (cmdline.readAll().split('\0').contains(wanted)) return true;
  }
  return false;
}

bool NameOwned(const QString& name) {
  return bus::Connection().interface()->isServiceRegistered(name).value();
}

bool WaitNameOwned(const QString& name) { return testenv::WaitFor([&] { return NameOwned(name); }, kBoundMs); }

// A message of this process's bus connection to an object path, answered or refused.
QDBusMessage Raw(const QString& service, const QString& path, const char* iface, const char* member,
                 const QList<QVariant>& args = {}) {
  // Bypasses the proxy, so a test can send requests that the proxy would never form.
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, QLatin1String(iface), QLatin1String(member));
  call.setArguments(args);
  return bus::Connection().call(call, QDBus::Block, kBoundMs);
}

class ComLocalServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bus::Connection().isConnected()) << "the test needs a session bus: run it under dbus-run-session";
    // Timeout and server command are set anew for each test, because some tests replace them and
    // both outlast the test.
    bus::SetServerStartTimeoutMs(kBoundMs);
    SetLocalServer(kEchoClass, SelfCommand("echoServer single"));
  }

  // A server started for a creation that it refused still waits for a client: let each such server serve
  // one object, so that it ends and the next test starts from a bus without echo servers.
  void TearDown() override {
    // The round limit keeps a server that never gives up its name from holding the run forever.
    // While the name is owned, Create reaches that server and starts no new one.
    for (int i = 0; i < 5 && NameOwned(bus::ClassBusName(kEchoClass)); ++i) {
      IDispatch* object = nullptr;
      if (Create(kEchoClass, &object) == S_OK) object->Release();
    }
  }

  IDispatch* CreateEcho() {
    IDispatch* object = nullptr;
    EXPECT_EQ(Create(kEchoClass, &object), S_OK);
    // On failure this is null and the test goes on, so callers check before use. The reference
    // returned is theirs to release.
    return object;
  }
};

// --- values ---

TEST_F(ComLocalServer, EveryVariantKindTravelsBothWaysUnchanged) {
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  COleVariant nan;
  nan.vt = VT_R8;
  nan.dblVal = std::nan("7");
  COleVariant negativeZero(-0.0);
  COleVariant oddBool;
  oddBool.vt = VT_BOOL;
  // Comparing truth alone would let a change to -1 pass; Same looks at the bits.
  oddBool.boolVal = 5;  // any non-zero is true; the value itself must still arrive
  COleVariant empty;
  COleVariant null;
  null.vt = VT_NULL;
  COleVariant nullText;
  nullText.vt = VT_BSTR;
  nullText.bstrVal = nullptr;
  BSTR x = SysAllocString(u"x");
  BSTR none = nullptr;
  const std::vector<COleVariant> cases = {
      empty,
      null,
      COleVariant(static_cast<short>(-12345)),
      COleVariant(static_cast<long>(INT32_MIN)),
      COleVariant(1.5f),
      COleVariant(-3.4e38f),
      COleVariant(1e308),
      negativeZero,
      nan,
      COleVariant(true),
      COleVariant(false),
      oddBool,
      COleVariant(45000.75, VT_DATE),
      Kind(VT_ERROR, DISP_E_PARAMNOTFOUND),
      Text(u""),
      nullText,
      Text(std::u16string(u"a\0b", 3) + u"\xD800 \U0001D11E Ünïcødé"),  // a NUL, a lone surrogate, beyond the BMP
      ArrayOf<LONG>(VT_I4, -2, {1, INT32_MAX, -7}),
      ArrayOf<BSTR>(VT_BSTR, 0, {x, none}),
      ArrayOf<COleVariant>(VT_VARIANT, 1,
                           {COleVariant(static_cast<short>(7)), COleVariant(u"s"),
                            ArrayOf<COleVariant>(VT_VARIANT, 0, {COleVariant(2.5), COleVariant()}), COleVariant()}),
      ArrayOf<LONG>(VT_I4, 0, {}),
  };
  // The arrays hold their own copies by now, so the source string can go.
  SysFreeString(x);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "case " << i << " kind " << cases[i].vt);
    VARIANT back;
    VariantInit(&back);
    ASSERT_EQ(Call(echo, kEcho, {cases[i]}, &back), S_OK);
    EXPECT_TRUE(Same(back, cases[i]));
    VariantClear(&back);
    VARIANT kind;
    VariantInit(&kind);
    // Asking for the kind as well catches a change made on the way in and undone on the way back,
    // which the echo alone would hide.
    ASSERT_EQ(Call(echo, kKindOf, {cases[i]}, &kind), S_OK);
    EXPECT_EQ(kind.lVal, cases[i].vt);
  }
  echo->Release();
}

TEST_F(ComLocalServer, OutArgumentsAreWrittenBackIntoTheCallersStorage) {
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  std::int16_t i2 = 41;
  LONG i4 = -21;
  float r4 = 2.5f;
  double r8 = 9.0;
  VARIANT_BOOL flag = VARIANT_TRUE;
  DATE date = 45000.5;
  BSTR text = SysAllocString(u"old");
  COleVariant inner(static_cast<long>(3));
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 4);
  // A plain argument among the by-reference ones: the values written back have to be matched to
  // their positions and not just counted off.
  const COleVariant plain(static_cast<long>(77));
  auto ref = [](VARTYPE vt, void* p) {
    VARIANT v;
    VariantInit(&v);
    v.vt = static_cast<VARTYPE>(VT_BYREF | vt);
    // `byref` shares its storage with the typed pointer members, so one assignment serves every
    // kind.
    v.byref = p;
    return v;
  };
  std::vector<VARIANT> args = {ref(VT_I2, &i2),     ref(VT_I4, &i4),     plain,
                               ref(VT_R4, &r4),     ref(VT_R8, &r8),     ref(VT_BOOL, &flag),
                               ref(VT_DATE, &date), ref(VT_BSTR, &text), ref(VT_VARIANT, &inner),
                               ref(VT_ARRAY | VT_I4, &array)};
  ASSERT_EQ(Call(echo, kFill, args), S_OK);
  EXPECT_EQ(i2, 42);
  EXPECT_EQ(i4, -42);
  EXPECT_EQ(r4, -2.5f);
  EXPECT_EQ(r8, 4.5);
  EXPECT_EQ(flag, VARIANT_FALSE);
  EXPECT_EQ(date, 45001.5);
  EXPECT_EQ(CString(text), CString(u"old!"));
  ASSERT_EQ(inner.vt, VT_BSTR);
  // The variant held a long, whose kind number is 3, so the text is "was 3"; by now the long
  // itself has been replaced by a string.
  EXPECT_EQ(CString(inner.bstrVal), CString(u"was 3"));
  ASSERT_NE(array, nullptr);
  const LONG first = 0;
  LONG length = 0;
  ASSERT_EQ(SafeArrayGetElement(array, &first, &length), S_OK);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(plain.lVal, 77);
  // String and array are the replacements made during the call. They belong to this side and are
  // freed once.
  SysFreeString(text);
  SafeArrayDestroy(array);

  // A property put carries its value as the named argument DISPID_PROPERTYPUT.
  COleDispatchDriver driver(echo, FALSE);
  driver.SetProperty(kValue, VT_BSTR, CString(u"stored"));
  CString stored;
  driver.GetProperty(kValue, VT_BSTR, &stored);
  EXPECT_EQ(stored, CString(u"stored"));
  echo->Release();
}

// --- failures ---

TEST_F(ComLocalServer, RemoteFailuresArriveWhole) {
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  const HRESULT own = MakeHResult(0x8004D001u);
  const CString description(u"Tag \"X\" is unknown – ü");
  // These are named locals because failArgs copies them bitwise; temporaries would have freed
  // their strings before the first call.
  const COleVariant code(static_cast<long>(own)), text(description), wCode(static_cast<long>(7));
  const std::vector<VARIANT> failArgs = {code, text, wCode};
  EXCEPINFO info;
  std::memset(&info, 0, sizeof info);
  // With an EXCEPINFO the call answers DISP_E_EXCEPTION and the real code stands in scode. Its
  // strings then belong to the caller, who frees them below.
  ASSERT_EQ(Call(echo, kFail, failArgs, nullptr, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, own);
  EXPECT_EQ(info.wCode, 7);
  EXPECT_EQ(CString(info.bstrDescription), description);
  EXPECT_EQ(CString(info.bstrSource), CString(u"Echo server"));
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  // A caller without EXCEPINFO gets the callee's own code, as from an object of its own process.
  EXPECT_EQ(Call(echo, kFail, failArgs), own);

  COleDispatchDriver driver(echo, FALSE);
  try {
    driver.InvokeHelper(kFail, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR VTS_I4, static_cast<long>(own),
                        description, 7L);
    ADD_FAILURE() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(e.m_scError, own);
    EXPECT_EQ(e.m_wCode, 7);
    EXPECT_EQ(e.m_strDescription, description);
    EXPECT_EQ(e.m_strSource, CString(u"Echo server"));
  }

  EXPECT_EQ(Call(echo, 999, {}), DISP_E_MEMBERNOTFOUND);
  // Echo asks for its first argument and gets none, so this failure comes from the handler's
  // argument access, whereas 999 has no handler.
  EXPECT_EQ(Call(echo, kEcho, {}), DISP_E_BADPARAMCOUNT);
  echo->Release();
}

TEST_F(ComLocalServer, NamesAndInterfacesAreAnsweredByTheServer) {
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  const LPCOLESTR names[] = {u"kindof", u"NoSuchMember"};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(echo->GetIDsOfNames(names, 2, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], kKindOf);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);

  void* same = nullptr;
  ASSERT_EQ(echo->QueryInterface(kEchoIid, &same), S_OK);
  // The proxy answers with itself and one more reference, so the release that follows leaves
  // `echo` usable.
  EXPECT_EQ(same, static_cast<void*>(echo));
  static_cast<IDispatch*>(same)->Release();
  void* other = nullptr;
  EXPECT_EQ(echo->QueryInterface(kOtherIid, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // Creation asks for the interface at once.
  IDispatch* byIid = nullptr;
  EXPECT_EQ(Create(kEchoClass, &byIid, kEchoIid), S_OK);
  if (byIid != nullptr) byIid->Release();
  // The server is started before it can refuse the interface and then goes on waiting for a
  // client; TearDown uses it up.
  EXPECT_EQ(Create(kEchoClass, &byIid, kOtherIid), E_NOINTERFACE);
  echo->Release();
}

TEST_F(ComLocalServer, ObjectReferencesCrossOnlyAsTheServersOwnObject) {
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  CEchoObject* local = new CEchoObject;
  VARIANT result;
  VariantInit(&result);
  // The object lives in this process, which doesn't serve it, so the server would have no way to
  // call it; the argument is refused.
  EXPECT_EQ(Call(echo, kEcho, {COleVariant::FromDispatch(local)}, &result), DISP_E_TYPEMISMATCH);
  local->Release();

  ASSERT_EQ(Call(echo, kIsSelf, {COleVariant::FromDispatch(echo)}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_NE(result.boolVal, VARIANT_FALSE);

  COleVariant nothing;
  nothing.vt = VT_DISPATCH;
  nothing.pdispVal = nullptr;
  // A null object refers to nothing and crosses in both directions, keeping its kind VT_DISPATCH.
  ASSERT_EQ(Call(echo, kEcho, {nothing}, &result), S_OK);
  EXPECT_TRUE(Same(result, nothing));

  EXPECT_EQ(Call(echo, kMakeObject, {}, &result), DISP_E_TYPEMISMATCH);
  echo->Release();
}

TEST_F(ComLocalServer, MalformedCallsAreRefusedAndServingGoesOn) {
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  const auto* proxy = dynamic_cast<CRemoteDispatch*>(echo);
  ASSERT_NE(proxy, nullptr);
  // Pairs a kind with any payload, so that the two can contradict each other as a well-behaved
  // proxy's never would.
  auto value = [](quint16 vt, const QVariant& payload) {
    wire::Value v;
    v.vt = vt;
    v.payload = QDBusVariant(payload);
    return v;
  };
  auto nested = [&](int depth) {
    wire::Value v = value(VT_I4, QVariant::fromValue(qint32(1)));
    // Each round wraps the value in one more array: depth 0 is the bare number, kMaxNesting is
    // still accepted, and one more is refused.
    for (int i = 0; i < depth; ++i) {
      wire::Array array;
      array.elements << v;
      v = value(VT_ARRAY | VT_VARIANT, QVariant::fromValue(array));
    }
    return v;
  };
  wire::Array mixed;
  mixed.elements << value(VT_BSTR, QByteArray());
  struct Case {
    const char* what;
    wire::Value argument;
    HRESULT expected;
  };
  // Each row has its own reason: text travels as bytes of 16-bit units, so the 3 bytes of "abc"
  // can't be text, and an array of longs may not hold a string. The accepted row at the limit
  // shows that the depth check isn't off by one.
  const std::vector<Case> cases = {
      {"text carried as a number", value(VT_BSTR, QVariant::fromValue(qint32(5))), DISP_E_BADVARTYPE},
      {"text of an odd byte count", value(VT_BSTR, QByteArray("abc")), DISP_E_BADVARTYPE},
      {"array element of another kind", value(VT_ARRAY | VT_I4, QVariant::fromValue(mixed)), DISP_E_BADVARTYPE},
      {"kind the transport does not carry", value(VT_CY, QVariant::fromValue(qlonglong(1))), DISP_E_BADVARTYPE},
      {"arrays nested too deep", nested(wire::kMaxNesting + 1), DISP_E_BADVARTYPE},
      {"arrays nested to the limit", nested(wire::kMaxNesting), S_OK},
      {"object the caller does not hold", value(VT_DISPATCH, QStringLiteral("/org/corvane/Automation/Object_999")),
       DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QDBusMessage reply =
        Raw(proxy->Service(), proxy->Path(), bus::kObjectInterface, "Invoke",
            {QVariant::fromValue(qint32(kEcho)), QVariant::fromValue(quint16(DISPATCH_METHOD)),
             QVariant::fromValue(QList<wire::Value>{c.argument}), QVariant::fromValue(QList<int>()), QVariant(true)});
    // A bad argument is still an ordinary reply, with the result code as its first value. Just a
    // message of the wrong shape, as sent below, is answered with a bus error.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toInt(), c.expected);
  }
  const QDBusMessage wrongShape = Raw(proxy->Service(), proxy->Path(), bus::kObjectInterface, "Invoke", {QString("x")});
  EXPECT_EQ(wrongShape.errorName(), QLatin1String(bus::kErrorBadRequest));
  // The process id still comes back, so none of the refusals ended the server or dropped this
  // client's object.
  EXPECT_GT(CallLong(echo, kPid), 0);
  echo->Release();
}

// --- references and lifetime ---

TEST_F(ComLocalServer, ReferencesAreCountedPerConnection) {
  ChildProcess server({"echoServer", "multi"});
  // The name has to be there before CreateEcho; otherwise creation would start the single-use
  // server from the registry, and `server` would never get its client.
  ASSERT_TRUE(WaitNameOwned(bus::ClassBusName(kEchoClass)));
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  // The server may hold references of its own, so the checks compare with this start value and not
  // with fixed numbers.
  const LONG base = CallLong(echo, kRefCount);
  echo->AddRef();
  EXPECT_EQ(CallLong(echo, kRefCount), base + 1);
  void* again = nullptr;
  ASSERT_EQ(echo->QueryInterface(kEchoIid, &again), S_OK);
  EXPECT_EQ(CallLong(echo, kRefCount), base + 2);

  // Another connection holds no reference: it can neither call nor release this one's.
  const auto* proxy = dynamic_cast<CRemoteDispatch*>(echo);
  ASSERT_NE(proxy, nullptr);
  QDBusConnection intruder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "intruder");
  // Three releases match the three references this client holds. If they counted, the object would
  // be gone; each has to be refused with the count unchanged.
  for (int i = 0; i < 3; ++i) {
    const QDBusMessage release = intruder.call(QDBusMessage::createMethodCall(
        proxy->Service(), proxy->Path(), QLatin1String(bus::kObjectInterface), QStringLiteral("Release")));
    EXPECT_EQ(release.errorName(), QLatin1String(bus::kErrorUnknownObject));
  }
  QDBusConnection::disconnectFromBus("intruder");
  EXPECT_EQ(CallLong(echo, kRefCount), base + 2);

  echo->Release();
  echo->Release();
  EXPECT_EQ(CallLong(echo, kRefCount), base);
  echo->Release();  // the last one: the object goes and the process ends
  EXPECT_EQ(server.Finish(), 0);
}

TEST_F(ComLocalServer, KilledClientLeavesNoServerBehind) {
  // Orphaned servers come back to this process, so that their exit code can be read.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const QString pidFile = testenv::NewScratchFolder("hold") + "/server.pid";
  ChildProcess client({"holdEcho", pidFile});
  ASSERT_TRUE(testenv::WaitForFile(pidFile, kBoundMs));
  bool ok = false;
  const pid_t server = testenv::ReadTextFile(pidFile).toInt(&ok);
  ASSERT_TRUE(ok) << testenv::ReadTextFile(pidFile).toStdString();
  client.Kill();
  // The start value also marks a timeout: -1 has its low seven bits set, so WIFEXITED is false
  // when waitpid never fills it in.
  int status = -1;
  QElapsedTimer waited;
  waited.start();
  while (::waitpid(server, &status, WNOHANG) == 0 && waited.elapsed() < kBoundMs) QThread::msleep(10);
  ASSERT_TRUE(WIFEXITED(status)) << "the server still runs";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ComLocalServer, KilledServerFailsTheNextCallAtOnce) {
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  const pid_t pid = CallLong(echo, kPid);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // Waiting first makes sure that the call meets a server that has gone and not one still going
  // down. Without it the expected code would depend on timing.
  ASSERT_TRUE(WaitGone(pid));
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(Call(echo, kPid, {}, &result), RPC_E_DISCONNECTED);
  const LPCOLESTR name[] = {u"Pid"};
  DISPID id = 0;
  EXPECT_EQ(echo->GetIDsOfNames(name, 1, &id), RPC_E_DISCONNECTED);
  echo->Release();
}

TEST_F(ComLocalServer, SingleUseClassObjectServesOneCreation) {
  IDispatch* first = CreateEcho();
  ASSERT_NE(first, nullptr);
  // One object per process: the name is given up and the class object refuses another creation.
  EXPECT_FALSE(NameOwned(bus::ClassBusName(kEchoClass)));
  const auto* proxy = dynamic_cast<CRemoteDispatch*>(first);
  ASSERT_NE(proxy, nullptr);
  // The class name is no longer on the bus, so the process is addressed through the proxy's
  // service name. Its class object still answers there, with a refusal.
  const QDBusMessage again = Raw(proxy->Service(), bus::ClassObjectPath(kEchoClass), bus::kClassInterface,
                                 "CreateInstance", {QString::fromStdU16String(platform::com::FormatGuid(IID_IDispatch))});
  EXPECT_EQ(again.errorName(), QLatin1String(bus::kErrorClassNotAvailable));

  IDispatch* second = CreateEcho();
  ASSERT_NE(second, nullptr);
  const pid_t firstPid = CallLong(first, kPid);
  const pid_t secondPid = CallLong(second, kPid);
  // The used-up server can't make a second object, so the second creation had to start another
  // process.
  EXPECT_NE(firstPid, secondPid);
  first->Release();
  second->Release();
  EXPECT_TRUE(WaitGone(firstPid));
  EXPECT_TRUE(WaitGone(secondPid));
}

TEST_F(ComLocalServer, MultipleUseClassObjectServesUntilRevoked) {
  ChildProcess server({"echoServer", "multi"});
  const QString name = bus::ClassBusName(kEchoClass);
  ASSERT_TRUE(WaitNameOwned(name));
  IDispatch* first = CreateEcho();
  IDispatch* second = CreateEcho();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CallLong(first, kPid), CallLong(second, kPid));
  ASSERT_EQ(Call(first, kRevoke, {}), S_OK);
  EXPECT_FALSE(NameOwned(name));
  // Revoking stops further creations alone; the objects already made keep the process serving
  // until they are released.
  EXPECT_EQ(CallLong(second, kPid), static_cast<LONG>(server.Pid()));  // created objects stay served
  first->Release();
  second->Release();
  EXPECT_EQ(server.Finish(), 0);
}

// --- starting the server ---

TEST_F(ComLocalServer, CreationFailsClearlyWhenNoServerCanBeStarted) {
  // One case has to sit out the whole timeout, so it is cut to a second and a half here.
  bus::SetServerStartTimeoutMs(1500);
  const QString pidFile = testenv::NewScratchFolder("silent") + "/pid";
  const CLSID unregistered = GuidFromText(u"{6A1C3F2F-5B7E-4C0D-9E21-3F4A5B6C7D80}");
  struct Case {
    const char* what;
    QString command;
    HRESULT expected;
  };
  const std::vector<Case> cases = {
      {"no LocalServer32", QString(), REGDB_E_CLASSNOTREG},
      {"missing program", "/nonexistent/server", CO_E_SERVER_EXEC_FAILURE},
      {"program that ends at once", "/bin/true", CO_E_SERVER_EXEC_FAILURE},
      {"program that never registers", SelfCommand("silentServer " + pidFile), CO_E_SERVER_EXEC_FAILURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty command stands for a class without a registry entry; the other rows change the echo
    // class's command.
    const CLSID clsid = c.command.isEmpty() ? unregistered : kEchoClass;
    if (!c.command.isEmpty()) SetLocalServer(kEchoClass, c.command);
    IDispatch* object = nullptr;
    EXPECT_EQ(Create(clsid, &object), c.expected);
    EXPECT_EQ(object, nullptr);
  }
  // The program that never registered was ended, not left waiting for a client (on a loaded machine it may be
  // ended before it wrote its pid, so it is looked for by its arguments).
  EXPECT_TRUE(testenv::WaitFor([&] { return !ProcessWithArgument(pidFile); }, kBoundMs));
  // Without CLSCTX_LOCAL_SERVER nothing is started.
  SetLocalServer(kEchoClass, SelfCommand("echoServer single"));
  // The registry entry works again by now, so the requested context is the one reason left for the
  // failure.
  IDispatch* object = nullptr;
  EXPECT_EQ(CoCreateInstance(kEchoClass, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
}

TEST_F(ComLocalServer, ServerCommandReachesTheProgramAsAnArgumentList) {
  const QString folder = testenv::NewScratchFolder("args");
  const QString argsFile = folder + "/args";
  const QString marker = folder + "/marker";
  // The spaces, quotes, semicolon and $( ) would each mean something to a shell. The program has
  // to get them as plain arguments, split at spaces with the quotes removed.
  SetLocalServer(kEchoClass, SelfCommand("argsServer " + argsFile + " \"two words\" ;touch " + marker + " $(id)"));
  IDispatch* echo = CreateEcho();
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(testenv::ReadTextFile(argsFile).split(u'\n'),
            QStringList({"two words", ";touch", marker, "$(id)", "/Automation"}));
  // Had a shell run the command, the text after the semicolon would have created this file.
  EXPECT_FALSE(QFileInfo::exists(marker));
  echo->Release();
}

// --- the document template server ---

TEST_F(ComLocalServer, TemplateServerServesOneNewDocumentPerProcess) {
  SetLocalServer(kDocClass, SelfCommand("docServer"));
  // This child takes the first creation. The second needs a process of its own, which is started
  // with the registry command set above.
  ChildProcess started({"docServer", "/Automation"});
  ASSERT_TRUE(WaitNameOwned(bus::ClassBusName(kDocClass)));
  IDispatch* first = nullptr;
  ASSERT_EQ(Create(kDocClass, &first, kDocIid), S_OK);
  IDispatch* second = nullptr;
  ASSERT_EQ(Create(kDocClass, &second), S_OK);
  const QString firstServer = dynamic_cast<CRemoteDispatch*>(first)->Service();
  const QString secondServer = dynamic_cast<CRemoteDispatch*>(second)->Service();
  EXPECT_NE(firstServer, secondServer);
  // The document has no member that tells its process id, so the bus is asked, and this has to
  // happen while the server is still connected.
  const pid_t secondPid = static_cast<pid_t>(bus::Connection().interface()->servicePid(secondServer).value());
  EXPECT_EQ(bus::Connection().interface()->servicePid(firstServer).value(), started.Pid());

  // The document registers no members, so 0 and negative numbers are refused like any other.
  for (DISPID member : {0, 1, -5}) EXPECT_EQ(Call(first, member, {}), DISP_E_MEMBERNOTFOUND);
  const LPCOLESTR name[] = {u"Anything"};
  DISPID id = 0;
  EXPECT_EQ(first->GetIDsOfNames(name, 1, &id), DISP_E_UNKNOWNNAME);
  void* other = nullptr;
  EXPECT_EQ(first->QueryInterface(kOtherIid, &other), E_NOINTERFACE);

  first->Release();
  second->Release();
  EXPECT_EQ(started.Finish(), 0);
  EXPECT_TRUE(WaitGone(secondPid));
}

TEST(ComTemplateServerRegistry, EntriesAreWrittenOnceAndRemovedWhole) {
  CSingleDocTemplate docTemplate(128, [] { return new CAutomationDoc; }, [] { return nullptr; }, [] { return nullptr; });
  COleTemplateServer server;
  EXPECT_FALSE(server.UpdateRegistry(OAT_DISPATCH_OBJECT));  // not connected to a class yet
  server.ConnectTemplate(kDocClass, &docTemplate, TRUE);
  // A key beside the class's own. It has to survive the removal, which shows that nothing above
  // the class key is deleted.
  const CString sibling = ClassKey(kOtherIid) + u"\\LocalServer32";
  ASSERT_TRUE(platform::registry::WriteString(HKEY_LOCAL_MACHINE, sibling, CString(), u"other"));

  ASSERT_TRUE(server.UpdateRegistry(OAT_DISPATCH_OBJECT));
  CString command;
  ASSERT_TRUE(platform::registry::ReadString(HKEY_LOCAL_MACHINE, ClassKey(kDocClass) + u"\\LocalServer32", CString(),
                                             &command));
  EXPECT_EQ(command, CString(QCoreApplication::applicationFilePath()));
  const QString hive = testenv::MachineFolder() + "/registry/HKLM.json";
  const QString before = testenv::ReadTextFile(hive);
  ASSERT_TRUE(server.UpdateRegistry(OAT_DISPATCH_OBJECT));
  // Comparing the whole stored file shows that registering a second time changes nothing in it.
  EXPECT_EQ(testenv::ReadTextFile(hive), before);

  ASSERT_TRUE(server.UpdateRegistry(OAT_DISPATCH_OBJECT, FALSE));
  HKEY key = nullptr;
  // The class key itself has to be gone, not just the LocalServer32 key below it.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, ClassKey(kDocClass), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  CString kept;
  EXPECT_TRUE(platform::registry::ReadString(HKEY_LOCAL_MACHINE, sibling, CString(), &kept));
}

TEST(ComApplicationLock, LastUnlockEndsOnlyAProcessStartedForAutomation) {
  ChildProcess automation({"lockApp", "automation"});
  EXPECT_EQ(automation.Finish(), 0);
  ChildProcess user({"lockApp", "user"});
  // The same locks and unlocks as above; the user control flag alone decides whether the loop ends
  // with 0 or runs on until the timer's 7.
  EXPECT_EQ(user.Finish(), 7);
}

// --- peers of another user (the bus can be shared: its address can be handed to anyone) ---

// A bus that lets every user connect, so that only the processes' own checks stand between two users.
class SharedBus {
 public:
  // A QTemporaryDir is open to its owner alone. The wider mode lets another user reach the socket
  // inside, without which the tests would fail before any user check.
  SharedBus() : m_folder(QDir::tempPath() + "/corvane-bus-XXXXXX") {
    ::chmod(QFile::encodeName(m_folder.path()).constData(), 0755);
    const QString config = m_folder.path() + "/bus.conf";
    testenv::WriteTextFileAtomic(config, QString(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)").arg(m_folder.path()));
    // In the foreground the daemon stays this QProcess's child and can be killed through it. It
    // prints its address on standard output once it is up; if it doesn't, m_address stays empty
    // and the tests stop there.
    m_daemon.start("dbus-daemon", {"--config-file=" + config, "--nofork", "--print-address=1"});
    if (m_daemon.waitForReadyRead(kBoundMs)) m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
  }
  ~SharedBus() { Stop(); }
  void Stop() {
    // Runs a second time from the destructor when a test has already called it; by then no process
    // is left to kill.
    m_daemon.kill();
    m_daemon.waitForFinished(kBoundMs);
  }
  const QString& Address() const { return m_address; }

  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    return env;
  }

  // Starts a helper child on this bus, as another user when `asNobody`.
  void StartChild(QProcess& process, const QStringList& roleArgs, bool asNobody) const {
    QProcessEnvironment env = Environment();
    // The child runs without this user's rights, so its folders are pointed to the bus folder,
    // which it can at least read.
    if (asNobody) {
      env.insert("CORVANE_RUNTIME_DIR", m_folder.path());
      env.insert("CORVANE_MACHINE_DIR", m_folder.path());
      env.insert("HOME", m_folder.path());
    }
    process.setProcessEnvironment(env);
    const QStringList child = QStringList{"--child"} + roleArgs;
    // setpriv changes user and group, drops the extra groups and then replaces itself with the
    // program, so killing the QProcess later hits the server.
    if (asNobody) process.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                                      testenv::SelfPath()} + child);
    else process.start(testenv::SelfPath(), child);
  }

 private:
  // Declared first and so destroyed last: the folder with the socket goes after the daemon has
  // been stopped.
  QTemporaryDir m_folder;
  QProcess m_daemon;
  QString m_address;
};

bool WaitOwnedOn(const QString& address, const QString& name) {
  // The test's own connection is to another bus, so a second one is opened under a name. It is
  // closed again below because Qt would return the existing connection for that name, whatever
  // address is asked for next time.
  QDBusConnection connection = QDBusConnection::connectToBus(address, "shared");
  const bool owned = testenv::WaitFor([&] { return connection.interface()->isServiceRegistered(name).value(); }, kBoundMs);
  QDBusConnection::disconnectFromBus("shared");
  return owned;
}

TEST_F(ComLocalServer, CallerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as a second user";
  SharedBus shared;
  ASSERT_FALSE(shared.Address().isEmpty());
  QProcess server;
  shared.StartChild(server, {"echoServer", "multi"}, false);
  ASSERT_TRUE(WaitOwnedOn(shared.Address(), bus::ClassBusName(kEchoClass)));
  // Sends the identical request as either user, so the sender is the one difference between the
  // two outcomes. Both output streams are joined because dbus-send prints errors on the second.
  auto createAs = [&](bool nobody) {
    QProcess send;
    send.setProcessEnvironment(shared.Environment());
    QStringList args = {"--bus=" + shared.Address(), "--print-reply", "--dest=" + bus::ClassBusName(kEchoClass),
                        bus::ClassObjectPath(kEchoClass), QString(bus::kClassInterface) + ".CreateInstance",
                        "string:" + QString::fromStdU16String(platform::com::FormatGuid(IID_IDispatch))};
    if (nobody) {
      args = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--", "dbus-send"} + args;
      send.start("setpriv", args);
    } else {
      send.start("dbus-send", args);
    }
    send.waitForFinished(kBoundMs);
    return QString::fromUtf8(send.readAllStandardOutput() + send.readAllStandardError());
  };
  const QString refused = createAs(true);
  EXPECT_TRUE(refused.contains(bus::kErrorAccessDenied)) << refused.toStdString();
  const QString served = createAs(false);
  EXPECT_TRUE(served.contains("object path")) << served.toStdString();
  server.kill();
  server.waitForFinished(kBoundMs);
}

TEST_F(ComLocalServer, ServerOfAnotherUserIsNotUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to act as a second user";
  SharedBus shared;
  ASSERT_FALSE(shared.Address().isEmpty());
  QProcess foreign;
  shared.StartChild(foreign, {"echoServer", "multi"}, true);
  ASSERT_TRUE(WaitOwnedOn(shared.Address(), bus::ClassBusName(kEchoClass)))
      << foreign.readAllStandardError().toStdString();
  // Should the client pass over the foreign server and try to start its own, this command would
  // fail with another code. E_ACCESSDENIED therefore means that the foreign one was recognised and
  // refused.
  SetLocalServer(kEchoClass, "/bin/false");
  const QString result = testenv::NewScratchFolder("foreign") + "/hr";
  QProcess client;
  // The client is a child process because its session bus has to be the shared one; the test
  // process is connected to another.
  shared.StartChild(client, {"createEcho", result}, false);
  ASSERT_TRUE(client.waitForFinished(kBoundMs));
  EXPECT_EQ(testenv::ReadTextFile(result), QString::number(static_cast<quint32>(E_ACCESSDENIED), 16));
  foreign.kill();
  foreign.waitForFinished(kBoundMs);
}

TEST_F(ComLocalServer, ServerStartedForAutomationEndsWithItsBus) {
  SharedBus own;
  ASSERT_FALSE(own.Address().isEmpty());
  QProcess server;
  own.StartChild(server, {"echoServer", "single", "/Automation"}, false);
  ASSERT_TRUE(WaitOwnedOn(own.Address(), bus::ClassBusName(kEchoClass)));
  own.Stop();  // no client can reach it any more, and none ever created an object
  ASSERT_TRUE(server.waitForFinished(kBoundMs));
  // Ending by a signal would not be a NormalExit. Together with code 0 this shows that the server
  // left through its message loop once the bus was gone.
  EXPECT_EQ(server.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(server.exitCode(), 0);
}

}  // namespace
