// The application's dialogs run modally offscreen: About (logo, file version, rights notice, revision,
// Select Window), the usage text dialog, the splash screen and the wait dialog in both of its forms, each
// with a picture for a person to look at.

#include "AppFixture.h"

#include "app/AboutDlg.h"
#include "app/CmdLineHelpDlg.h"
#include "app/SplashDlg.h"
#include "app/WaitServiceDlg.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/fs/PathMap.h"
#include "platform/sync/Sync.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Input.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WinApi.h"
#include "support/StderrCapture.h"
#include "support/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <future>
#include <thread>

namespace {

// Runs the dialog modally; `whileOpen` acts as the user once it is shown. A dialog still open afterwards is
// ended with -2, so that a dialog that fails to end fails the test instead of hanging it.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, [&dialog, whileOpen] {
    whileOpen();
    if (dialog.GetSafeHwnd() != nullptr && dialog.IsWindowVisible()) dialog.EndDialog(-2);
  });
  return dialog.DoModal();
}

CString Text(CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

CString Caption(CWnd& dialog) {
  CString text;
  dialog.GetWindowText(text);
  return text;
}

void Click(CWnd& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

void SendKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

void LeftClick(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// The dialog as it shows, under a drawn title bar with its caption (offscreen windows have no frame).
void Picture(CWnd& dialog, const char* name) {
  QWidget* widget = dialog.GetWidget();
  const QPixmap body = widget->grab();
  const QString title = widget->windowTitle();
  QPixmap framed = body;
  if (!title.isEmpty()) {
    constexpr int kBar = 26;
    framed = QPixmap(body.width() + 2, body.height() + kBar + 1);
    framed.fill(QColor("#31363b"));
    QPainter p(&framed);
    QFont font = widget->font();
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(10, 0, framed.width() - 20, kBar), Qt::AlignVCenter | Qt::AlignLeft, title);
    p.drawPixmap(1, kBar, body);
  }
  EXPECT_TRUE(framed.save(testenv::OutputFolder() + "/" + name, "PNG")) << name;
}

// The dialog logo: a picture of the logo's proportions, written as a bitmap at the program path.
void WriteLogo(const CString& path, const QColor& band) {
  QImage logo(382, 72, QImage::Format_RGB32);
  logo.fill(band);
  QPainter p(&logo);
  p.setPen(QPen(QColor("#3daee9"), 3));
  p.drawLine(0, 68, 382, 68);
  p.setPen(Qt::white);
  QFont font("DejaVu Sans", 26, QFont::Bold);
  p.setFont(font);
  p.drawText(QRect(24, 0, 340, 64), Qt::AlignVCenter | Qt::AlignLeft, "Skylet");
  p.setFont(QFont("DejaVu Sans", 10));
  p.drawText(QRect(24, 0, 340, 64), Qt::AlignBottom | Qt::AlignRight, "Kelvane  |  TORMAN");
  p.end();
  const QString native = platform::fs::ToNative(path);
  QDir().mkpath(QFileInfo(native).path());
  ASSERT_TRUE(logo.save(native, "BMP"));
}

// A window that counts the Select Window requests it receives.
class RecordingFrame : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CAboutDlg::kSelectWindowMessage) ++selectWindowRequests;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int selectWindowRequests = 0;
};

class AppDialogsTest : public apptest::AppTest {
 protected:
  void TearDown() override {
    platform::ui::SetVirtualClock(false);
    AppTest::TearDown();
  }
};

