// Session queries, the password policy text, the password change and the web-interface settings that the
// messaging session starts with.

#include "LoginFixture.h"

#include "platform/registry/Registry.h"
#include "substitutes/basesystem/VariantArrays.h"
#include "WsTestServer.h"

#include <gmock/gmock.h>

namespace {

using logintest::LoginTest;
using testing::ElementsAre;
using testing::IsEmpty;

// Runs the login handler and the application object against the simulated base system. A test gets
// a scripted server from Script(), gives it answers for single members, calls the handler or the
// application and checks the result code, the output arguments and the message boxes. Members
// without a scripted answer still behave as the simulation does. The table tests share one fixture
// for all their rows, so boxes, queued passwords and scripted answers are set anew for each row.
// The last test writes registry values before it logs in, because the login starts the messaging
// session with them.
constexpr const char16_t* kWebKey = u"SOFTWARE\\Norvik\\Products\\Kelvane Pro\\Ostrel";

// Expected both for an IU value of 1 and when the policy has no IU item at all. The rule lines
// follow directly after its closing blank line.
const CString kHeader =
    u"Your password must be according to password policy defined by system manager. You must change your "
    u"password now according to following requirements.\n\nIf the user name is at least three characters long, "
    u"the password may not contain the entire user name. The check is not case sensitive.\n\n";

// The assertion leaves only this helper, not the calling test, when the key cannot be created.
void WriteWebValue(const char16_t* name, const CString& value) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, kWebKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                          nullptr));
  const CString text = value;
  RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCTSTR>(text)),
                static_cast<DWORD>((text.GetLength() + 1) * 2));
  RegCloseKey(key);
}

// The items alternate between a rule's name and its value in one flat array, the form in which the
// PasswordPolicy answer carries them.
COleVariant Policy(std::vector<COleVariant> items) { return basesys::VariantArray(items); }

TEST_F(LoginTest, SessionTextsFailAndKeepTheirOutputWhileNobodyIsLoggedIn) {
  // One variable goes through all four failing calls, so the single comparison after them shows
  // that none of them wrote to it.
  CString text = u"kept";
  EXPECT_EQ(E_FAIL, handler->GetSessionUserName(text));
  EXPECT_EQ(E_FAIL, handler->GetSessionRole(text));
  EXPECT_EQ(E_FAIL, handler->GetSessionUserLanguage(text));
  EXPECT_EQ(E_FAIL, app->GetSessionUserName(text));
  EXPECT_EQ(text, CString(u"kept"));
  CString folder = u"C:\\given";
  // This call succeeds without a session: it keeps the given folder and only adds the missing
  // backslash. An empty folder stays empty instead of becoming a lone backslash.
  EXPECT_EQ(S_OK, app->GetCurrentUserDir(folder));
  EXPECT_EQ(folder, CString(u"C:\\given\\"));
  folder.Empty();
  EXPECT_EQ(S_OK, app->GetCurrentUserDir(folder));
  EXPECT_TRUE(folder.IsEmpty());
  // Unlike the texts above, the list is an output that is emptied even when the call fails.
  std::vector<CString> roles{u"stale"};
  CString role = u"OPERATOR";
  EXPECT_EQ(E_FAIL, handler->GetSessionRoles(roles, role));
  EXPECT_THAT(roles, IsEmpty());

  ASSERT_EQ(S_OK, Login(u"ENGINEER", u"Eng-pass2"));
  EXPECT_EQ(S_OK, handler->GetSessionUserLanguage(text));
  EXPECT_EQ(text, CString(u"EN"));
  role = u"OPERATOR";
  EXPECT_EQ(S_OK, handler->GetSessionRoles(roles, role));
  EXPECT_THAT(roles, ElementsAre(CString(u"ENGINEER")));
  EXPECT_EQ(role, CString(u"ENGINEER")) << "a role the session does not have gives way to the current one";
}

struct HomeCase {
  const char* name;
  // Both what the scripted UserHome call returns and what GetCurrentUserDir must pass on.
  HRESULT result;
  // Reported through an output argument while the call itself succeeds: with 12 the result stays
  // S_OK, a box is shown and the given folder is kept.
  LONG errorCode;
  const char16_t* folder;
  const char16_t* userDir;  // after GetCurrentUserDir of "C:\kn\A\par\U\"
  const char16_t* applicationHome;
  std::vector<CString> boxes;
};

