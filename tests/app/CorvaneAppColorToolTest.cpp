// The colour setting tool driven by the application: the session context it receives, edit rights by level,
// its dialog's OK, Cancel and Browse calling the automation sink through the real connection point, the
// file chooser behind Browse, and the display control's colour table.

#include "AppFixture.h"
#include "FakeMainFrame.h"
#include "StderrCapture.h"

#include "app/DVPlayerSettings.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/core/Handles.h"
#include "platform/fs/PathMap.h"
#include "platform/trace/Trace.h"
#include "platform/ui/FileChooser.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

using testing::ElementsAre;

namespace {

// The default table is what both the tool and the display engine start from; the night table is
// the other choice, so a test can tell which of the two reached the control. Both are Windows
// paths, which TouchFile maps to real files when they have to exist.
const CString kDefaultClut(u"C:\\kn\\prog\\graphicsEngine\\etc\\TORMAN_colors.clut");
const CString kNightClut(u"C:\\kn\\prog\\graphicsEngine\\etc\\night.clut");

// A process display control that records what is written to its colour table, update and refresh members.
class RecordingDisplayControl : public CDispatchObject {
 public:
  // Members are registered under fixed dispatch ids, as a caller going through IDispatch needs
  // them. Reading a property leaves no trace in `calls`; writing stores the value and appends an
  // entry, so the list shows writes and refreshes in their order.
  RecordingDisplayControl() {
    AddProperty(
        2, u"AutoUpdate", [this](CDispArgs&, COleVariant& r) { r = COleVariant(autoUpdate); },
        [this](CDispArgs&, const COleVariant& v) {
          autoUpdate = v.ToBool();
          // The entry is made from the converted value, so writing TRUE is recorded as
          // "AutoUpdate=1" and FALSE as "AutoUpdate=0".
          calls << QString("AutoUpdate=%1").arg(autoUpdate);
        });
    AddProperty(
        6, u"ClutFile", [this](CDispArgs&, COleVariant& r) { r = COleVariant(clutFile); },
        [this](CDispArgs&, const COleVariant& v) {
          clutFile = v.ToString();
          calls << "ClutFile=" + clutFile.qstr();
        });
    AddMethod(44, u"Refresh", [this](CDispArgs&, COleVariant&) { calls << "Refresh"; });
  }
  bool autoUpdate = true;
  CString clutFile;
  QStringList calls;
};

// Runs `act` on the modal dialog once it shows.
void OnDialog(const std::function<void(QDialog*)>& act) {
  // This has to be called before the dialog opens, because opening it blocks the caller. The timer
  // then fires inside the dialog's own event loop and looks every 10 ms for an active modal
  // dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    // Stopped before `act` runs, since `act` may click a button that starts another event loop in
    // which the timer would fire again. deleteLater is used because the timer cannot be destroyed
    // inside its own signal.
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}

void Press(QDialog* dialog, QDialogButtonBox::StandardButton button) {
  dialog->findChild<QDialogButtonBox*>()->button(button)->click();
}

void TouchFile(const CString& path) {
  const QString native = platform::fs::ToNative(path);
  // The folder has to exist before the file can be created. The file stays empty, which is enough
  // where only its presence is tested.
  QDir().mkpath(QFileInfo(native).path());
  QFile file(native);
  file.open(QIODevice::WriteOnly);
}

class CorvaneAppColorToolTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The pipeline revision object the tool is told about.
    QFile file(installation + "/system.cfg");
    file.open(QIODevice::Append);
    // The object is in the configuration before the outside objects are created. Its value "rev 3"
    // is a text, which is what later turns the tool's Pipeline value to -1.
    file.write("[object FDU_APL_OBJ_REV]\nC = rev 3\n");
    file.close();
    CreateOutsideObjects();
    frame = std::make_unique<testenv::FakeMainFrame>(*app);
    platform::ui::ClearShownFileChoosers();
  }
  void TearDown() override {
    // The answerer and the class factory are process-wide and would reach into the next test, so
    // both are reset. The frame refers to the application and therefore goes before the base class
    // tears that down.
    platform::ui::SetFileChooserAnswerer({});
    frame.reset();
    AppTest::TearDown();
    RegisterDisplayEngineFactories();
  }

  COleVariant ToolValue(const char16_t* name) {
    // The tool writes its answer through the pointer passed as the last argument; the variant is
    // empty until then.
    COleVariant value;
    bstest::Call(COleDispatchDriver(app->m_colorSettingTool, FALSE), basesys::tool::kGetNamedValue,
                 VTS_BSTR VTS_VARIANT VTS_PVARIANT, name, COleVariant(), static_cast<VARIANT*>(&value));
    return value;
  }
  void SetToolValue(const char16_t* name, const COleVariant& value) {
    bstest::Call(COleDispatchDriver(app->m_colorSettingTool, FALSE), basesys::tool::kSetNamedValue,
                 VTS_BSTR VTS_VARIANT, name, value);
  }
  // The display control, as the recording stand-in.
  RecordingDisplayControl* CreateRecordingDisplay() {
    RecordingDisplayControl* made = nullptr;
    // Replaces the factory for the display control's class id. The lambda writes to the local
    // `made`, so it may run only during the CreateDVPlayerControl call below; TearDown registers
    // the usual factories again.
    platform::com::RegisterClassFactory(CDVPlayer::GetClsid(), CString(),
                                        [&made](QWidget* parent, platform::com::CreatedObject* out) {
                                          made = new RecordingDisplayControl;
                                          out->object = static_cast<IDispatch*>(made);
                                          out->widget = parent ? new QWidget(parent) : nullptr;
                                          return S_OK;
                                        });
    EXPECT_TRUE(app->CreateDVPlayerControl());
    // Creating the control may already write properties. Those entries are dropped, so tests see
    // just what their own calls cause. Null is returned if the factory did not run, which callers
    // have to check.
    if (made) made->calls.clear();
    return made;
  }
  void AnswerChooser(BOOL answer, const CString& path = CString()) {
    // The answer and path are captured by value because the answerer is used long after this
    // function has returned. On FALSE the chosen path is left untouched, as with a cancelled
    // chooser.
    platform::ui::SetFileChooserAnswerer([answer, path](const platform::ui::FileChooserRequest&, CString& chosen) {
      if (answer) chosen = path;
      return answer;
    });
  }
  // Opens the tool on a tab and hands its dialog to `act`; the tool's answer.
  BOOL OpenTool(const std::function<void(QDialog*)>& act) {
    // The dialog watcher comes first, as OpenColorSettingTool returns only after the dialog has
    // closed: TRUE after OK, FALSE after Cancel.
    OnDialog(act);
    return app->OpenColorSettingTool(u"StatusTab", 1);
  }

  std::unique_ptr<testenv::FakeMainFrame> frame;
};

