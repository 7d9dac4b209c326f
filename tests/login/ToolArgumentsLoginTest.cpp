// The frame's argument list with the real login: the values it takes from the logged-in session, the
// logged-out form, the folder rule of "BackslashPathArgs" and the script tools' block the application
// uses.

#include "LoginFixture.h"

#include "platform/shell/CommandLine.h"

#include <gmock/gmock.h>

namespace {

using logintest::LoginTest;

std::vector<CString> Args(testenv::TestMainFrame& frame, const RECT& rect = RECT{0, 0, 0, 0}) {
  return frame.GetArgsForMenusVec(CString(), u"OPC.item", u"ext", u"obj", u"TOOLS", u"2", u"3", u"t27",
                                  u"t\"26", rect, u"raw", TRUE);
}

TEST_F(LoginTest, LoggedOutOnlyTheInstallationDriveIsKnown) {
  const std::vector<CString> args = Args(*frame);
  ASSERT_EQ(args.size(), 42u);
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13}) EXPECT_EQ(args[i], CString(u"\"\"")) << i;
  EXPECT_NE(args[10], CString(u"\"\""));
  EXPECT_EQ(args[15], CString::Formatted(u"\"%u\"", platform::HandleValue(frame->GetSafeHwnd())));
  EXPECT_EQ(args[19], CString(u"\"ext\""));
  EXPECT_EQ(args[20], CString(u"\"OPC.item\""));
  EXPECT_EQ(args[25], CString(u"\"\"")) << "an empty rectangle";
  EXPECT_EQ(args[26], CString(u"\"t26\""));
  EXPECT_EQ(args[30], CString(u"raw"));
  EXPECT_EQ(args[41], CString::Formatted(u"\"%ld\"", static_cast<long>(CCorvaneApp::GetInstanceId())));
  // Without the extended arguments the list ends after the OPC item id.
  EXPECT_EQ(frame->GetArgsForMenusVec(CString(), CString(), CString(), CString(), CString(), CString(), CString(),
                                      CString(), CString(), RECT{}, CString(), FALSE)
                .size(),
            21u);
}

TEST_F(LoginTest, LoggedInTheSessionFillsTheListAndFoldersFollowTheBackslashSetting) {
  ASSERT_EQ(S_OK, Login());
  std::vector<CString> args = Args(*frame, RECT{10, 20, 110, 220});
  ASSERT_EQ(args.size(), 42u);
  EXPECT_EQ(args[0], CString(u"\"OPERATOR\""));
  EXPECT_EQ(args[8], CString(u"\"DEMO\""));
  EXPECT_EQ(args[9], CString(u"\"1\""));
  EXPECT_EQ(args[25], CString(u"\"20,10,220,110\"")) << "top, left, bottom, right";
  // The user's folder ends in a backslash: one stays with the setting on, none with it off.
  EXPECT_EQ(args[7].Right(3), CString(u"R\\\"")) << args[7].ToUtf8();
  frame->m_iBackslashPathArgs = 0;
  args = Args(*frame);
  EXPECT_EQ(args[7].Right(2), CString(u"R\"")) << args[7].ToUtf8();
  // The started program gets the folder with its backslash as one argument.
  frame->m_iBackslashPathArgs = 1;
  const std::vector<CString> split = platform::shell::SplitArguments(frame->GetArgsForMenus());
  ASSERT_EQ(split.size(), 42u);
  EXPECT_EQ(split[7].Right(2), CString(u"R\\"));
  EXPECT_EQ(split[0], CString(u"OPERATOR"));
  // The script tools' block of the application.
  const CString block = frame->GetCurrentArgsListForKEPL();
  EXPECT_EQ(block.Find(u"@ARG=LIST(-\nUSER_NAME=\"OPERATOR\",-\n"), 0) << block.ToUtf8();
  EXPECT_NE(block.Find(u"KELV_APP_NAME=\"DEMO\",-\nKELV_APP_NUM=1,-\n"), -1) << block.ToUtf8();
}

}  // namespace
