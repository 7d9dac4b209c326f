#pragma once
// Shared by the tests of opening displays, notifications and events: the application object of AppFixture
// with its outside objects, a fake main frame that records what it is asked, a process display view that
// records it into the same log, the document template, the real display control, and display files on the
// simulated drive C:.

#include "AppFixture.h"
#include "FakeMainFrame.h"

#include "app/CorvaneDoc.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SingleDocTemplate.h"
#include "platform/ui/View.h"
#include "view/CorvaneView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace apptest {

// The process display view's part the application calls, recorded as "Name(args)" lines.
class RecordingView : public CCorvaneView {
 public:
  void ReleaseSelectedNoteMarker() override { Log(u"ReleaseSelectedNoteMarker()"); }
  void RemoveNoteMarkers(BOOL deleteFromDisplay) override {
    Log(CString::Formatted(u"RemoveNoteMarkers(%d)", deleteFromDisplay));
  }
  void ReleaseMappedVars() override { Log(u"ReleaseMappedVars()"); }
  void NewFileLoadedNoteMarkerActions(BOOL remove, BOOL reload, BOOL lock) override {
    Log(CString::Formatted(u"NewFileLoadedNoteMarkerActions(%d, %d, %d)", remove, reload, lock));
  }
  void ResetInitialZoomArea() override { Log(u"ResetInitialZoomArea()"); }
  void ResetStoredZoomArea() override { Log(u"ResetStoredZoomArea()"); }
  void SetupScrollbars() override { Log(u"SetupScrollbars()"); }
  void DoTheZooming(LONG x1, LONG y1, LONG x2, LONG y2, LONG coordSystem, LONG report) override {
    Log(CString::Formatted(u"DoTheZooming(%d, %d, %d, %d, %d, %d)", x1, y1, x2, y2, coordSystem, report));
  }

  std::vector<CString>* log = nullptr;

 private:
  void Log(const CString& line) {
    if (log) log->push_back(line);
  }
};

// The application with its process display view replaced by the recording one.
class ViewApp : public CCorvaneApp {
 public:
  explicit ViewApp(DWORD wait) : CCorvaneApp(wait) {}
  CCorvaneView* GetCorvaneView() const override { return view ? view : CCorvaneApp::GetCorvaneView(); }
  RecordingView* view = nullptr;  // null: the frame's own view
};

class DisplayTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app.reset();  // one application object at a time
    app = std::make_unique<ViewApp>(kShortWait);
    CreateOutsideObjects();
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
    view.log = &frame->calls;
    App().view = &view;
    // The template's own frame is a plain one; the application's main window stays the fake frame.
    app->AddDocTemplate(new CSingleDocTemplate(
        CCorvaneApp::kDocTemplateId, [] { return new CCorvaneDoc; }, [] { return new CFrameWnd; },
        [] { return new CView; }));
    ASSERT_TRUE(app->CreateDVPlayerControl());
    frame->Clear();
  }
  void TearDown() override {
    frame.reset();
    AppTest::TearDown();
  }

  ViewApp& App() { return static_cast<ViewApp&>(*app); }

  // Writes a display file into the application's picture folder (or the given folder) and returns its
  // program path.
  CString WriteDisplay(const QString& name, const QString& text = kValidDisplay,
                       const QString& folder = QStringLiteral("C:\\kn\\apl\\DEMO\\PICT\\")) {
    const CString path(folder + name);
    const QString native = platform::fs::ToNative(path);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
    return path;
  }
  static void RemoveFile(const CString& path) { QFile::remove(platform::fs::ToNative(path)); }

  // The template's document (made by the first open).
  CCorvaneDoc* Document() const {
    return dynamic_cast<CCorvaneDoc*>(app->GetDocTemplate() ? app->GetDocTemplate()->GetDocument() : nullptr);
  }

  static inline const QString kValidDisplay = QStringLiteral("CORVANE-DISPLAY 1\nname Test\n");
  static inline const QString kBrokenDisplay = QStringLiteral("CORVANE-DISPLAY 1\nobject cirle X\nend\n");

  std::unique_ptr<testenv::FakeMainFrame> frame;
  RecordingView view;
};

}  // namespace apptest