TEST_F(AppDialogsTest, RightsNoticeTakesTheReleaseYearAndRevisionJoinsTheProductValues) {
  const struct {
    const char16_t* notice;
    const char16_t* date;
    const char16_t* expected;
  } notices[] = {
      {u"Copyright (C) 2003-2024 Kelvane", u"2025-03-01", u"Copyright (C) 2003-2025 Kelvane"},
      {u"Copyright (C) 2003-2024 Kelvane", u"20250301", u"Copyright (C) 2003- Kelvane"},
      {u"Copyright (C) Kelvane", u"2025-03-01", u"Copyright (C) Kelvane"},
      {u"(C) 2003-24", u"2025-03-01", u"(C) 2003-2025"},
  };
  for (const auto& n : notices) EXPECT_EQ(CAboutDlg::MakeRightsNotice(n.notice, n.date), CString(n.expected));

  EXPECT_EQ(CAboutDlg::MakeRevisionText(u"TORMAN", u"10", u"2", u"-3", u"RELEASED", u"2025-03-01"),
            CString(u"TORMAN 10.2-3 RELEASED 2025-03-01"));
  EXPECT_EQ(CAboutDlg::MakeRevisionText(u"TORMAN", u"10", u"", u"SP3", u"BETA", u"2025-03-01"),
            CString(u"TORMAN 10SP3 BETA 2025-03-01"));
}

TEST_F(AppDialogsTest, AboutShowsLogoVersionFileRightsAndRevisionAndAsksTheFrameForSelectWindow) {
  WriteLogo(u"C:\\kn\\sa_pax\\defaults\\misc\\DialogLogo.bmp", QColor("#1d3f66"));
  RecordingFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  CAboutDlg about(&frame);
  about.m_appDialogLogoFile = u"C:\\kn\\apl\\DEMO\\par\\misc\\DialogLogo.bmp";  // not there
  about.m_dialogLogoFile = u"C:\\kn\\sa_pax\\defaults\\misc\\DialogLogo.bmp";
  about.m_product = u"TORMAN";
  about.m_majorRelease = u"10";
  about.m_minorRelease = u"2";
  about.m_patchLevel = u"-3";
  about.m_packageStatus = u"RELEASED";
  about.m_releaseDate = u"2025-03-01";

  const INT_PTR result = RunModal(about, [&] {
    EXPECT_EQ(Caption(about), CString(u"About Skylet"));
    EXPECT_EQ(Text(about, 1025), CString(u"Skylet (" CORVANE_PROJECT_VERSION ")"));
    EXPECT_EQ(Text(about, 1026), CString(QFileInfo("/proc/self/exe").canonicalFilePath()));
    EXPECT_EQ(Text(about, 1027), CString(u"Copyright (C) 2003-2025 Kelvane"));
    EXPECT_EQ(Text(about, 1024), CString(u"TORMAN 10.2-3 RELEASED 2025-03-01"));
    EXPECT_EQ(Text(about, 1221), CString(u"Select Window"));
    EXPECT_EQ(Text(about, 1031), CString(u"Copyright:"));
    // The logo spans the client width at the artwork's proportions.
    auto* logo = dynamic_cast<CStatic*>(about.GetDlgItem(1209));
    ASSERT_NE(logo, nullptr);
    BITMAP bitmap;
    ASSERT_GT(GetObject(logo->GetBitmap(), sizeof(bitmap), &bitmap), 0);
    CRect client;
    about.GetClientRect(&client);
    EXPECT_EQ(bitmap.bmWidth, client.Width());
    EXPECT_EQ(bitmap.bmHeight, static_cast<int>(static_cast<float>(client.Width()) / 382.0f * 72.0f));
    Picture(about, "AboutDlg.png");
    Click(about, 1221);
  });
  EXPECT_EQ(result, IDOK);
  platform::ui::PumpMessages();
  EXPECT_EQ(frame.selectWindowRequests, 1);
  frame.DestroyWindow();
}

