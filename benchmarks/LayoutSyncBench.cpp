// The login-time synchronisation of a user's layout of the default size (the built-in layout in the main
// bar of an offscreen frame) with a project and an application layout file of 10 published toolbars each:
// the frame's SyncToUserLayout with its work bars, the relocalization of the copied tools and the save of the
// changed layout. Once at the first login (20 bands added) and at a later one (every stamp equal, nothing
// saved).
// Goal: under 200 ms for the first login.

#include "frame/MainFrame.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/bar/BarControlFactory.h"
#include "substitutes/bar/BarLayoutFile.h"
#include "services/AppServices.h"
#include "platform/com/DispatchObject.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr const char16_t* kDefaultLayout = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";

// A layout file with `bands` published toolbars of 6 tools each (captions and tooltips from string ids).
QByteArray PublishedLayout(const QString& prefix, int bands, long firstId) {
  QString body;
  int tools = 0;
  for (int b = 0; b < bands; ++b) {
    body += "band\t0\n";
    body += QString("bp\t141\tstr\t%1%2\n").arg(prefix).arg(b);
    body += "bp\t13\ti4\t0\nbp\t1\ti4\t127\n";
    body += QString("bp\t-518\tstr\t%1 %2\n").arg(prefix).arg(b);
    body += QString("bp\t178\tstr\tTSP:%1.500000;\n").arg(45000 + b);
    for (int t = 0; t < 6; ++t, ++tools) {
      body += "tool\tband\n";
      body += QString("tp\t19\ti4\t%1\n").arg(firstId + b * 10 + t);
      body += QString("tp\t20\tstr\t%1%2_%3\n").arg(prefix).arg(b).arg(t);
      body += "tp\t-518\tstr\t61500\ntp\t22\tstr\t63239\n";
      body += "tp\t179\tstr\tC:61500;T:63239;\n";
    }
  }
  const QByteArray text = "CORVANE-BAR-LAYOUT\t1\tlayout\n" + body.toUtf8();
  const QByteArray crc = QByteArray::number(CBarLayoutFile::Checksum(text), 16).rightJustified(8, '0');
  return text + "end\t" + QByteArray::number(bands) + '\t' + QByteArray::number(tools) + '\t' + crc + '\n';
}

// USER1 of APL1 logged in, the installation on drive C:.
class LoggedIn : public CAppServices {
 public:
  LoggedIn() : m_instanceHandler(new CDispatchObject) {
    SetInstanceHandler(m_instanceHandler);
    SetAppServices(this);
  }
  ~LoggedIn() override {
    SetAppServices(nullptr);
    m_instanceHandler->Release();
  }
  COleVariant GetInstanceHandlerNamedValue(const CString& name) override {
    return name == u"SYS_STARTUP_PATH" ? COleVariant(CString(u"C:\\kn")) : COleVariant();
  }
  BOOL IsUserLoggedIn() const override { return TRUE; }
  HRESULT GetCurrentUserDir(CString& folder) override {
    folder = u"C:\\kn\\apl\\APL1\\par\\USER1\\";
    return S_OK;
  }
  HRESULT GetSessionUserName(CString& name) override {
    name = u"USER1";
    return S_OK;
  }

 private:
  CDispatchObject* m_instanceHandler;
};

class SyncBench {
 public:
  SyncBench() {
    platform::SetMachineFolder(m_machine.path());
    const QString c = m_machine.path() + "/drive_c";
    platform::fs::SetDrive(u'C', c);
    for (const char* folder : {"kn/sa_pax/defaults/misc", "kn/apl/APL1/par/apl", "kn/apl/APL1/par/USER1"})
      QDir().mkpath(c + "/" + folder);
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    RegisterBarControlFactories();
    RECT rect{0, 0, 1280, 800};
    m_ok = m_frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, rect, nullptr, 0) &&
           m_frame.CreateActBarControl(&m_frame, nullptr, TRUE);
    m_frame.m_pActiveBar = m_frame.GetActBarPtr();
    m_frame.m_sDefaultLayoutFile = kDefaultLayout;
    m_frame.m_sLayoutFile = u"C:\\kn\\apl\\APL1\\par\\USER1\\SDIActiveBar.tb2";
    m_frame.m_sChangesFile = u"C:\\kn\\apl\\APL1\\par\\USER1\\SDIActiveBar.chg";
    m_frame.m_sMenuUsageFile = u"C:\\kn\\apl\\APL1\\par\\USER1\\MenuUsage.mnu";
    m_ok = m_ok && m_frame.SaveDefaultLayoutFromResource(CString());
    Write(m_frame.GetFilePathGen().GetPrjSpecLayoutFile(FALSE), PublishedLayout("tbPrj", 10, 70000));
    Write(m_frame.GetFilePathGen().GetAppSpecLayoutFile(FALSE), PublishedLayout("tbApl", 10, 80000));
  }
  ~SyncBench() {
    m_frame.GetActBarPtr()->DestroyWindow();
    m_frame.DestroyWindow();
    platform::ui::SetMessageBoxAnswerer({});
  }
  bool Ok() const { return m_ok; }
  CMainFrame& Frame() { return m_frame; }
  // The user's layout before the first login: the default layout.
  bool Reset() {
    const bool loaded = m_frame.LoadLayoutFile(kDefaultLayout, FALSE) != FALSE;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return loaded;
  }

 private:
  static void Write(const CString& file, const QByteArray& text) {
    QFile out(platform::fs::ToNative(file));
    if (out.open(QIODevice::WriteOnly)) out.write(text);
  }

  QTemporaryDir m_machine;
  LoggedIn m_app;
  CMainFrame m_frame;
  bool m_ok = false;
};

SyncBench& Bench() {
  static auto* bench = new SyncBench();
  return *bench;
}

void BM_SyncAtFirstLogin(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  for (auto _ : state) {
    state.PauseTiming();
    if (!Bench().Reset()) state.SkipWithError("not loaded");
    state.ResumeTiming();
    CString report;
    if (!Bench().Frame().SyncToUserLayout(report)) state.SkipWithError("nothing synchronised");
  }
}
BENCHMARK(BM_SyncAtFirstLogin)->Unit(benchmark::kMillisecond);

void BM_SyncAtALaterLogin(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no bar");
  Bench().Reset();
  CString report;
  Bench().Frame().SyncToUserLayout(report);
  for (auto _ : state) {
    if (Bench().Frame().SyncToUserLayout(report)) state.SkipWithError("changed again");
  }
}
BENCHMARK(BM_SyncAtALaterLogin)->Unit(benchmark::kMillisecond);

}  // namespace
