// Editing custom commands against the real frame and application with the simulated base system, a user
// who may configure commands and authorize logged in to DEMO (application 1): what the base system gives
// the dialogs (alarm indicator numbers, the logged-in application, the tool folders), that an unchanged
// alarm indicator keeps the tool's own authorization, which script files reach the base system for
// shadowing, how Edit File opens a script, and how a picked argument file reaches the started program.

#include "../frame/StartupFixture.h"

#include "UserInput.h"

#include "commandbar/ActBarHelper.h"
#include "controls/ActBarTool.h"
#include "custom_commands/CustCmdEditor.h"
#include "custom_commands/dialogs/CmdSelectCmdLine.h"
#include "custom_commands/dialogs/CmdSelectKEPLFile.h"
#include "custom_commands/dialogs/CmdSetAlarmIndicator.h"
#include "layout/AuthGroupHandle.h"
#include "platform/shell/Shell.h"
#include "platform/ui/ListBox.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>

using frametest::StartupTest;
using testing::ElementsAre;

namespace {

const QString kRemovedForChange = "Authorization level definitions removed due to changes in current item.";

// Makes the folder first, because QFile creates a file but not the directories above it. Without
// the Text flag the line ends are written as given, which the shell scripts below rely on.
void WriteFile(const CString& path, const QByteArray& text) {
  const QString native = platform::fs::ToNative(path);
  QDir().mkpath(QFileInfo(native).path());
  QFile file(native);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

class CommandEditingAppTest : public StartupTest {
 protected:
  // Adds the user that SetUp logs in as, so the section must be in users.cfg before that login.
  // The levels give AUTHOR the right to configure commands and to authorize.
  void ExtendInstallation() override {
    QFile file(installation + "/users.cfg");
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(bstest::UserSection("AUTHOR", "Auth-pass1",
                                   "roles = ENGINEER\nlevels.DEMO = GENERAL:5, TOOLS:2, SKY_CONFIG_COMMANDS:2, "
                                   "SKY_AUTHORIZE:2, SKY_TOOLBAR_CUSTOMIZE:1")
                   .toUtf8());
  }
  void SetUp() override {
    StartupTest::SetUp();
    // The user's settings folder is made before the login.
    QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\par\\AUTHOR"));
    int checked = 0, available = 0;
    ASSERT_EQ(frame->CommonPartForStartup(checked, available), 1);
    int connected = -1;
    ASSERT_EQ(S_OK, handler->LoginToSystem(u"DEMO", u"AUTHOR", u"Auth-pass1", u"", &connected, FALSE, FALSE, TRUE,
                                           CLoginHandler::kUserLogin))
        << (BoxTexts().empty() ? std::string() : BoxTexts().front().ToUtf8());
    // Drops the boxes of startup and login, so that BoxTexts() in a test holds only what the test
    // itself caused.
    platform::ui::ClearShownMessageBoxes();
    // Stands in for the modal run of each command dialog. The answer is looked up at the time of
    // the call, so a test can replace it between two edits; with none set the dialog counts as
    // cancelled and nothing blocks.
    frame->m_runCustCmdDialog = [this](CFontModifierDialog& dialog) { return answer ? answer(dialog) : IDCANCEL; };
  }
  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  // A user tool with the text in the first band, chosen as the tool the popup was opened on.
  CBarTool* Tool(const CString& text, LONG id) {
    CBarTool* made = CBarTool::Create(id, CString::Formatted(u"mCustomItem_%ld", static_cast<long>(id)));
    made->Set(barctl::kToolText, COleVariant(text));
    // The tool that Append returns is the one used from here on; the reference from Create is
    // given up right after.
    CBarTool* tool = Bar()->Bands()->Items().front()->Tools()->Append(made);
    made->Release();
    LONG index = -1001;
    EXPECT_TRUE(frame->GetToolRunningIndex(tool, index, frame->GetActBarPtr()));
    // The edit handlers take no tool as an argument. They work on the running index stored here,
    // so a second call of Tool() moves the choice to the newer tool.
    frame->m_settingCustInfo.iCustToolId = static_cast<int>(index);
    return tool;
  }
  // The command part of the tool text, between "CMD:" and the next ";". "CMD:*PROG3_a.kepl;" gives
  // "*PROG3_a.kepl".
  static CString Command(CBarTool* tool) {
    return CActBarHelper::GetTextStrValue(tool->Get(barctl::kToolText).ToString(), u"CMD:", u";");
  }
  // The rows of a list box in display order, empty when the control does not exist. The cast is
  // unchecked, so id must name a list box.
  static std::vector<CString> Rows(CWnd& dialog, int id) {
    auto* list = static_cast<CListBox*>(dialog.GetDlgItem(id));
    std::vector<CString> rows;
    for (int i = 0; list && i < list->GetCount(); ++i) {
      CString row;
      list->GetText(i, row);
      rows.push_back(row);
    }
    return rows;
  }
  // The script files handed over for shadowing.
  QStringList Shadowed() const { return CallLog(app->m_communication).filter("ShadowFile(").filter(".kepl)"); }

  // Called with the dialog before it has a window. A test either calls Create and works the
  // controls, or sets only the output member, and then returns what DoModal would have returned.
  // The dynamic_cast in each answer cancels when the frame opened another kind of dialog.
  std::function<INT_PTR(CFontModifierDialog&)> answer;
};

// Edits the same tool twice. The stored text holds the placeholder [APPNR] while the dialog shows
// the application number 1, so the two must be matched before deciding whether the item changed.
// Only a real change, from indicator 10 to 2, may cost the tool its authorization.
TEST_F(CommandEditingAppTest, AnAlarmIndicatorIsShownWithTheApplicationAndKeptWithItsAuthorizationWhenUnchanged) {
  CBarTool* tool = Tool(u"CMD:*PROG5_\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\10;", 45200);
  CActBarTool driver(tool);
  // The driver was handed the bare pointer, so it gets a reference of its own and the bar keeps
  // the tool.
  tool->AddRef();
  // Category 2 is the one for user tools; the id 45200 lies in their range, 45000 to 46999. The
  // lookup below must use the same category.
  ASSERT_TRUE(frame->GetAuthGroupHandle().SetAppSpecificMenuItemAccess(&driver, u"TOOLS", u"1", 2));
  const auto defined = [&] {
    CString group, level;
    return frame->GetAuthGroupHandle().GetAppSpecificMenuItemAccess(45200, tool->Name(), group, level, 2) != FALSE;
  };

  // OK on the item as it is.
  std::vector<CString> free;
  CString chosen;
  answer = [&](CFontModifierDialog& opened) -> INT_PTR {
    auto* dialog = dynamic_cast<CCmdSetAlarmIndicator*>(&opened);
    // Create builds the controls without a modal loop, so they can be read and worked right here.
    if (!dialog || !dialog->Create(CCmdSetAlarmIndicator::IDD, nullptr)) return IDCANCEL;
    free = Rows(*dialog, 1049);
    dialog->GetDlgItemText(1023, chosen);
    // Sends what a click on OK sends, so the dialog's own handler fills its output before the
    // frame reads it.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return IDOK;
  };
  frame->CustCmdEdit(0, 0);
  EXPECT_EQ(chosen, CString(u"\\\\APL\\1\\P\\B_ALARMINDS\\10")) << "with the logged-in application";
  EXPECT_THAT(free, ElementsAre(CString(u"\\\\APL\\1\\P\\B_ALARMINDS\\2"))) << "the base system's indicators";
  // The text goes back with [APPNR] and not with the 1 that was shown, so the command stays tied
  // to whichever application is logged in.
  EXPECT_EQ(Command(tool), CString(u"*PROG5_\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\10"));
  EXPECT_TRUE(defined()) << "the same item keeps the authorization";
  EXPECT_TRUE(BoxTexts().empty());

  // Another indicator is a change.
  answer = [&](CFontModifierDialog& opened) -> INT_PTR {
    auto* dialog = dynamic_cast<CCmdSetAlarmIndicator*>(&opened);
    if (!dialog) return IDCANCEL;
    // No window is made this time: the frame reads only the output member after IDOK.
    dialog->m_itemOut = u"\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\2";
    return IDOK;
  };
  frame->CustCmdEdit(0, 0);
  EXPECT_EQ(Command(tool), CString(u"*PROG5_\\\\APL\\[APPNR]\\P\\B_ALARMINDS\\2"));
  EXPECT_FALSE(defined());
  EXPECT_EQ(BoxTexts(), std::vector<CString>({CString(kRemovedForChange)}));
}

// Picks one script outside the application's folders and one inside. Both become the tool's
// command, but only the one under DEMO's PICT folder may be handed over for shadowing.
TEST_F(CommandEditingAppTest, AScriptFileReachesTheBaseSystemOnlyFromTheApplicationsFolders) {
  WriteFile(u"C:\\kn\\apl\\DEMO\\PICT\\cmd_run.kepl", "#return 1\n");
  WriteFile(u"C:\\kn\\temp\\other.kepl", "#return 2\n");
  CBarTool* tool = Tool(u"", 45201);
  for (const char16_t* file : {u"C:\\kn\\temp\\other.kepl", u"C:\\kn\\apl\\DEMO\\PICT\\cmd_run.kepl"}) {
    answer = [file](CFontModifierDialog& opened) -> INT_PTR {
      auto* dialog = dynamic_cast<CCmdSelectKEPLFile*>(&opened);
      if (!dialog) return IDCANCEL;
      dialog->m_fileOut = file;
      return IDOK;
    };
    frame->CustCmdManage(kCustCmdRunKepl, 0);
    EXPECT_EQ(Command(tool), u"*PROG3_" + CString(file));
  }
  // The whole list is compared, so the file from the temp folder must be missing and the other
  // must appear exactly once.
  EXPECT_EQ(Shadowed(), QStringList({"ShadowFile(C:\\kn\\apl\\DEMO\\PICT\\cmd_run.kepl)"}));
}

// Edit File without an editor setting, through the real frame's program start: a script file goes to the
// desktop's opener as a document; one with the execute bit is refused, not run.
TEST_F(CommandEditingAppTest, EditFileOpensAScriptAsADocumentAndNeverRunsIt) {
  // Two traces tell the outcomes apart: the opener adds each path it receives to the log, and the
  // file "ran" appears only if the script itself was executed.
  const QString log = platform::fs::ToNative(u"C:\\kn\\temp\\opened.log");
  const QString ran = platform::fs::ToNative(u"C:\\kn\\temp\\ran");
  const auto executable = [](const CString& path) {
    QFile::setPermissions(platform::fs::ToNative(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  WriteFile(u"C:\\kn\\temp\\opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toUtf8() + "'\n");
  executable(u"C:\\kn\\temp\\opener.sh");
  // Replaces the desktop's opener for the whole process, so it has to be reset at the end of the
  // test.
  platform::shell::SetDesktopOpener(platform::fs::ToNative(u"C:\\kn\\temp\\opener.sh"));
  const CString document = u"C:\\kn\\apl\\DEMO\\PICT\\cmd_doc.kepl";
  const CString program = u"C:\\kn\\apl\\DEMO\\PICT\\cmd_prog.kepl";
  WriteFile(document, "#return 1\n");
  WriteFile(program, "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\n");
  // The execute bit is the difference that matters here: the other script is written without it.
  executable(program);
  Tool(u"", 45202);
  for (const CString& file : {program, document}) {
    answer = [file](CFontModifierDialog& opened) -> INT_PTR {
      auto* dialog = dynamic_cast<CCmdSelectKEPLFile*>(&opened);
      if (!dialog || !dialog->Create(CCmdSelectKEPLFile::IDD, nullptr)) return IDCANCEL;
      dialog->SetDlgItemText(1045, file);
      qobject_cast<QAbstractButton*>(dialog->GetDlgItem(3)->GetWidget())->click();  // Edit File
      // Edit File has already done its work by now. Cancelling leaves the tool's command as it
      // was.
      return IDCANCEL;
    };
    frame->CustCmdManage(kCustCmdRunKepl, 0);
  }
  // A single box is expected, for the file with the execute bit; the plain document opens without
  // a message.
  EXPECT_EQ(BoxTexts(), std::vector<CString>({program + u". The file was not opened: it can be run as a program, "
                                                        u"and a script file is opened here only as a document."}));
  QElapsedTimer clock;
  clock.start();
  QStringList opened;
  // The opener is a process of its own, so its log turns up some time after the click. Until then
  // the file cannot be opened and the list stays empty; after 10 seconds the wait ends and the
  // comparison below fails.
  while (opened.isEmpty() && clock.elapsed() < 10000) {
    QFile file(log);
    if (file.open(QIODevice::ReadOnly)) opened = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_EQ(opened, QStringList({platform::fs::ToNative(document)}));
  EXPECT_FALSE(QFile::exists(ran));
  platform::shell::SetDesktopOpener(QString());
}

// A file picked for the arguments in the real chooser, its path with a blank: the command it makes starts
// the program (one that notes its arguments, one a line) with that path as one argument.
TEST_F(CommandEditingAppTest, APickedArgumentFileWithABlankReachesTheProgramAsOneArgument) {
  const QString out = platform::fs::ToNative(u"C:\\kn\\temp\\args.out");
  const CString recorder = u"C:\\kn\\temp\\recorder.sh";
  // Writes to a temporary name and renames it when done. The wait below looks only for the file's
  // existence, so it must not appear half written.
  WriteFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.toUtf8() + ".tmp'\nmv '" +
                          out.toUtf8() + ".tmp' '" + out.toUtf8() + "'\n");
  QFile::setPermissions(platform::fs::ToNative(recorder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteFile(u"C:\\kn\\apl\\DEMO\\My Docs\\readme.txt", "notes\n");
  // The picture folder must exist, because the name typed into the chooser is relative to it.
  QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\PICT"));
  CBarTool* tool = Tool(u"", 45203);
  answer = [&recorder](CFontModifierDialog& opened) -> INT_PTR {
    auto* dialog = dynamic_cast<CCmdSelectCmdLine*>(&opened);
    if (!dialog || !dialog->Create(CCmdSelectCmdLine::IDD, nullptr)) return IDCANCEL;
    testenv::TypeText(dialog->GetDlgItem(1044)->GetWidget(), recorder.qstr());
    // The chooser opens in the picture folder.
    testenv::OnChooser([](QFileDialog* chooser) {
      // From C:\kn\apl\DEMO\PICT this leads to C:\kn\apl\DEMO\My Docs\readme.txt, the file with
      // the blank in its path.
      testenv::TypeName(chooser, "../My Docs/readme.txt");
      testenv::PressEnter(chooser);
    });
    // The click opens the chooser, so the handler for it has to be registered before.
    qobject_cast<QAbstractButton*>(dialog->GetDlgItem(1037)->GetWidget())->click();  // Select File
    qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK)->GetWidget())->click();
    return IDOK;
  };
  // Only builds and stores the command; the program is started by the call that follows, from the
  // tool's text.
  frame->CustCmdManage(kCustCmdRunProgram, 0);
  EXPECT_EQ(frame->ExecuteCustToolTextCmd(tool->Get(barctl::kToolText).ToString(), -1, CString(), u"GENERAL", u"0",
                                          CString()),
            1);
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(out) && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << Command(tool).ToUtf8();
  // The recorder writes one line for each argument. Split at the blank, the path would give two
  // lines, the first ending in "My". The program gets the path in its Windows form, not the native
  // one.
  EXPECT_EQ(QString::fromUtf8(file.readAll()), "C:\\kn\\apl\\DEMO\\My Docs\\readme.txt\n") << Command(tool).ToUtf8();
  EXPECT_TRUE(BoxTexts().empty());
}

// The folders come from the base system the fixture logged in to, and no dialog is needed to ask
// for them. ElementsAre checks number and order, so a missing, additional or misplaced folder
// fails.
TEST_F(CommandEditingAppTest, TheVisualToolFoldersAreTheBaseSystemsInItsOrder) {
  EXPECT_THAT(
      CCustCmdEditor::QueryToolFolders(),
      ElementsAre(CString(u"C:\\kn\\tools\\bbone"), CString(u"C:\\kn\\tools\\extra"), CString(u"C:\\kn\\tools\\sys")));
}

}  // namespace