TEST_F(CorvaneAppColorToolTest, ContextIsHandedOncePerLogin) {
  EXPECT_FALSE(app->InitializeCST()) << "nobody logged in";
  LogIn();
  ASSERT_TRUE(app->InitializeCST());
  const COleVariant listComm = ToolValue(u"ListCommRef");
  ASSERT_EQ(listComm.vt, VT_DISPATCH);
  // The same pointer is expected, not merely an equal object: the tool works with the
  // application's own list communication object.
  EXPECT_EQ(listComm.pdispVal, app->m_listComm);
  struct Expected {
    const char16_t* name;
    VARTYPE type;
    // Null stands for the main window's handle, which is known only at run time and is compared as
    // decimal text.
    const char* text;
  };
  const CString mainWindow = CString(QString::number(platform::HandleValue(frame->GetSafeHwnd())));
  const Expected values[] = {
      {u"AppFolder", VT_BSTR, "C:\\kn\\apl\\DEMO\\par\\apl\\"},
      {u"UserFolder", VT_BSTR, "C:\\kn\\apl\\DEMO\\par\\OPERATOR\\"},
      {u"Language", VT_BSTR, "EN"},
      {u"ApplicationName", VT_BSTR, "DEMO"},
      {u"ApplicationNumber", VT_I4, "1"},
      {u"AuthorizationLevelGeneral", VT_I4, "1"},
      {u"AuthorizationLevel", VT_I4, "1"},
      {u"HostApplication", VT_BSTR, "Skylet"},
      {u"bUseListCommRef", VT_I4, "1"},
      {u"Initialize", VT_BSTR, "ColorScheme"},
      {u"UseCustomFileDlg", VT_I2, "-1"},
      {u"hwndParentView", VT_I4, nullptr},
  };
  for (const Expected& e : values) {
    const COleVariant value = ToolValue(e.name);
    EXPECT_EQ(value.vt, e.type) << CString(e.name).ToUtf8();
    // Every value is compared as text, so one table covers strings and numbers; the type check
    // before it keeps the number 1 and the text "1" apart.
    EXPECT_EQ(value.ToString(), e.text ? CString(e.text) : mainWindow) << CString(e.name).ToUtf8();
  }
  // The Initialize entry serves as the mark of one complete hand-over. The log is not cleared in
  // between, so the count grows from 1 to 2 instead of starting over.
  auto handedOver = [&] { return CallLog(app->m_colorSettingTool).filter("SetNamedValue(Initialize, ColorScheme)").size(); };
  EXPECT_TRUE(app->InitializeCST());
  EXPECT_EQ(handedOver(), 1) << "once per login";
  app->m_cstInitialized = FALSE;  // the logout clears it
  EXPECT_TRUE(app->InitializeCST());
  EXPECT_EQ(handedOver(), 2) << "the next login hands it again";
}

