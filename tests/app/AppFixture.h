#pragma once
// Shared by the application object's tests: the simulated base system's installation (with the product
// values and the pipeline revision object), every substitute registered, the program's string table, message
// boxes answered with OK and recorded, and an application object whose mutexes wait briefly.

#include "app/CorvaneApp.h"
#include "services/LoginHandlerState.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/fs/PathMap.h"
#include "platform/profile/Profile.h"
#include "platform/trace/Trace.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/ui/MessageBox.h"
#include "substitutes/BaseSystemTestSupport.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/lists/ListControlFactory.h"
#include "support/LoginHandlerStub.h"
#include "support/StringPrinting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <ostream>

namespace apptest {

constexpr DWORD kShortWait = 300;

// The base-system installation of bstest with extra named values of its "[values]" section.
inline QString MakeInstallation(const QString& extraValues) {
  const QString folder = bstest::MakeInstallation();
  QFile file(folder + "/system.cfg");
  file.open(QIODevice::ReadOnly);
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  text.replace("[values]\n", "[values]\n" + extraValues);
  bstest::WriteText(folder + "/system.cfg", text);
  return folder;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static CNLSResourceLoader* const loader = [] {
      auto* created = new CNLSResourceLoader();
      created->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
      return created;
    }();
    languageLoader = loader;
    installation = MakeInstallation(InstallationValues());
    RegisterDisplayEngineFactories();
    RegisterListControlFactories();
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    platform::ui::ClearShownMessageBoxes();
    app = std::make_unique<CCorvaneApp>(kShortWait);
  }
  void TearDown() override {
    app.reset();
    platform::ui::SetMessageBoxAnswerer({});
    // A login handed over (or a command line read) hid its values in the trace for the rest of the process.
    platform::ForgetHiddenTraceValues();
  }

  // The program's string table, loaded once for every test of the process (tests that log in give it to
  // the application, whose language selection needs it).
  CNLSResourceLoader* languageLoader = nullptr;

  // The "[values]" lines the installation gets.
  virtual QString InstallationValues() const { return QString(); }

 public:

  // The start-up's order: instance handler, communication object, login manager with its companion, list
  // communication, common print, signal connector, colour setting tool.
  void CreateOutsideObjects() {
    ASSERT_EQ(S_OK, app->CreateSingleton());
    ASSERT_EQ(S_OK, app->CreateTORMANCommunication());
    ASSERT_TRUE(app->CreateCommObjects());
    ASSERT_TRUE(app->CreateEABListComm());
    ASSERT_TRUE(app->CreateCommonPrint());
    ASSERT_EQ(S_OK, app->CreateOPCHandler());
    ASSERT_EQ(S_OK, app->CreateColorSettingTool());
  }

  // Logs the user in to DEMO (application 1) at the base system and in the login handler.
  void LogIn(const char16_t* user = u"OPERATOR", const char16_t* password = u"Op-pass1") {
    COleDispatchDriver comm(app->m_communication, FALSE);
    LONG detail = 0;
    ASSERT_EQ(S_OK, bstest::Call(comm, basesys::comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, user,
                                 password, u"DEMO", &detail));
    SetLoginState(CString(u"C:\\kn\\apl\\DEMO\\par\\") + user + u"\\");
  }
  void SetLoginState(const CString& userDir, BOOL connected = TRUE, LONG appNumber = 1) {
    if (!app->m_loginHandler) app->m_loginHandler = new testenv::LoginHandlerStub;
    app->m_loginHandler->m_connected = connected;
    app->m_loginHandler->m_appNumber = appNumber;
    app->m_loginHandler->m_appName = u"DEMO";
    app->m_loginHandler->m_userDir = userDir;
  }

  // "AutoZoom" of "FILEVIEW" in the logged-in user's settings file, taken in by the settings pass (as the
  // options dialog's callback runs it for the user's folder).
  void TakeAutoZoomSetting(CLayoutHandling& layout, const char16_t* value) {
    CString folder;
    app->GetCurrentUserDir(folder);
    ASSERT_FALSE(folder.IsEmpty());
    const CString settings = folder + u"Corvane.ini";
    QDir().mkpath(QFileInfo(platform::fs::ToNative(settings)).path());
    ASSERT_TRUE(WritePrivateProfileString(u"INI_INDEX", u"CorvaneIniFileRunningIndex", u"114", settings));
    ASSERT_TRUE(WritePrivateProfileString(u"FILEVIEW", u"AutoZoom", value, settings));
    CString startDisplay;
    ASSERT_TRUE(layout.GetIniFileHandling().MakeINIFileHandling(startDisplay, folder));
  }

  // The texts of the message boxes shown since the test began.
  std::vector<CString> BoxTexts() const {
    std::vector<CString> texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }

  static QStringList CallLog(IDispatch* object) { return bstest::CallLog(COleDispatchDriver(object, FALSE)); }

  QString installation;
  std::unique_ptr<CCorvaneApp> app;
};

}  // namespace apptest
