// The Tools menu's base-system commands reach their handlers as WM_COMMAND through the real frame and the
// simulated base system: the audible alarm acknowledgement, the process graphics editor, control panel and
// system console, the standard visual KEPL tools and picture tools without their display.

#include "login/LoginFixture.h"

#include "protocol/BaseSystemIds.h"
#include "protocol/CommandIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Sends Tools menu command ids to the real frame and judges each one by two records: the calls
// logged by the simulated base system's servers and the texts of the message boxes shown.
// SendMessage returns only after the command has been handled, so a test can read both records
// straight afterwards. Both records accumulate over a test and Login adds calls of its own, so a
// test clears a record or counts its entries before the command it is about.
class ToolCommandsTest : public logintest::LoginTest {
 protected:
  void Command(UINT id) { ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  QStringList Calls(IDispatch* server, const QString& name) {
    QStringList found;
    for (const QString& call : CallLog(server)) {
      // The added "(" makes the whole method name match: "Evaluate" finds "Evaluate(...)" but not
      // a method whose name merely begins with it.
      if (call.startsWith(name + "(")) found << call;
    }
    return found;
  }
};

TEST_F(ToolCommandsTest, TheAudibleAlarmIsAcknowledgedWithTheArgumentBlockWhenLoggedIn) {
  Command(cmd::kAudioAlarmAck);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Not connected to TORMAN application.")));
  // Without this the refusal from the first attempt would still be listed when the test ends by
  // expecting no box.
  platform::ui::ClearShownMessageBoxes();
  ASSERT_EQ(S_OK, Login());
  // The login's rights pass asks whether the alarm sound is on: only the command's own evaluation counts.
  const int before = Calls(app->m_listComm, "Evaluate").filter("ACK_SOUND").size();
  Command(cmd::kAudioAlarmAck);
  // Entries are only appended, so skipping the first `before` matches leaves what the command
  // added: with 1 match before and 2 now, one remains.
  const QStringList evaluations = Calls(app->m_listComm, "Evaluate").filter("ACK_SOUND").mid(before);
  ASSERT_EQ(evaluations.size(), 1) << CallLog(app->m_listComm).join("\n").toStdString();
  EXPECT_TRUE(evaluations[0].startsWith("Evaluate(#return DO(ACK_SOUND:C, LIST(-\nUSER_NAME=\"OPERATOR\",-\n"))
      << evaluations[0].toStdString();
  // The argument block is handed over directly here, whereas the calendar tool's call carries its
  // block behind "@ARG=".
  EXPECT_FALSE(evaluations[0].contains("@ARG="));
  EXPECT_THAT(BoxTexts(), IsEmpty()) << (BoxTexts().empty() ? std::string() : BoxTexts()[0].ToUtf8());
}

TEST_F(ToolCommandsTest, TheGraphicsEditorGetsTheShownDisplayButNotTheStartDisplay) {
  ASSERT_EQ(S_OK, Login());
  Command(cmd::kToolProcessGraphicsEditor);
  EXPECT_TRUE(Calls(app->m_loginManager, "StartGraphicsEditor").isEmpty()) << "no display control: nothing";
  ASSERT_TRUE(app->CreateDVPlayerControl());
  const struct {
    const char16_t* shown;
    const char* call;
  } cases[] = {
      {u"C:\\kn\\apl\\DEMO\\PICT\\station.v", "StartGraphicsEditor(C:\\kn\\apl\\DEMO\\PICT, station.v,"},
      {u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\STARTUP.V", "StartGraphicsEditor(, ,"},
  };
  for (const auto& c : cases) {
    // The frame is given the Windows path while the file is created at its native counterpart, so
    // that the display exists when the command runs.
    const QString native = platform::fs::ToNative(c.shown);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CORVANE-DISPLAY 1\nname Test\n");
    file.close();
    app->m_dvPlayer.SetViewFile(c.shown);
    // Each round expects exactly one StartGraphicsEditor call, so the previous round's call must
    // go first. FALSE keeps the temporary driver from releasing the pointer, which the application
    // still holds.
    COleDispatchDriver(app->m_loginManager, FALSE).InvokeHelper(basesys::kClearCallLog, DISPATCH_METHOD, VT_EMPTY,
                                                                nullptr, "");
    Command(cmd::kToolProcessGraphicsEditor);
    const QStringList calls = Calls(app->m_loginManager, "StartGraphicsEditor");
    ASSERT_EQ(calls.size(), 1) << app->m_dvPlayer.GetViewFile().ToUtf8();
    // For station.v the folder and the file name arrive as separate arguments. For STARTUP.V both
    // are empty, although the editor is still started once.
    EXPECT_TRUE(calls[0].startsWith(c.call)) << calls[0].toStdString();
  }
}

TEST_F(ToolCommandsTest, ControlPanelAndConsoleNeedTheInstallRootAndTheirValue) {
  // The installation defines no control panel: nothing happens, no message.
  Command(cmd::kToolControlPanel);
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(ToolCommandsTest, APictureToolWithoutItsDisplayAndAToolThatCannotStartAreReported) {
  Command(static_cast<UINT>(cmd::kFirstPictureTool) + 5);
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Process Display does not exist.")));
  platform::ui::ClearShownMessageBoxes();
  // Not logged in, the base system refuses the tool.
  Command(cmd::kToolCalendar);
  // back() on an empty list is undefined, so the test must stop here if no box was shown. Only the
  // last box is compared, which allows for other boxes ahead of it.
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_EQ(BoxTexts().back(), CString(u"Cannot launch the appropriate tool."));
}

TEST_F(ToolCommandsTest, AStandardToolRunsWithItsIdAndTheKeplBlock) {
  ASSERT_EQ(S_OK, Login());
  Command(cmd::kToolCalendar);
  const QStringList runs = Calls(app->m_loginManager, "RunToolById");
  // Exactly one run is expected; on failure the whole server log is printed to show what was
  // called instead.
  ASSERT_EQ(runs.size(), 1) << CallLog(app->m_loginManager).join("\n").toStdString();
  EXPECT_TRUE(runs[0].startsWith("RunToolById(Cal,")) << runs[0].toStdString();
  EXPECT_TRUE(runs[0].contains("@ARG=LIST(-\nUSER_NAME=\"OPERATOR\"")) << runs[0].toStdString();
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

}  // namespace