TEST_F(CorvaneAppColorToolTest, ToolOpensEditableOnlyFromToolsLevelTwo) {
  struct Case {
    const char16_t* user;
    const char16_t* password;
    bool editable;
  };
  // The operator has level 1 for TOOLS, one short of the level 2 that editing needs, and gets a
  // read-only path and a disabled Browse button. The engineer gets both enabled.
  for (const Case& c : {Case{u"OPERATOR", u"Op-pass1", false}, Case{u"ENGINEER", u"Eng-pass2", true}}) {
    LogIn(c.user, c.password);
    bool readOnly = !c.editable, browseEnabled = c.editable, seen = false;
    EXPECT_TRUE(OpenTool([&](QDialog* dialog) {
      seen = true;
      readOnly = dialog->findChild<QLineEdit*>("path")->isReadOnly();
      browseEnabled = dialog->findChild<QPushButton*>("browse")->isEnabled();
      Press(dialog, QDialogButtonBox::Ok);
    }));
    // The two flags start out with their expected values, so the comparisons below mean something
    // only if the dialog was really seen.
    ASSERT_TRUE(seen);
    EXPECT_EQ(readOnly, !c.editable) << CString(c.user).ToUtf8();
    EXPECT_EQ(browseEnabled, c.editable) << CString(c.user).ToUtf8();
    const COleVariant pipeline = ToolValue(u"Pipeline");
    EXPECT_EQ(pipeline.vt, VT_I2);
    EXPECT_EQ(pipeline.iVal, -1) << "the revision object answers a text";
  }
}

// A list communication object whose evaluation gives a fixed status and value, or fails.
class FixedEvaluation : public CDispatchObject {
 public:
  FixedEvaluation(LONG status, const COleVariant& value, bool fails) {
    // Status and value are captured by copy because the method is called after the constructor has
    // returned. They go out through arguments 1 and 2; a failing evaluation throws before either
    // is written.
    AddMethod(1, u"Evaluate", [=](CDispArgs& a, COleVariant&) {
      if (fails) AfxThrowOleException(E_FAIL);
      a.SetLong(1, status);
      a.SetVariant(2, value);
    });
  }
};

TEST_F(CorvaneAppColorToolTest, PipelineIsOnExactlyWhenTheRevisionObjectAnswersAText) {
  LogIn();
  struct Case {
    LONG status;
    COleVariant value;
    bool fails;
    short pipeline;
    const char* what;
  };
  // Only the type of the value decides. A text gives -1 even with status 1, while the number 3, an
  // empty value and a failed evaluation all give 0.
  const Case cases[] = {
      {0, COleVariant(u"rev 3"), false, -1, "a text"},
      {1, COleVariant(u"rev 3"), false, -1, "a text with a status that is not 0"},
      {0, COleVariant(3L), false, 0, "a number"},
      {0, COleVariant(), false, 0, "nothing"},
      {0, COleVariant(), true, 0, "a failed evaluation"},
  };
  IDispatch* listComm = app->m_listComm;
  for (const Case& c : cases) {
    auto* fixed = new FixedEvaluation(c.status, c.value, c.fails);
    app->m_listComm = fixed;
    // The exchanged pointer has to be published before the tool opens, or the evaluation could
    // still go to the earlier object.
    app->PublishOutsideObjects();
    EXPECT_TRUE(OpenTool([](QDialog* dialog) { Press(dialog, QDialogButtonBox::Ok); })) << c.what;
    app->m_listComm = listComm;
    app->PublishOutsideObjects();
    fixed->Release();
    const COleVariant pipeline = ToolValue(u"Pipeline");
    EXPECT_EQ(pipeline.vt, VT_I2) << c.what;
    EXPECT_EQ(pipeline.iVal, c.pipeline) << c.what;
  }
}