TEST_F(AppDialogsTest, AboutWithoutLogoFilesKeepsTheTemplatePicture) {
  CAboutDlg about;
  about.m_dialogLogoFile = u"C:\\kn\\sa_pax\\defaults\\misc\\Missing.bmp";
  RunModal(about, [&] {
    auto* logo = dynamic_cast<CStatic*>(about.GetDlgItem(1209));
    ASSERT_NE(logo, nullptr);
    BITMAP bitmap;
    ASSERT_GT(GetObject(logo->GetBitmap(), sizeof(bitmap), &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, 382);  // the built-in logo at its own size
    EXPECT_EQ(bitmap.bmHeight, 72);
    Click(about, IDOK);
  });
}

TEST_F(AppDialogsTest, UsageDialogShowsLineFeedsAsLineBreaksAndSelectsAllOnCtrlA) {
  const CString usage =
      u"corvane [display file | list keyword [preconfiguration] | process] [options]\n\n"
      u"-lang:<code>\n\tThe default language used when not logged in to any application.\n"
      u"-login <application> <user> <password> [<role>]\n\tLogs in to the application at start.\n"
      u"-title:<text>\n\tThe title of the main window.\n"
      u"-windowname:<name>\n\tThe name under which later starts hand their display to this window.\n"
      u"-nosplash\n\tNo splash screen at start.\n";
  CCmdLineHelpDlg help;
  help.SetTexts(CString(), usage);
  const INT_PTR result = RunModal(help, [&] {
    EXPECT_EQ(Caption(help), CString(u"Skylet - Command Line Help"));
    CString shown = Text(help, 1023);
    shown.Remove(u'\r');
    EXPECT_EQ(shown, usage);
    auto* edit = qobject_cast<QPlainTextEdit*>(help.GetDlgItem(1023)->GetWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->document()->blockCount(), 13);
    Picture(help, "CmdLineHelpDlg.png");
    edit->setFocus();
    SendKey(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->textCursor().selectedText().size(), edit->toPlainText().size());
    Click(help, IDOK);
  });
  EXPECT_EQ(result, IDOK);

  CCmdLineHelpDlg info;
  info.SetTexts(u"Skylet - Runtime Information", u"Process ID: \t\t 1\n");
  RunModal(info, [&] {
    EXPECT_EQ(Caption(info), CString(u"Skylet - Runtime Information"));
    Click(info, IDOK);
  });
}

TEST_F(AppDialogsTest, SplashShowsTheProductAndEndsWithFiveOnAnyKeyOrClick) {
  WriteLogo(u"C:\\kn\\sa_pax\\defaults\\misc\\DialogLogo.bmp", QColor("#1d3f66"));
  auto fill = [](CSplashDlg& splash) {
    splash.m_appLogoFile = u"C:\\kn\\apl\\DEMO\\par\\misc\\DialogLogo.bmp";  // not there
    splash.m_defaultLogoFile = u"C:\\kn\\sa_pax\\defaults\\misc\\DialogLogo.bmp";
    splash.m_product = u"TORMAN";
    splash.m_majorRelease = u"10";
    splash.m_minorRelease = u"2";
    splash.m_patchLevel = u"-3";
    splash.m_packageStatus = u"RELEASED";
    splash.m_releaseDate = u"2025-03-01";
  };
  CSplashDlg splash;
  fill(splash);
  INT_PTR result = RunModal(splash, [&] {
    EXPECT_EQ(Text(splash, 1129), CString(u"Kelvane X TORMAN Skylet"));
    EXPECT_EQ(Text(splash, 1206), CString(u"Version:"));
    EXPECT_EQ(Text(splash, 1024), CString(u"TORMAN 10.2-3 RELEASED 2025-03-01"));
    EXPECT_EQ(Text(splash, 1027), CString(u"Copyright (C) 2003-2025 Kelvane"));
    const QFont title = splash.GetDlgItem(1129)->GetWidget()->font();
    EXPECT_GT(title.weight(), splash.GetWidget()->font().weight());
    EXPECT_NE(dynamic_cast<CStatic*>(splash.GetDlgItem(1209))->GetBitmap(), nullptr);
    Picture(splash, "SplashDlg.png");
    SendKey(splash.GetWidget(), Qt::Key_Space);
  });
  EXPECT_EQ(result, CSplashDlg::kClosedByUser);

  CSplashDlg clicked;
  fill(clicked);
  result = RunModal(clicked, [&] { LeftClick(clicked.GetDlgItem(1027)->GetWidget()); });
  EXPECT_EQ(result, CSplashDlg::kClosedByUser);
}

TEST_F(AppDialogsTest, WaitForOtherInstancesEndsOnceTheMutexIsFree) {
  std::promise<void> held, release;
  std::thread owner([&] {
    HANDLE mutex = CreateMutex(nullptr, TRUE, u"Global\\CorvaneSessionMutex");
    held.set_value();
    release.get_future().wait();
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
  });
  held.get_future().wait();
  HANDLE mutex = CreateMutex(nullptr, TRUE, u"Global\\CorvaneSessionMutex");
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  platform::ui::SetVirtualClock(true);
  CWaitServiceDlg wait(mutex);
  std::vector<CString> captions;
  const INT_PTR result = RunModal(wait, [&] {
    EXPECT_EQ(Text(wait, 1208), CString(u"Waiting for other Skylet instances to start..."));
    EXPECT_FALSE(wait.GetDlgItem(1082)->IsWindowVisible());
    EXPECT_FALSE(wait.GetDlgItem(1083)->IsWindowVisible());
    // The caption runs through four states and starts again; the 5 s checks find the mutex held.
    for (int tick = 0; tick < 10; ++tick) {
      platform::ui::AdvanceVirtualTime(CWaitServiceDlg::kAnimationPeriodMs);
      platform::ui::PumpMessages();
      captions.push_back(Caption(wait));
      if (tick == 6) Picture(wait, "WaitServiceDlgMutex.png");
    }
    release.set_value();
    owner.join();
    platform::ui::AdvanceVirtualTime(CWaitServiceDlg::kCheckPeriodMs);
    platform::ui::PumpMessages();
  });
  EXPECT_EQ(result, CWaitServiceDlg::kConditionHolds);
  const std::vector<CString> expected = {u"Skylet - Waiting",    u"Skylet - Waiting.", u"Skylet - Waiting..",
                                         u"Skylet - Waiting...", u"Skylet - Waiting",  u"Skylet - Waiting.",
                                         u"Skylet - Waiting..", u"Skylet - Waiting...", u"Skylet - Waiting",
                                         u"Skylet - Waiting."};
  EXPECT_EQ(captions, expected);
  // The caller now owns the mutex.
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

// An instance handler whose named-value query fails the first `failures` times, then says TORMAN runs.
class FlakyInstanceHandler : public CDispatchObject {
 public:
  explicit FlakyInstanceHandler(int failures) : m_failures(failures) {
    AddMethod(2, u"NamedValue", [this](CDispArgs& a, COleVariant&) {
      if (++calls <= m_failures) AfxThrowOleException(E_FAIL);
      a.SetVariant(1, COleVariant(static_cast<short>(-1), VT_BOOL));
    });
  }
  int calls = 0;

 private:
  int m_failures;
};

TEST_F(AppDialogsTest, WaitForTorManAsksEveryFiveSecondsAndWaitsPastFailingQueries) {
  ASSERT_EQ(S_OK, app->CreateSingleton());
  // Not running yet: the base system's installation cannot be read.
  basesys::SetInstallationFolder(testenv::NewScratchFolder("nothing"));
  platform::ui::SetVirtualClock(true);
  CWaitServiceDlg wait;
  INT_PTR result = RunModal(wait, [&] {
    EXPECT_EQ(Text(wait, 1208), CString(u"Waiting for TORMAN to start..."));
    EXPECT_EQ(Text(wait, 1082), CString(u"Continue"));
    EXPECT_EQ(Text(wait, 1083), CString(u"Exit Skylet"));
    platform::ui::AdvanceVirtualTime(CWaitServiceDlg::kCheckPeriodMs);
    platform::ui::PumpMessages();
    ASSERT_NE(wait.GetSafeHwnd(), nullptr);
    Picture(wait, "WaitServiceDlgPoll.png");
    basesys::SetInstallationFolder(installation);
    platform::ui::AdvanceVirtualTime(CWaitServiceDlg::kCheckPeriodMs - 1);
    platform::ui::PumpMessages();
    ASSERT_NE(wait.GetSafeHwnd(), nullptr) << "asked before its time";
    // The check falls due together with a caption step; neither tick swallows the other.
    platform::ui::AdvanceVirtualTime(1);
    platform::ui::PumpMessages();
  });
  EXPECT_EQ(result, CWaitServiceDlg::kConditionHolds);

  // Running already: the dialog ends while it starts.
  CWaitServiceDlg running;
  EXPECT_EQ(running.DoModal(), CWaitServiceDlg::kConditionHolds);

  // A failing query is traced and the dialog keeps waiting; no dump.
  auto* flaky = new FlakyInstanceHandler(2);
  app->SetInstanceHandler(flaky);
  platform::SetTraceOn(true);
  testenv::StderrCapture capture;
  CWaitServiceDlg waitPastFailures;
  result = RunModal(waitPastFailures, [&] {
    platform::ui::AdvanceVirtualTime(CWaitServiceDlg::kCheckPeriodMs);
    platform::ui::PumpMessages();
    ASSERT_NE(waitPastFailures.GetSafeHwnd(), nullptr);
    platform::ui::AdvanceVirtualTime(CWaitServiceDlg::kCheckPeriodMs);
    platform::ui::PumpMessages();
  });
  const QString trace = capture.Text();
  platform::SetTraceOn(false);
  app->PublishOutsideObjects();
  EXPECT_EQ(result, CWaitServiceDlg::kConditionHolds);
  EXPECT_EQ(flaky->calls, 3);
  EXPECT_EQ(trace.count("asking the instance handler whether TORMAN runs failed (0x80004005)"), 2) << trace.toStdString();
  EXPECT_TRUE(QDir().entryList({"*.dmp"}, QDir::Files).isEmpty());
  flaky->Release();
}

TEST_F(AppDialogsTest, WaitEndsWithContinueExitOrTheDestructionOfItsWindow) {
  const struct {
    const char* name;
    std::function<void(CWaitServiceDlg&)> act;
    INT_PTR result;
  } cases[] = {
      {"Continue", [](CWaitServiceDlg& d) { Click(d, 1082); }, CWaitServiceDlg::kContinue},
      {"Exit", [](CWaitServiceDlg& d) { Click(d, 1083); }, CWaitServiceDlg::kExit},
      {"window destroyed", [](CWaitServiceDlg& d) { d.DestroyWindow(); }, CWaitServiceDlg::kContinue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CWaitServiceDlg wait;
    EXPECT_EQ(RunModal(wait, [&] { c.act(wait); }), c.result);
  }
}

}  // namespace

namespace {

TEST_F(AppDialogsTest, ReleasingTheSessionMutexLetsTheNextInstanceTakeIt) {
  app->ReleaseSessionMutex();  // none held: nothing happens
  app->m_sessionMutex = CreateMutex(nullptr, TRUE, u"Global\\CorvaneSessionMutex");
  ASSERT_NE(app->m_sessionMutex, nullptr);
  auto takenElsewhere = [] {
    return std::async(std::launch::async, [] {
      HANDLE mutex = OpenMutex(SYNCHRONIZE, FALSE, u"Global\\CorvaneSessionMutex");
      const DWORD wait = mutex ? WaitForSingleObject(mutex, 100) : WAIT_FAILED;
      if (wait == WAIT_OBJECT_0 && !ReleaseMutex(mutex)) return static_cast<DWORD>(WAIT_FAILED);
      if (mutex) CloseHandle(mutex);
      return wait;
    }).get();
  };
  EXPECT_EQ(takenElsewhere(), static_cast<DWORD>(WAIT_TIMEOUT));
  HANDLE keep = OpenMutex(SYNCHRONIZE, FALSE, u"Global\\CorvaneSessionMutex");  // keeps the name alive
  app->ReleaseSessionMutex();
  EXPECT_EQ(app->m_sessionMutex, nullptr);
  EXPECT_EQ(takenElsewhere(), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(keep);
}

}  // namespace