TEST_F(LoginTest, TheUsersFolderComesFromTheLoginManagerAndTheApplicationHomeIsThreeLevelsUp) {
  ASSERT_EQ(S_OK, Login());
  const HomeCase cases[] = {
      {"folder", S_OK, 0, u"D:\\kn\\apl\\APP1\\par\\USER1\\", u"D:\\kn\\apl\\APP1\\par\\USER1\\",
       u"D:\\kn\\apl\\APP1\\", {}},
      {"folder without backslash", S_OK, 0, u"D:\\kn\\apl\\APP1\\par\\USER1", u"D:\\kn\\apl\\APP1\\par\\USER1\\",
       u"D:\\kn\\apl\\APP1\\", {}},
      {"base-system error", S_OK, 12, u"", u"C:\\kn\\A\\par\\U\\", u"C:\\kn\\A\\",
       {u"TORMAN Manager object could not get user home directory. (KEPL error code: 12, KEPL error string: "
        u"no home)."}},
      {"call fails", static_cast<HRESULT>(0x80040002u), 0, u"", u"C:\\kn\\A\\par\\U\\", u"C:\\kn\\A\\",
       {u"User not logged in."}},
  };
  testenv::ScriptedServer* loginManager = Script(app->m_loginManager);
  for (const HomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The row is captured by value because the scripted answer is stored in the server. A failing
    // row returns before it sets any output.
    loginManager->Answer(u"UserHome", [c](CDispArgs& a) {
      if (FAILED(c.result)) return c.result;
      a.SetLong(0, c.errorCode);
      a.SetString(1, c.errorCode ? CString(u"no home") : CString());
      a.SetString(2, c.folder);
      return S_OK;
    });
    platform::ui::ClearShownMessageBoxes();
    CString folder = u"C:\\kn\\A\\par\\U\\";
    EXPECT_EQ(c.result, app->GetCurrentUserDir(folder));
    EXPECT_EQ(folder, CString(c.userDir));
    EXPECT_EQ(BoxTexts(), c.boxes);
    // The folder is set again because the call before may have replaced it. The home directory
    // drops the last two folder names: "C:\kn\A\par\U\" becomes "C:\kn\A\". The boxes were
    // compared earlier, so those of this second query do not count.
    folder = u"C:\\kn\\A\\par\\U\\";
    app->GetApplicationHomeDir(folder);
    EXPECT_EQ(folder, CString(c.applicationHome));
  }
}

struct PolicyCase {
  const char* name;
  std::vector<COleVariant> items;
  CString text;
};

TEST_F(LoginTest, ThePolicyTextListsTheRulesWithAValueUnderItsHeader) {
  // In the second row only PL 8 and SC 2 give lines: XX is unknown, UC is 0 and the value of NC is
  // a string. In the fourth row IU -1 comes after PL 8, so the length line is kept under the short
  // header, while UC 1 behind it is no longer read. The short header has no line break of its own.
  const PolicyCase cases[] = {
      {"all rules",
       {u"IU", 1L, u"PL", 10L, u"UC", 2L, u"LC", 3L, u"NC", 1L, u"SC", 1L},
       kHeader + u"Minimum password length is 10\nMinimum count of upper case letters is 2\n"
                 u"Minimum count of lower case letters is 3\nMinimum count of numeric characters is 1\n"
                 u"Minimum count of special characters is 1\n"},
      {"zero values, unknown rules and other types are skipped",
       {u"PL", 8L, u"XX", 5L, u"UC", 0L, u"NC", u"2", u"SC", 2L},
       kHeader + u"Minimum password length is 8\nMinimum count of special characters is 2\n"},
      {"IU 0 first ends the reading", {u"IU", 0L, u"PL", 8L}, CString()},
      {"IU -1 gives the short header", {u"PL", 8L, u"IU", -1L, u"UC", 1L},
       u"Your password must be according to password policy defined by system manager."
       u"Minimum password length is 8\n"},
      {"nothing", {}, CString()},
  };
  testenv::ScriptedServer* comm = Script(app->m_communication);
  for (const PolicyCase& c : cases) {
    SCOPED_TRACE(c.name);
    comm->Answer(u"PasswordPolicy", [c](CDispArgs& a) {
      a.SetVariant(0, Policy(c.items));
      return S_OK;
    });
    // The old text must be gone in every row, also where the expected text is empty, so the method
    // replaces its output and does not append to it.
    CString text = u"old";
    EXPECT_EQ(S_OK, handler->GetPasswordPolicyText(text, CString()));
    EXPECT_EQ(text, c.text);
  }
  // A failing query asks for the application's policy, when one is named.
  comm->Fail(u"PasswordPolicy", E_FAIL);
  // The rows above have already recorded calls; only those of the next two queries are to be
  // compared.
  comm->calls.clear();
  CString text;
  EXPECT_EQ(E_FAIL, handler->GetPasswordPolicyText(text, CString()));
  EXPECT_EQ(S_OK, handler->GetPasswordPolicyText(text, u"DEMO"));
  // The first query, without an application, stops after the failed PasswordPolicy. The second
  // fails there again and goes on to PasswordPolicyFor, which makes three calls.
  EXPECT_THAT(comm->calls, ElementsAre(CString(u"PasswordPolicy"), CString(u"PasswordPolicy"),
                                      CString(u"PasswordPolicyFor")));
  EXPECT_TRUE(text.Find(u"Minimum password length is 8") >= 0);
}

