// One registered message broadcast by one workplace instance reaching the main frames of 19 others: each
// other instance runs a main frame in a process of its own, which passes the message on to its owned product
// window; that window answers the sender. One iteration is one broadcast until all 19 answers are in.
// Goal: within 10 ms. For a steady figure run it with --benchmark_min_time=2s: the brief check of every
// benchmark (scripts/bench-smoke) runs it for a few broadcasts only.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "benchmarks/support/WorkplaceProcess.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ipc/Ipc.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kOtherInstances = 19;
constexpr int kBoundMs = 10000;

// A window that answers every "BenchPing" it gets with "BenchPong" to the window named in the ping.
class Answerer : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    static const UINT ping = RegisterWindowMessage(u"BenchPing");
    static const UINT pong = RegisterWindowMessage(u"BenchPong");
    if (message == ping) ::PostMessage(reinterpret_cast<HWND>(wParam), pong, 0, 0);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The sender's window: counts the answers.
class Counter : public CWnd {
 public:
  int answers = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    static const UINT pong = RegisterWindowMessage(u"BenchPong");
    if (message == pong) ++answers;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Another instance: a main frame and its owned product window; ends when its ready file is removed.
int RunInstance(const QString& ready) {
  CNLSResourceLoader texts;  // the product name that marks the frame's tool windows
  texts.LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
  CCorvaneApp app(300);
  CMainFrame frame;
  const RECT rect{0, 0, 320, 240};
  if (!frame.Create(nullptr, u"Skylet workplace", WS_OVERLAPPEDWINDOW, rect, nullptr, 0)) return 2;
  app.m_pMainWnd = &frame;
  Answerer tool;
  if (!tool.Create(nullptr, u"Skylet tool", WS_OVERLAPPED, rect, nullptr, 0)) return 3;
  tool.SetOwnerHandle(frame.GetSafeHwnd());
  QFile file(ready);
  file.open(QIODevice::WriteOnly);
  file.close();
  platform::ui::ProcessEventsUntil([&] { return !QFile::exists(ready); }, 600000);
  app.m_pMainWnd = nullptr;
  tool.DestroyWindow();
  frame.DestroyWindow();
  return 0;
}

void BM_RegisteredMessageReachesNineteenFrames(benchmark::State& state) {
  QTemporaryDir folder;
  std::vector<std::unique_ptr<QProcess>> instances;
  QStringList readyFiles;
  for (int i = 0; i < kOtherInstances; ++i) {
    const QString ready = folder.path() + QString("/ready%1").arg(i);
    readyFiles << ready;
    auto process = std::make_unique<QProcess>();
    process->start(QCoreApplication::applicationFilePath(), {"--frame-instance", ready});
    instances.push_back(std::move(process));
  }
  const bool allReady = platform::ui::ProcessEventsUntil([&] {
    for (const QString& ready : readyFiles) {
      if (!QFile::exists(ready)) return false;
    }
    return true;
  }, kBoundMs);
  Counter counter;
  const RECT rect{0, 0, 100, 100};
  counter.Create(nullptr, u"Sender", WS_OVERLAPPED, rect, nullptr, 0);
  const UINT ping = RegisterWindowMessage(u"BenchPing");
  if (!allReady) state.SkipWithError("the other instances did not start");
  for (auto _ : state) {
    if (!allReady) break;
    counter.answers = 0;
    ::PostMessage(HWND_BROADCAST, ping, reinterpret_cast<WPARAM>(counter.GetSafeHwnd()), 0);
    // Every frame gets it directly and passes it on to its owned window, which answers twice per frame.
    if (!platform::ui::ProcessEventsUntil([&] { return counter.answers >= 2 * kOtherInstances; }, kBoundMs)) {
      state.SkipWithError(("not every frame answered: " + std::to_string(counter.answers)).c_str());
      break;
    }
  }
  for (const QString& ready : readyFiles) QFile::remove(ready);
  for (auto& process : instances) {
    if (!process->waitForFinished(kBoundMs)) process->kill();
  }
  counter.DestroyWindow();
}
BENCHMARK(BM_RegisteredMessageReachesNineteenFrames)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  if (argc == 3 && std::string(argv[1]) == "--frame-instance") return RunInstance(QString::fromLocal8Bit(argv[2]));
  QTemporaryDir session;
  const QString machine = session.path() + "/machine";
  const QString runtime = session.path() + "/runtime";
  QDir().mkpath(machine);
  benchsupport::FreshRuntimeFolder(runtime);  // owner-only whatever the umask: the program refuses others
  platform::SetMachineFolder(machine);
  platform::SetRuntimeFolder(runtime);
  qputenv("CORVANE_MACHINE_DIR", machine.toLocal8Bit());
  qputenv("CORVANE_RUNTIME_DIR", runtime.toLocal8Bit());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
