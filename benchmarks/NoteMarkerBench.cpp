// Note markers: a display with 200 notes in its note markers file, loaded into the process display view and
// its notes shown (the file read under its mutex, the notes sorted and added to the display, first paint;
// goal under 150 ms after the display's load).

#include "FakeMainFrame.h"
#include "LoginHandlerStub.h"
#include "support/DemoWorkplace.h"

#include "controls/DVPlayer.h"
#include "foundation/IniFileHandle.h"
#include "platform/fs/PathMap.h"
#include "view/CorvaneView.h"

#include <QFile>
#include <QTextStream>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const CString kDisplay(u"C:\\kn\\apl\\DEMO\\PICT\\notes.v");
constexpr int kNotes = 200;

// 200 notes of the five standard symbols spread over the display, with texts, colours and stamps.
void WriteNotes() {
  QFile file(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\PICT\\notes\\NoteMarker.ini"));
  QDir().mkpath(QFileInfo(file).path());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  QTextStream out(&file);
  out.setEncoding(QStringConverter::Utf16LE);
  out.setGenerateByteOrderMark(true);
  for (int i = 0; i < kNotes; ++i) {
    const int x = -7000 + (i % 20) * 700, y = -5000 + (i / 20) * 1000;
    out << "[NOTEMARKER_" << i << "]\r\nCreated=2024-01-01 10:00:00\r\nModified=2024-01-" << (2 + i % 27)
        << " 10:00:00\r\nUserCreated=OPERATOR\r\nCAKey=ID\r\nCAValue=" << i << "\r\nll_x=" << x - 100
        << "\r\nll_y=" << y - 100 << "\r\nur_x=" << x + 100 << "\r\nur_y=" << y + 100
        << "\r\nXScaleFactor=1\r\nYScaleFactor=1\r\nSubdrawingSymbol=NoteMarkerSymbol" << (1 + i % 5)
        << ".sd\r\nColorIndex=" << (i % 16) << "\r\nText=note " << i << "\\r\\nsecond line\r\n";
  }
}

struct Setup {
  Setup() {
    ready = benchsupport::PrepareDemoMachine(folder.path());
    app = std::make_unique<CCorvaneApp>(300);
    ready = ready && SUCCEEDED(app->CreateSingleton());
    auto* login = new testenv::LoginHandlerStub;
    login->m_connected = TRUE;
    login->m_appNumber = 1;
    login->m_appName = u"DEMO";
    login->m_userDir = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\";
    app->m_loginHandler = login;
    frame = std::make_unique<testenv::FakeMainFrame>(*app, [] { return new CCorvaneView; });
    view = dynamic_cast<CCorvaneView*>(app->m_views.at(0));
    view->SendMessage(WM_INITIALUPDATE);
    ready = ready && app->CreateDVPlayerControl();
    app->m_dvPlayer.ShowWindow(SW_SHOW);
    app->m_dvPlayer.MoveWindow(0, 0, 1280, 800, TRUE);
    QFile display(platform::fs::ToNative(kDisplay));
    ready = ready && display.open(QIODevice::WriteOnly);
    display.write("CORVANE-DISPLAY 1\nname \"Notes\"\nextent -8000 -6000 8000 6000\n");
    display.close();
    WriteNotes();
  }
  ~Setup() {
    view->RemoveNoteMarkers(TRUE);
    frame.reset();
    app.reset();
  }
  // What the application does for a new display: the old notes go, the display loads, its notes come.
  void Open() {
    view->ReleaseSelectedNoteMarker();
    view->RemoveNoteMarkers(TRUE);
    app->GetDisplayInfoHelper().Attach(&app->m_dvPlayer);
    app->m_dvPlayer.SetViewFile(kDisplay);
    view->NewFileLoadedNoteMarkerActions(FALSE, TRUE, TRUE);
  }

  QTemporaryDir folder;
  bool ready = false;
  std::unique_ptr<CCorvaneApp> app;
  std::unique_ptr<testenv::FakeMainFrame> frame;
  CCorvaneView* view = nullptr;
};

void BM_DisplayWith200NotesShown(benchmark::State& state) {
  Setup setup;
  if (!setup.ready) {
    state.SkipWithError("the demo installation could not be prepared");
    return;
  }
  for (auto _ : state) {
    setup.Open();
    benchmark::DoNotOptimize(setup.app->m_dvPlayer.GetWidget()->grab());
  }
  if (setup.view->m_noteMarkers.size() != static_cast<size_t>(kNotes)) state.SkipWithError("not every note is shown");
}

}  // namespace

BENCHMARK(BM_DisplayWith200NotesShown)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  RegisterDisplayEngineFactories();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
