#pragma once
// Shared by the login handler's tests: the application with every outside object of the simulated base
// system (installation of bstest: users OPERATOR "Op-pass1" with roles OPERATOR and SHIFT, ENGINEER
// "Eng-pass2", application DEMO number 1 with anonymous login, STANDBY WARM), the program's main frame with
// the list view slots and their controls, and a login handler whose password dialog and role selector
// answer from the test. Message boxes are answered with OK and recorded.

#include "app/AppFixture.h"

#include "ScriptedServer.h"
#include "TestMainFrame.h"

#include "foundation/IniFileHandle.h"
#include "login/LoginHandler.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/WinApi.h"

#include <QDir>

#include <deque>

namespace logintest {

class LoginTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app->m_languageLoader = languageLoader;
    CreateOutsideObjects();
    // The base system keeps a folder for every user of the application.
    for (const char* user : {"OPERATOR", "ENGINEER", "RESETUSER", "EXPIREDUSER", "ANONYMOUS"}) {
      QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\par") + "/" + user);
    }
    // The configuration folder the layout sequence keeps the default layout in.
    QDir().mkpath(platform::fs::ToNative(u"C:\\kn\\sa_pax\\defaults\\misc"));
    frame = std::make_unique<testenv::TestMainFrame>(*app, u"C:\\kn\\temp\\SDIActiveBar.tb2");
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    ASSERT_TRUE(app->CreateViews(CCorvaneApp::kCreateListViews));
    ASSERT_TRUE(app->CreateListsControls() && app->CreateTrendsControl() && app->CreateMeasReportsControl());
    handler = new CLoginHandler(*app);
    app->m_loginHandler = handler;
    handler->m_connectionCheckIntervalMs = 1;
    handler->m_passwordDialog = [this](CLoginHandler::PasswordRequest& request) -> INT_PTR {
      passwordRequests.push_back(request);
      if (newPasswords.empty()) return IDCANCEL;
      request.newPassword = newPasswords.front();
      newPasswords.pop_front();
      return IDOK;
    };
    handler->m_roleSelector = [this](const std::vector<CString>& roles, CString& role) -> INT_PTR {
      selectorRoles = roles;
      selectorPreselected = role;
      ++selectorShown;
      if (!chosenRole.IsEmpty()) role = chosenRole;
      return IDOK;
    };
    frame->ClearStandInCalls();
    platform::ui::ClearShownMessageBoxes();
  }
  void TearDown() override {
    frame.reset();
    app->m_languageLoader = nullptr;  // the process keeps it
    AppTest::TearDown();
  }

  HRESULT Login(const char16_t* user = u"OPERATOR", const char16_t* password = u"Op-pass1",
                const char16_t* application = u"DEMO", const char16_t* role = u"", int mode = 0) {
    int connected = -1;
    return handler->LoginToSystem(application, user, password, role, &connected, FALSE, FALSE, TRUE, mode);
  }

  // Puts a scripted stand-in in front of one of the application's outside objects.
  testenv::ScriptedServer* Script(IDispatch*& server) {
    testenv::ScriptedServer* scripted = testenv::ScriptedServer::Wrap(server);
    app->PublishOutsideObjects();
    return scripted;
  }

  BOOL BaseSessionLoggedIn() {
    short loggedIn = 0;
    COleDispatchDriver comm(app->m_communication, FALSE);
    bstest::Call(comm, basesys::comm::kSessionLoggedIn, VTS_PBOOL, &loggedIn);
    return loggedIn != 0;
  }

  // The registered messages the frame received (this process's broadcasts arrive as posted messages).
  std::vector<CString> Broadcasts() {
    platform::ui::PumpMessages();
    return frame->ReceivedNames();
  }

  // The settings files the window placement goes to: nobody logged in, and OPERATOR.
  static constexpr const char16_t* kGlobalSettings = u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini";
  static constexpr const char16_t* kUserSettings = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini";
  // A settings file to save into (the placement is saved only into a file that exists).
  static void MakeSettingsFile(const CString& file) {
    CIniFileHandle ini;
    ASSERT_TRUE(ini.WriteIniString(u"GENERAL", u"Made", u"1", file, TRUE));
  }
  // The placement stored in the file's "WINDOW_POSITION" as "left,top,right,bottom:show"; empty when none.
  static CString StoredPlacement(const CString& file) {
    CIniFileHandle ini;
    const char16_t* keys[] = {u"LeftCoord", u"TopCoord", u"RightCoord", u"BottomCoord", u"ShowCmd"};
    CString text;
    for (const char16_t* key : keys) {
      const CString value = ini.GetIniString(file, u"WINDOW_POSITION", key);
      if (value.IsEmpty()) return CString();
      text += CString(text.IsEmpty() ? u"" : key == keys[4] ? u":" : u",") + value;
    }
    return text;
  }
  // The frame's placement in the same form.
  CString FramePlacement() const {
    WINDOWPLACEMENT p;
    frame->GetWindowPlacement(&p);
    const RECT& r = p.rcNormalPosition;
    return CString::Formatted(u"%d,%d,%d,%d:%d", static_cast<int>(r.left), static_cast<int>(r.top),
                              static_cast<int>(r.right), static_cast<int>(r.bottom), static_cast<int>(p.showCmd));
  }

  bool Called(const CString& call) const {
    const auto& calls = frame->StandInCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  std::unique_ptr<testenv::TestMainFrame> frame;
  CLoginHandler* handler = nullptr;
  std::vector<CLoginHandler::PasswordRequest> passwordRequests;
  std::deque<CString> newPasswords;
  std::vector<CString> selectorRoles;
  CString selectorPreselected;
  int selectorShown = 0;
  CString chosenRole;
};

}  // namespace logintest