struct ChangeCase {
  const char* name;
  const char16_t* reason;      // at login; null: asked from the Tools menu
  // Once the list is used up, the scripted call reports 0, which means the password was taken.
  std::vector<LONG> statuses;  // one per OK; -1: the call fails
  // Handed out one per dialog, in order. A dialog that finds none left counts as cancelled.
  std::vector<CString> answers;
  HRESULT result;
  std::vector<CString> modes;  // of every dialog shown
  std::vector<CString> boxes;
};

TEST_F(LoginTest, ThePasswordChangeAsksUntilTheBaseSystemTakesANewPasswordOrTheUserGivesUp) {
  const CString policyError = u"Password policy error 8017.";
  // In the policy row status 8017 shows the policy text and opens the dialog again in mode
  // POLICY_REQ, where the second password gets status 0. Status 8020 and a failing call end the
  // change after one dialog.
  const ChangeCase cases[] = {
      {"menu, taken", nullptr, {0}, {u"New-pass1"}, S_OK, {u""}, {}},
      {"menu, cancelled", nullptr, {}, {}, E_FAIL, {u""}, {}},
      {"emergency login", u"EMERGENCY_LOGIN", {0}, {u"New-pass1"}, S_OK, {u"EMERGENCY_LOGIN"},
       {u"This is emergency login and password needs to be changed."}},
      {"reset", u"RESET", {0}, {u"New-pass1"}, S_OK, {u"RESET"}, {u"Password has been reset and needs to be changed."}},
      {"no reason, no change", u"", {}, {}, S_OK, {}, {}},
      {"policy, then taken", nullptr, {8017, 0}, {u"weak", u"New-pass1"}, S_OK, {u"", u"POLICY_REQ"}, {}},
      {"other status", nullptr, {8020}, {u"Op-pass1"}, E_FAIL, {u""},
       {u"Password has not been changed due to error 8020."}},
      {"call fails", nullptr, {-1}, {u"New-pass1"}, E_ACCESSDENIED, {u""}, {u"Invalid user name or password."}},
  };
  ASSERT_EQ(S_OK, Login());
  testenv::ScriptedServer* comm = Script(app->m_communication);
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A null reason passes FALSE to ChangePassword, the way from the menu. An empty reason passes
    // TRUE, and then no dialog comes up at all.
    if (c.reason) {
      const CString reason = c.reason;
      comm->Answer(u"PasswordChangeReason", [reason](CDispArgs& a) {
        a.SetString(0, reason);
        return S_OK;
      });
    }
    // The queue is shared so that copies of the answer function take from the same list, and it
    // lives as long as the function does.
    auto statuses = std::make_shared<std::deque<LONG>>(c.statuses.begin(), c.statuses.end());
    comm->Answer(u"ChangePassword", [statuses](CDispArgs& a) {
      const LONG status = statuses->empty() ? 0 : statuses->front();
      if (!statuses->empty()) statuses->pop_front();
      // A failing call sets no status; otherwise the status goes out in argument 4.
      if (status == -1) return E_ACCESSDENIED;
      a.SetLong(4, status);
      return S_OK;
    });
    newPasswords.assign(c.answers.begin(), c.answers.end());
    passwordRequests.clear();
    platform::ui::ClearShownMessageBoxes();
    CString password = u"Op-pass1";
    // Neither TRUE nor FALSE, so the check below shows that the method writes the flag in every
    // row, also when nothing was changed.
    BOOL changed = -1;
    EXPECT_EQ(c.result, handler->ChangePassword(c.reason != nullptr, password, changed));
    std::vector<CString> modes;
    for (const auto& request : passwordRequests) modes.push_back(request.mode);
    EXPECT_EQ(modes, c.modes);
    // S_OK alone does not mean a new password: the row without a reason succeeds too, with no
    // dialog and the old password kept.
    const bool taken = c.result == S_OK && !c.answers.empty();
    EXPECT_EQ(changed, taken ? TRUE : FALSE);
    EXPECT_EQ(password, taken ? CString(u"New-pass1") : CString(u"Op-pass1"));
    std::vector<CString> boxes = BoxTexts();
    if (CString(c.name) == CString(u"policy, then taken")) {
      // The policy itself is shown between the two tries.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes[0].Find(u"Minimum password length is 8") >= 0);
    } else {
      EXPECT_EQ(boxes, c.boxes);
    }
    // A reason scripted for this row must not stay in place for the next one.
    comm->Clear(u"PasswordChangeReason");
  }
  // Without a usable policy the status is named instead, and the dialog comes again.
  comm->Answer(u"PasswordPolicy", [](CDispArgs& a) {
    // IU 0 in first place yields an empty policy text, so there is nothing to show for status 8017
    // but its number.
    a.SetVariant(0, Policy({u"IU", 0L}));
    return S_OK;
  });
  comm->Answer(u"ChangePassword", [](CDispArgs& a) {
    a.SetLong(4, 8017);
    return S_OK;
  });
  // Only one password is queued while the status is 8017 each time. The first dialog uses it up,
  // the second finds none and is cancelled, hence E_FAIL after two requests.
  newPasswords = {u"weak"};
  passwordRequests.clear();
  platform::ui::ClearShownMessageBoxes();
  CString password = u"Op-pass1";
  BOOL changed = FALSE;
  EXPECT_EQ(E_FAIL, handler->ChangePassword(FALSE, password, changed));
  EXPECT_EQ(passwordRequests.size(), 2u);
  EXPECT_EQ(passwordRequests[1].mode, CString()) << "no policy text, so no policy mode";
  EXPECT_THAT(BoxTexts(), ElementsAre(policyError));
}

