#pragma once
// A main frame for tests of the window placement, the session and the settings pass: the simulated base
// system's installation (install root C:, user OPERATOR of DEMO), the program's string table, message boxes
// answered by the test and recorded, an application object whose shown display, process display view and
// event list the test chooses, and a CMainFrame window (offscreen, without the layout sequence) with its INI
// access object. Nobody is logged in until LogIn().

#include "FrameInstance.h"
#include "TestEnv.h"

#include "foundation/IniFileHandle.h"
#include "platform/com/DispatchObject.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "substitutes/bar/BarControlFactory.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace frametest {

// A process display view whose visible world rectangle the test gives (none: the view has no display).
class WorldRectView : public CCorvaneView {
 public:
  BOOL GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG) override {
    if (!hasRect) return FALSE;
    x1 = rect.left;
    y1 = rect.top;
    x2 = rect.right;
    y2 = rect.bottom;
    return TRUE;
  }
  bool hasRect = false;
  RECT rect{};
};

// An event list control that reports its preconfiguration.
class PreconfiguredList : public CDispatchObject {
 public:
  explicit PreconfiguredList(const CString& name) : m_name(name) {
    AddMethod(27, u"GetPreconfiguration", [this](CDispArgs& args, COleVariant&) {
      args.SetString(0, CString());
      args.SetString(1, m_name);
    });
  }

 private:
  CString m_name;
};

class SettingsApp : public TestApp {
 public:
  explicit SettingsApp(DWORD wait) : TestApp(wait) {}
  CString GetLoadedDisplayName() const override { return shownDisplay; }
  IDispatch* GetViewControl(int viewKind) const override { return viewKind == 2 ? eventList : nullptr; }
  CString shownDisplay;
  IDispatch* eventList = nullptr;
};

class SettingsFrameTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kTemplate = u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini";
  static constexpr const char16_t* kGlobal = u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini";
  static constexpr const char16_t* kUser = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini";
  static constexpr const char16_t* kConfigFolder = u"C:\\kn\\sa_pax\\defaults\\misc\\";

  void SetUp() override {
    LoadStringTable();
    root = testenv::NewScratchFolder("placement");
    bstest::MakeInstallationIn(root);
    RegisterBarControlFactories();
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return boxAnswer;
    });
    app = std::make_unique<SettingsApp>(kShortWait);
    RegisterFrameMessages(*app);
    ASSERT_TRUE(SUCCEEDED(app->CreateSingleton()));
    frame = std::make_unique<testenv::StandInLog<CMainFrame>>();
    const RECT rect{10, 20, 650, 500};
    ASSERT_TRUE(frame->Create(nullptr, u"Skylet workplace", WS_OVERLAPPEDWINDOW, rect, nullptr, 0));
    frame->m_pIniFileHandle = new CIniFileHandle;
    app->m_pMainWnd = frame.get();
  }

  void TearDown() override {
    if (app) {
      app->m_pMainWnd = nullptr;
      app->view = nullptr;
      if (app->eventList) app->eventList->Release();
      app->eventList = nullptr;
    }
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    frame.reset();
    platform::ui::PumpMessages();
    if (CMessageQueue::ForCurrentThread()->IsQuitPosted()) platform::ui::RunMessageLoop();
    app.reset();
    platform::ui::SetMessageBoxAnswerer({});
  }

  void LogIn() { ASSERT_TRUE(frametest::LogIn(*app)); }
  void SetSession(const CString& name) {
    app->m_cmdLine.m_session = TRUE;
    app->m_cmdLine.m_sessionName = name;
  }
  // The -display geometry of the command line.
  void SetGeometry(LONG x, LONG y, LONG width, LONG height) {
    CCmdLine& c = app->m_cmdLine;
    c.m_display = TRUE;
    c.m_displayX = x;
    c.m_displayY = y;
    c.m_displayWidth = width;
    c.m_displayHeight = height;
    c.m_displayXGiven = c.m_displayYGiven = c.m_displayWidthGiven = c.m_displayHeightGiven = TRUE;
  }

  // Whole settings files as the profile functions write them (UTF-16LE with mark, CRLF).
  static void WriteIni(const CString& file, const QString& text) {
    const QString native = platform::fs::ToNative(file);
    QDir().mkpath(QFileInfo(native).path());
    QFile out(native);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray bytes("\xFF\xFE", 2);
    QString crlf = text;
    crlf.replace("\r\n", "\n").replace("\n", "\r\n");
    bytes.append(reinterpret_cast<const char*>(crlf.utf16()), crlf.size() * 2);
    out.write(bytes);
  }
  static bool Exists(const CString& file) { return QFile::exists(platform::fs::ToNative(file)); }
  static CString Value(const CString& file, const char16_t* section, const char16_t* key) {
    CIniFileHandle ini;
    return ini.GetIniString(file, section, key);
  }
  // A stored placement as "left,top,right,bottom:show", empty when a key is missing.
  static CString Stored(const CString& file, const CString& section) {
    const char16_t* keys[] = {u"LeftCoord", u"TopCoord", u"RightCoord", u"BottomCoord", u"ShowCmd"};
    CString text;
    for (const char16_t* key : keys) {
      const CString value = Value(file, section, key);
      if (value.IsEmpty()) return CString();
      text += CString(text.IsEmpty() ? u"" : key == keys[4] ? u":" : u",") + value;
    }
    return text;
  }
  static QString PlacementText(LONG left, LONG top, LONG right, LONG bottom, int show) {
    return QString("LeftCoord=%1\nTopCoord=%2\nRightCoord=%3\nBottomCoord=%4\nShowCmd=%5\n")
        .arg(left).arg(top).arg(right).arg(bottom).arg(show);
  }
  WINDOWPLACEMENT Placement() const {
    WINDOWPLACEMENT p;
    frame->GetWindowPlacement(&p);
    return p;
  }
  // Puts the window back to a normal, known place.
  void ResetWindow() {
    WINDOWPLACEMENT p = Placement();
    p.showCmd = SW_SHOWNORMAL;
    p.rcNormalPosition = RECT{10, 20, 650, 500};
    frame->SetWindowPlacement(&p);
  }

  QString root;
  std::unique_ptr<SettingsApp> app;
  std::unique_ptr<testenv::StandInLog<CMainFrame>> frame;
  std::vector<CString> boxes;
  int boxAnswer = IDYES;
};

}  // namespace frametest