TEST_F(CorvaneAppColorToolTest, OpeningNeedsALoginAndTheTool) {
  EXPECT_FALSE(app->OpenColorSettingTool(u"StatusTab", 1));
  EXPECT_THAT(BoxTexts(), ElementsAre("Not connected to TORMAN application."));
  LogIn();
  // The application's reference is given up and the pointer cleared, so teardown does not release
  // it a second time. Unlike a missing login, a missing tool is refused without a message box.
  app->m_colorSettingTool->Release();
  app->m_colorSettingTool = nullptr;
  platform::ui::ClearShownMessageBoxes();
  EXPECT_FALSE(app->OpenColorSettingTool(u"StatusTab", 1));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CorvaneAppColorToolTest, DialogButtonsReachTheSinkAndBrowseUsesTheFileChooser) {
  // The engineer is needed here because Browse is disabled for the operator.
  LogIn(u"ENGINEER", u"Eng-pass2");
  AnswerChooser(TRUE, kNightClut);
  platform::SetTraceOn(true);
  testenv::StderrCapture capture;
  QString pathShown;
  EXPECT_FALSE(OpenTool([&](QDialog* dialog) {
    // The click runs the whole round trip before it returns: the tool fires its event, the sink
    // opens the chooser, the answer goes back and the tool shows it. That is why the path can be
    // read on the next line.
    dialog->findChild<QPushButton*>("browse")->click();
    pathShown = dialog->findChild<QLineEdit*>("path")->text();
    Press(dialog, QDialogButtonBox::Cancel);
  })) << "the dialog was cancelled";
  EXPECT_TRUE(OpenTool([&](QDialog* dialog) { Press(dialog, QDialogButtonBox::Ok); }));
  const QString traced = capture.Text();
  platform::SetTraceOn(false);
  EXPECT_TRUE(traced.contains("CCorvaneSink::BrowsePressed(...)\n"));
  EXPECT_TRUE(traced.contains("CCorvaneSink::CancelPressed()\n"));
  EXPECT_TRUE(traced.contains("CCorvaneSink::OKPressed()\n"));

  EXPECT_EQ(pathShown, kNightClut.qstr()) << "the chosen path went back to the tool";
  // The table chosen by Browse stays in the tool although that dialog was closed with Cancel.
  EXPECT_EQ(ToolValue(u"ClutFile").ToString(), kNightClut);
  const auto requests = platform::ui::ShownFileChoosers();
  ASSERT_EQ(requests.size(), 1u);
  // The chooser starts from the tool's current table, split at the last backslash: the folder
  // without a closing backslash, and "TORMAN_colors.clut" as the file name.
  EXPECT_EQ(requests[0].folder, CString(u"C:\\kn\\prog\\graphicsEngine\\etc"));
  EXPECT_EQ(requests[0].fileName, CString(u"TORMAN_colors.clut"));
  EXPECT_EQ(requests[0].title, CString(u"Open"));
  EXPECT_EQ(requests[0].filter, CString(u"*.clut"));
  EXPECT_EQ(requests[0].owner, frame->GetSafeHwnd()) << "parent window 0 is the main window";
  EXPECT_EQ(requests[0].textColor, frame->textColor);
  EXPECT_EQ(requests[0].backColor, frame->backColor);
  EXPECT_FALSE(requests[0].save);
  EXPECT_TRUE(frame->openedDisplays.empty()) << "a browsed file is only chosen, not opened";
}