TEST_F(LoginTest, TheMessagingSessionStartsWithTheWebInterfaceSettingsAndTLSUnlessSwitchedOff) {
  EXPECT_EQ(CLoginHandler::GetWebOriginsValue(1, CString(), u"/x"), CString(u"/x")) << "no key: the suffix only";
  // Only this value exists for the next three checks, so index 0 gives it with the suffix
  // appended, and index 1 is still empty because WebOriginsWs is written further down.
  WriteWebValue(u"WebOriginsURL", u"https://origin.example");
  EXPECT_EQ(CLoginHandler::GetWebOriginsValue(1, kWebKey, CString()), CString()) << "no service address";
  EXPECT_EQ(CLoginHandler::GetWebOriginsValue(0, kWebKey, u"/"), CString(u"https://origin.example/"));
  EXPECT_EQ(CLoginHandler::GetWebOriginsValue(2, kWebKey, u"/"), CString(u"/"));

  // The session connects to the configured service with the base system's session and the application.
  WsTestServer server;
  WriteWebValue(u"WebOriginsWs", CString::FromUtf8(server.Uri()));
  // The address and this switch must be in the registry before Login(), which starts the session
  // with them.
  WriteWebValue(u"Encrypted", u"no");
  ASSERT_EQ(S_OK, Login());
  std::string text;
  // The session connects in the background, so the test waits for its first text, five seconds at
  // most.
  ASSERT_TRUE(server.WaitForText(text, std::chrono::milliseconds(5000)));
  EXPECT_NE(text.find("\"type\":\"connect\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"application\":" + std::to_string(handler->m_appNumber)), std::string::npos) << text;
  EXPECT_EQ(server.Origin(), "https://origin.example");
  // The logout disconnects: a client that never registered sends only the disconnect text.
  handler->LogoutCleaning(FALSE, FALSE, FALSE);
  ASSERT_TRUE(server.WaitForText(text, std::chrono::milliseconds(5000)));
  EXPECT_NE(text.find("\"type\":\"disconnect\""), std::string::npos) << text;
  EXPECT_FALSE(handler->GetMessagingSession().IsRunning());

  // Without a session identifier there is no messaging session; the login goes on all the same.
  Script(app->m_communication)->Fail(u"SessionId", E_FAIL);
  ASSERT_EQ(S_OK, Login());
  EXPECT_FALSE(handler->GetMessagingSession().IsRunning());
  // The registry still names this server, so a session started by mistake would show up here as a
  // text.
  EXPECT_TRUE(server.NoTextWithin(std::chrono::milliseconds(200)));
}

}  // namespace
