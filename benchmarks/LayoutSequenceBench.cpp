// The frame's layout sequence with nobody logged in, on an installation with the demo's settings, icon
// definition and icon files, in a shown offscreen main frame:
// - the first start: the default layout copied to the user file, checked for migration, localized, every
//   icon applied, saved (goal: under 250 ms);
// - a start on the current, localized layout (goal: under 100 ms);
// - relocalizing the whole bar to another language (goal: under 80 ms).

#include "services/AppServices.h"
#include "benchmarks/support/BenchInstanceHandler.h"
#include "foundation/NLSResourceLoader.h"
#include "frame/MainFrame.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/res/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/bar/BarControlFactory.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchAppServices : public CAppServices {
 public:
  CString GetCorvaneLang() const override { return language; }
  CString language = u"EN";
};

bool CopyFile(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  QFile::remove(to);
  return QFile::copy(from, to);
}

class LayoutSequenceBench {
 public:
  LayoutSequenceBench() {
    platform::SetMachineFolder(m_machine.path());
    QDir().mkpath(m_machine.path() + "/runtime");
    QFile::setPermissions(m_machine.path() + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::SetRuntimeFolder(m_machine.path() + "/runtime");
    m_drive = m_machine.path() + "/drive_c";
    platform::fs::SetDrive(u'C', m_drive);
    const QString demo = QString(CORVANE_DEMO_SOURCE) + "/drive_c/kn/sa_pax/defaults/misc/default_Corvane.ini";
    m_ok = CopyFile(demo, m_drive + "/kn/sa_pax/defaults/misc/default_Corvane.ini");
    for (QDirIterator it(QString(CORVANE_DEMO_OVERLAY) + "/drive_c/kn/sa_pax/defaults/icons", {"*.ico"}, QDir::Files);
         it.hasNext();) {
      const QString file = it.next();
      m_ok = m_ok && CopyFile(file, m_drive + "/kn/sa_pax/defaults/icons/" + QFileInfo(file).fileName());
    }
    QDir().mkpath(m_drive + "/kn/prog/graphicsEngine/lib/views");
    InstallLanguages();
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    m_handler = new BenchInstanceHandler(
        {{u"SYS_STARTUP_PATH", u"C:"}, {u"DV_REG_PATH", u"C:\\kn\\prog\\graphicsEngine"}});
    m_app.SetInstanceHandler(m_handler);
    SetAppServices(&m_app);
    RegisterBarControlFactories();
    RECT rect{0, 0, 1280, 800};
    m_ok = m_ok && m_frame.Create(nullptr, u"Bench", WS_OVERLAPPEDWINDOW, rect, nullptr, 0);
    m_frame.ShowWindow(SW_SHOW);
  }
  ~LayoutSequenceBench() {
    if (m_frame.GetActBarPtr()->GetSafeHwnd()) m_frame.GetActBarPtr()->DestroyWindow();
    m_frame.DestroyWindow();
    SetAppServices(nullptr);
    m_handler->Release();
    platform::ui::SetMessageBoxAnswerer({});
  }
  bool Ok() const { return m_ok; }

  // The user's files of the logged-out layout go: the next start is a first start.
  void ForgetUserLayout() {
    for (const char* name : {"default_SDIActiveBar.tb2", "default_SDIActiveBar.chg", "default_MenuUsage.mnu"})
      QFile::remove(m_drive + "/kn/sa_pax/defaults/misc/" + name);
  }
  bool Start() {
    const bool ok = m_frame.OnCVCreate(1, 0, 1, 0, 0) == 1;
    // The bar's window drops the widgets of its previous rendering once the event loop runs again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok;
  }
  // Loads the second language (or, with english, unloads it) and relocalizes the bar.
  void UseLanguage(bool english) {
    BOOL usedEnglish = FALSE;
    if (english) m_loader->UnLoadDLLResourceFile();
    else m_loader->LoadDLLResourceFile(m_loader->MapLangFromStrtoInt(u"DE"), usedEnglish);
    m_app.language = english ? u"EN" : u"DE";
  }
  bool Relocalize() { return m_frame.LocalizeCorvaneWithDifferentLang() != FALSE; }
  CString MenuBarCaption() { return m_frame.GetBandCaption(u"Menu Bar", FALSE); }

 private:
  // The program's English table (the default library) and a German library with a text for every id the
  // English table has, so that every localized text changes.
  void InstallLanguages() {
    const QString program = m_machine.path() + "/program";
    QDir().mkpath(program + "/DE");
    QFile::link(QCoreApplication::applicationFilePath(), program + "/corvane");
    m_loader = std::make_unique<CNLSResourceLoader>(CString(program + "/corvane"));
    m_loader->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
    QByteArray table = QByteArray(platform::res::StringTable::kSignature) + "\n";
    for (UINT id = 1; id < 65535; ++id) {
      const CString text = CNLSResourceLoader::LoadLocalizedString(id);
      if (text != u"<TEXT NOT FOUND>") table += QByteArray::number(id) + "\tDE " + text.qstr().toUtf8() + '\n';
    }
    QFile library(program + "/DE/Corvane_DE.dll");
    m_ok = library.open(QIODevice::WriteOnly) && library.write(table) == table.size();
  }

  QTemporaryDir m_machine;
  QString m_drive;
  std::unique_ptr<CNLSResourceLoader> m_loader;
  BenchInstanceHandler* m_handler = nullptr;
  BenchAppServices m_app;
  CMainFrame m_frame;
  bool m_ok = false;
};

LayoutSequenceBench& Bench() {
  static auto* bench = new LayoutSequenceBench();
  return *bench;
}

void BM_FirstStart(benchmark::State& state) {
  if (!Bench().Ok()) return state.SkipWithError("no installation");
  for (auto _ : state) {
    state.PauseTiming();
    Bench().ForgetUserLayout();
    state.ResumeTiming();
    if (!Bench().Start()) return state.SkipWithError("the sequence failed");
  }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

void BM_StartOnTheCurrentLayout(benchmark::State& state) {
  if (!Bench().Ok() || !Bench().Start()) return state.SkipWithError("no first start");
  for (auto _ : state) {
    if (!Bench().Start()) return state.SkipWithError("the sequence failed");
  }
}
BENCHMARK(BM_StartOnTheCurrentLayout)->Unit(benchmark::kMillisecond);

void BM_RelocalizeToAnotherLanguage(benchmark::State& state) {
  if (!Bench().Ok() || !Bench().Start()) return state.SkipWithError("no first start");
  Bench().UseLanguage(false);
  if (!Bench().Relocalize() || Bench().MenuBarCaption().Left(3) != u"DE ")
    return state.SkipWithError("the bar did not take the second language");
  bool english = true;
  for (auto _ : state) {
    state.PauseTiming();
    Bench().UseLanguage(english);
    state.ResumeTiming();
    if (!Bench().Relocalize()) return state.SkipWithError("no bar");
    state.PauseTiming();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    english = !english;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RelocalizeToAnotherLanguage)->Unit(benchmark::kMillisecond);

}  // namespace