TEST_F(CorvaneAppColorToolTest, SinkAnswersBrowseByPositionAndKeepsTheResultWhenCancelled) {
  // The sink is a member of the application and is not owned through a reference here, so FALSE
  // keeps the driver from releasing it.
  COleDispatchDriver sink(static_cast<IDispatch*>(&app->m_automationSink), FALSE);
  struct Case {
    BOOL answer;
    LONG parent;
    short cancelled;
    const char* result;
    HWND owner;
  };
  // The event passes its parent window as a 32-bit number, so the handle is narrowed to LONG and
  // the sink has to find the window again from it.
  const LONG bar = static_cast<LONG>(platform::HandleValue(frame->Bar().GetSafeHwnd()));
  // A cancelled chooser reports -1, the automation value for true, and leaves "kept" in the
  // result; a choice reports 0 and replaces the text. Parent 0 falls back to the main window,
  // while the bar's handle makes the bar the owner.
  const Case cases[] = {
      {FALSE, 0, -1, "kept", frame->GetSafeHwnd()},
      {TRUE, 0, 0, "C:\\kn\\prog\\graphicsEngine\\etc\\night.clut", frame->GetSafeHwnd()},
      {TRUE, bar, 0, "C:\\kn\\prog\\graphicsEngine\\etc\\night.clut", frame->Bar().GetSafeHwnd()},
  };
  for (const Case& c : cases) {
    AnswerChooser(c.answer, kNightClut);
    platform::ui::ClearShownFileChoosers();
    VARIANT result;
    // The result goes in and out, so it has to hold a valid string before the call. Whatever
    // string it holds afterwards belongs to the caller and is freed by VariantClear below.
    result.vt = VT_BSTR;
    result.bstrVal = SysAllocString(u"kept");
    // 5 is neither 0 nor -1, so each comparison shows that the sink wrote its answer.
    short cancelled = 5;
    sink.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr,
                      VTS_I4 VTS_I2 VTS_BSTR VTS_BSTR VTS_BSTR VTS_PVARIANT VTS_PBOOL, c.parent, short(0), u"Open",
                      u"*.clut", u"C:\\kn\\prog\\graphicsEngine\\etc\\day.clut", &result, &cancelled);
    EXPECT_EQ(cancelled, c.cancelled) << c.answer;
    EXPECT_EQ(COleVariant(result).ToString(), CString(c.result)) << c.answer;
    VariantClear(&result);
    ASSERT_EQ(platform::ui::ShownFileChoosers().size(), 1u);
    EXPECT_EQ(platform::ui::ShownFileChoosers()[0].owner, c.owner);
    EXPECT_EQ(platform::ui::ShownFileChoosers()[0].fileName, CString(u"day.clut"));
  }
  // OK and Cancel leave everything as it was.
  sink.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  sink.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
  EXPECT_TRUE(frame->openedDisplays.empty());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CorvaneAppColorToolTest, BrowsingAFileNameStartsInThePictureFolderAndOpensTheChoice) {
  LogIn();
  AnswerChooser(TRUE, u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v");
  // A bare name carries no folder, so the chooser has to start in the application's picture folder
  // and still propose "station.v".
  CString path(u"station.v");
  ASSERT_TRUE(app->BrowseForFile(path, 0, FALSE, u"Open File", u"Displays (*.v)|*.v|", nullptr));
  EXPECT_EQ(path, CString(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v"));
  const auto request = platform::ui::ShownFileChoosers().back();
  EXPECT_EQ(request.folder, CString(u"C:\\kn\\apl\\DEMO\\PICT"));
  EXPECT_EQ(request.fileName, CString(u"station.v"));
  EXPECT_THAT(frame->openedDisplays, ElementsAre("C:\\kn\\apl\\DEMO\\PICT\\bay1.v"));
  EXPECT_THAT(frame->pictureFolderOnlyAsked, ElementsAre(TRUE)) << "a display to open comes from the picture folder";

  AnswerChooser(TRUE, u"C:\\kn\\apl\\DEMO\\PICT\\export.csv");
  path = u"C:\\kn\\temp\\list.csv";
  // An export comes with a full path and asks for a name to save under. The choice may lie outside
  // the picture folder, and it is not opened, so the number of opened displays stays at 1.
  ASSERT_TRUE(app->BrowseForFile(path, 4, TRUE, u"Export", u"", nullptr));
  EXPECT_TRUE(platform::ui::ShownFileChoosers().back().save) << "export asks for a name to save under";
  EXPECT_FALSE(frame->pictureFolderOnlyAsked.back());
  EXPECT_EQ(frame->openedDisplays.size(), 1u);

  // Without a main window the request fails before any chooser is shown. The pointer is put back
  // at the end so that teardown finds the frame and application connected as before.
  app->m_pMainWnd = nullptr;
  platform::ui::ClearShownFileChoosers();
  EXPECT_FALSE(app->BrowseForFile(path, 0, FALSE, u"Open File", u"", nullptr)) << "no main frame";
  EXPECT_TRUE(platform::ui::ShownFileChoosers().empty());
  app->m_pMainWnd = frame.get();
}

TEST_F(CorvaneAppColorToolTest, ColourTableIsReadAgainThroughAnEmptyName) {
  RecordingDisplayControl* control = CreateRecordingDisplay();
  ASSERT_NE(control, nullptr);
  // Both tables have to exist on disk, because a missing file is not handed to the control.
  TouchFile(kDefaultClut);
  TouchFile(kNightClut);

  app->ReloadTheTormanClutFile(kNightClut, TRUE);
  // Clearing the name first makes the second write a change even when the control already holds
  // that table. TRUE adds the Refresh at the end; the calls with FALSE below do without it.
  EXPECT_EQ(control->calls, (QStringList{"ClutFile=", "ClutFile=" + kNightClut.qstr(), "Refresh"}));

  control->calls.clear();
  app->ReloadTheTormanClutFile(u"C:\\kn\\prog\\graphicsEngine\\etc\\missing.clut", TRUE);
  EXPECT_EQ(control->calls, QStringList{"Refresh"}) << "a missing file is only redrawn";

  control->calls.clear();
  app->ReloadTheTormanClutFile(CString(), FALSE);
  EXPECT_EQ(control->calls, (QStringList{"ClutFile=", "ClutFile=" + kDefaultClut.qstr()}))
      << "nobody logged in: the display engine's default";

  LogIn();
  // With a login and no name given, the tool's own table takes the place of the engine default, so
  // it is set to a file other than the default to tell them apart.
  SetToolValue(u"ClutFile", COleVariant(kNightClut));
  control->calls.clear();
  app->ReloadTheTormanClutFile(CString(), FALSE);
  EXPECT_EQ(control->calls, (QStringList{"ClutFile=", "ClutFile=" + kNightClut.qstr()})) << "the tool's table";
}

TEST_F(CorvaneAppColorToolTest, ChangedSchemeIsTheToolsTableAgainstTheControls) {
  RecordingDisplayControl* control = CreateRecordingDisplay();
  ASSERT_NE(control, nullptr);
  // The default table's path in other letter case, set directly in the field so that no write is
  // recorded.
  control->clutFile = u"c:\\KN\\prog\\graphicsengine\\etc\\torman_colors.CLUT";
  EXPECT_FALSE(app->CheckCSChanged()) << "nobody logged in";
  LogIn();
  EXPECT_FALSE(app->CheckCSChanged()) << "the same file in other letter case";
  control->clutFile = kNightClut;
  EXPECT_TRUE(app->CheckCSChanged());
}

TEST_F(CorvaneAppColorToolTest, DisplayControlUpdateIsWrittenOnlyWhenItDiffers) {
  RecordingDisplayControl* control = CreateRecordingDisplay();
  ASSERT_NE(control, nullptr);
  app->SetDVPlayerAutoUpdate(TRUE);
  EXPECT_TRUE(control->calls.isEmpty());
  control->autoUpdate = false;
  app->ApplyDVPlayerSettings(CDVPlayerSettings());
  // `contains` is used because applying the settings may write other members too; what counts is
  // that the differing value was corrected.
  EXPECT_TRUE(control->calls.contains("AutoUpdate=1"));
}

TEST_F(CorvaneAppColorToolTest, ColourValuesAndIndexes) {
  COLORREF colour = 7;
  EXPECT_TRUE(app->GetColorIndexValue(2, colour));
  EXPECT_EQ(colour, 0x0000FFu);
  // A COLORREF holds red in its lowest byte, so 0x0000FF is pure red.
  app->SendCSTColorValues(1);
  EXPECT_EQ(app->m_bSetSkipCSToolColorsChangedMsg, 0) << "nobody logged in: nothing is sent";
  LogIn();
  app->SendCSTColorValues(1);
  EXPECT_EQ(app->m_bSetSkipCSToolColorsChangedMsg, 1);
  EXPECT_EQ(ToolValue(u"SendCount").ToLong(), 1);

  app->m_colorSettingTool->Release();
  app->m_colorSettingTool = nullptr;
  colour = 7;
  EXPECT_FALSE(app->GetColorIndexValue(2, colour));
  // The failing call resets the colour to 0 and does not leave the caller's 7 standing.
  EXPECT_EQ(colour, 0u);
}

}  // namespace
