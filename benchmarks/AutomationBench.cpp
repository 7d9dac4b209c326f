// The object model across processes on the session bus. Goals: one remote Invoke round trip under 300 µs;
// one creation, including the start of the server program, under 1 s; the same for the workplace program
// itself ("corvane", one program per created document).
//
// The program is its own server ("--serve"). Without a session bus it runs itself again under a private one
// (dbus-run-session).

#include "platform/com/ClassObjects.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleLockApp.h"
#include "platform/core/PlatformConfig.h"
#include "platform/registry/Registry.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

// Measures creating and calling an automation object that lives in another process, with one
// executable playing both sides. The measuring run writes its own path with "--serve" as the
// LocalServer32 command of the bench class, so CoCreateInstance can start a second copy of it.
// That copy takes the early branch in main, registers its class factory and runs a message loop.
// The registration has to be written before the benchmarks run, since each of them begins from
// CoCreateInstance.
const CLSID kBenchClass = platform::com::GuidFromText(u"{0B3E5A11-7C2D-4F6E-8A90-1B2C3D4E5F60}");
const CLSID kProgramClass = platform::com::GuidFromText(u"{E117CB32-EEE8-40E3-89B4-51D44CF8D225}");
constexpr DISPID kEcho = 1;

class CBenchObject : public CDispatchObject {
 public:
  CBenchObject() {
    // Returning the argument makes the value cross the process boundary in both directions in one
    // call.
    AddMethod(kEcho, u"Echo", [](CDispArgs& a, COleVariant& r) { r = a.Variant(0); });
  }
};

class CBenchFactory : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
    return *object != nullptr ? S_OK : E_NOINTERFACE;
  }
  // The counts are constant because the factory is a static in Serve: it must never delete itself,
  // and QueryInterface therefore hands it out without counting.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** object) override {
    CBenchObject* created = new CBenchObject;
    const HRESULT hr = created->QueryInterface(iid, object);
    // Gives back the creator's own reference, so after a successful QueryInterface the caller's is
    // the one left, and after a refused one the object goes away.
    created->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

int Serve() {
  AfxOleSetUserCtrl(FALSE);
  static CBenchFactory factory;
  DWORD cookie = 0;
  // Single use means one creation consumes the registration, so the next creation needs a new
  // process; the creation benchmark relies on this to time a start in each round.
  if (FAILED(CoRegisterClassObject(kBenchClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie))) return 3;
  return platform::ui::RunMessageLoop();
}

// Returns null on failure, as the pointer starts null and the HRESULT is dropped; otherwise the
// caller owns one reference.
IDispatch* CreateBenchObject() {
  IDispatch* object = nullptr;
  CoCreateInstance(kBenchClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object));
  return object;
}

void BM_RemoteInvokeRoundTrip(benchmark::State& state) {
  // Created before the timed loop, so the server's start does not count towards the round trip.
  IDispatch* object = CreateBenchObject();
  if (object == nullptr) {
    state.SkipWithError("the server could not be created");
    return;
  }
  COleVariant argument(static_cast<long>(42));
  DISPPARAMS params{&argument, nullptr, 1, 0};
  // Reused by each round without clearing: the echoed value is a long, which owns no memory.
  VARIANT result;
  VariantInit(&result);
  for (auto _ : state) {
    if (FAILED(object->Invoke(kEcho, DISPATCH_METHOD, &params, &result, nullptr))) {
      state.SkipWithError("a call failed");
      break;
    }
  }
  object->Release();
}

void BM_CreateWithServerStart(benchmark::State& state) {
  for (auto _ : state) {
    IDispatch* object = CreateBenchObject();
    if (object == nullptr) {
      state.SkipWithError("the server could not be created");
      break;
    }
    // Inside the timed loop, so the figure includes the release.
    object->Release();
  }
}

void BM_CreateProgramDocumentWithServerStart(benchmark::State& state) {
  for (auto _ : state) {
    IDispatch* object = nullptr;
    CoCreateInstance(kProgramClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object));
    if (object == nullptr) {
      state.SkipWithError("the program could not be created");
      break;
    }
    object->Release();
  }
}

}  // namespace

BENCHMARK(BM_RemoteInvokeRoundTrip)->Unit(benchmark::kMicrosecond);
// A fixed count keeps the run short, as each round starts a process.
BENCHMARK(BM_CreateWithServerStart)->Unit(benchmark::kMillisecond)->Iterations(20);
#ifdef CORVANE_PROGRAM
BENCHMARK(BM_CreateProgramDocumentWithServerStart)->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Started for a creation: "--serve /Automation".
  if (argc >= 2 && std::strcmp(argv[1], "--serve") == 0) {
    // Served before the bus check and the registry writes, which belong to the measuring run
    // alone.
    QApplication app(argc, argv);
    return Serve();
  }
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    // The arguments are passed on unchanged behind "--", and the list must end in null for execvp.
    // The new run finds the bus address set and skips this branch.
    std::vector<char*> again = {const_cast<char*>("dbus-run-session"), const_cast<char*>("--")};
    for (int i = 0; i < argc; ++i) again.push_back(argv[i]);
    again.push_back(nullptr);
    ::execvp("dbus-run-session", again.data());
    // Reached only when execvp fails, since on success it replaces this process.
    return 2;
  }
  QApplication app(argc, argv);
  QTemporaryDir machine;
  platform::SetMachineFolder(machine.path());
  // Environment variables are inherited, so child processes can find the same temporary machine
  // folder.
  qputenv("CORVANE_MACHINE_DIR", machine.path().toLocal8Bit());
  const CString key = CString(u"SOFTWARE\\Classes\\CLSID\\") + StringFromCLSID(kBenchClass) + u"\\LocalServer32";
  // The quotes keep a path with spaces in one piece: /opt/my bench/run becomes "/opt/my bench/run"
  // --serve.
  const QString command = '"' + QCoreApplication::applicationFilePath() + "\" --serve";
  if (!platform::registry::WriteString(HKEY_LOCAL_MACHINE, key, CString(), CString(command))) return 1;
#ifdef CORVANE_PROGRAM
  const CString programKey =
      CString(u"SOFTWARE\\Classes\\CLSID\\") + StringFromCLSID(kProgramClass) + u"\\LocalServer32";
  if (!platform::registry::WriteString(HKEY_LOCAL_MACHINE, programKey, CString(),
                                       CString(QString("\"%1\"").arg(CORVANE_PROGRAM)))) {
    return 1;
  }
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
