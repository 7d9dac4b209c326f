#pragma once
// The main frame on the demo installation for benchmarks: the installation in a machine of its own, the
// application with its outside objects, the frame with the default layout and the operator logged in on the
// layout files of his own.

#include "TestMainFrame.h"
#include "support/DemoWorkplace.h"

#include "app/CorvaneApp.h"
#include "app/DemoInstall.h"
#include "login/LoginHandler.h"
#include "platform/core/PlatformConfig.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"
#include "substitutes/basesystem/BaseSystemFactories.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/lists/ListControlFactory.h"

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace bench {

class DemoFrame {
 public:
  // The operator by default; another demo user with his role (README: users and passwords).
  explicit DemoFrame(const CString& user = u"OPERATOR", const CString& password = u"Operator-1",
                     const CString& role = u"OPERATOR") {
    platform::ui::SetMessageBoxAnswerer([](const platform::ui::MessageBoxRequest&) { return IDOK; });
    m_ready = benchsupport::PrepareDemoMachine(m_folder.path());
    m_app = std::make_unique<CCorvaneApp>(300);
    m_ready = m_ready && SUCCEEDED(m_app->CreateSingleton()) && SUCCEEDED(m_app->CreateTORMANCommunication()) &&
              m_app->CreateCommObjects() && m_app->CreateEABListComm();
    m_frame = std::make_unique<testenv::TestMainFrame>(*m_app, u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2");
    m_ready = m_ready && m_app->CreateViews(CCorvaneApp::kCreateListViews);
    m_handler = new CLoginHandler(*m_app);
    m_app->m_loginHandler = m_handler;
    m_ready = m_ready && m_handler->LoginToSystem(u"DEMO", user, password, role, nullptr, FALSE,
                                                  FALSE, TRUE, CLoginHandler::kUserLogin) == S_OK;
    m_ready = m_ready && !m_frame->m_sChangesFile.IsEmpty();
  }
  ~DemoFrame() {
    m_frame->GetMessageWorkers().Stop();
    if (m_ready) m_handler->LogoutCleaning(FALSE, FALSE, FALSE);
    m_frame.reset();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::ui::SetMessageBoxAnswerer({});
  }
  DemoFrame(const DemoFrame&) = delete;
  DemoFrame& operator=(const DemoFrame&) = delete;

  bool Ready() const { return m_ready; }
  CMainFrame& Frame() { return *m_frame; }
  CCorvaneApp& App() { return *m_app; }

 private:
  QTemporaryDir m_folder;
  bool m_ready = false;
  std::unique_ptr<CCorvaneApp> m_app;
  std::unique_ptr<testenv::TestMainFrame> m_frame;
  CLoginHandler* m_handler = nullptr;
};

}  // namespace bench
