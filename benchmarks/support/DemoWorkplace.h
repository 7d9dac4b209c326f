#pragma once
// The demo workplace of the benchmarks that need a main frame and a login handler on the demo installation.

#include "TestMainFrame.h"

#include "app/CorvaneApp.h"
#include "app/DemoInstall.h"
#include "foundation/NLSResourceLoader.h"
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

namespace benchsupport {

// The demo installation copied into a machine of its own under `folder`, the base system pointed at it and
// the hosted controls' factories registered; FALSE when the installation could not be made. `overlay`: the
// files the build made for the demo (its icon files), when given.
inline bool PrepareDemoMachine(const QString& folder, const QString& overlay = QString()) {
  platform::SetMachineFolder(folder + "/machine");
  platform::SetRuntimeFolder(folder + "/runtime");
  CDemoInstall demo(CORVANE_DEMO_SOURCE, folder + "/machine", overlay);
  QString error;
  const bool ready = demo.Ensure(&error);
  basesys::SetInstallationFolder(demo.BaseSystemFolder());
  RegisterBaseSystemFactories();
  RegisterDisplayEngineFactories();
  RegisterListControlFactories();
  return ready;
}

// The demo installation in a machine of its own, the application with its outside objects and list views,
// the frame and the login handler.
class DemoWorkplace {
 public:
  DemoWorkplace() {
    m_ready = PrepareDemoMachine(m_folder.path());
    m_app = std::make_unique<CCorvaneApp>(300);
    m_ready = m_ready && SUCCEEDED(m_app->CreateSingleton()) && SUCCEEDED(m_app->CreateTORMANCommunication()) &&
              m_app->CreateCommObjects() && m_app->CreateEABListComm() && SUCCEEDED(m_app->CreateOPCHandler());
    m_frame = std::make_unique<testenv::TestMainFrame>(*m_app, u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2");
    m_ready = m_ready && m_app->CreateViews(CCorvaneApp::kCreateListViews) && m_app->CreateListsControls() &&
              m_app->CreateTrendsControl() && m_app->CreateMeasReportsControl();
    m_handler = new CLoginHandler(*m_app);
    m_app->m_loginHandler = m_handler;
  }
  ~DemoWorkplace() {
    m_frame.reset();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  bool Ready() const { return m_ready; }
  CCorvaneApp& App() { return *m_app; }
  testenv::TestMainFrame& Frame() { return *m_frame; }
  CLoginHandler& Handler() { return *m_handler; }
  bool Login() {
    return m_handler->LoginToSystem(u"DEMO", u"OPERATOR", u"Operator-1", u"OPERATOR", nullptr, FALSE, FALSE, TRUE,
                                    CLoginHandler::kUserLogin) == S_OK;
  }
  void Logout() {
    m_handler->LogoutCleaning(FALSE, FALSE, FALSE);
    // What the logout told the other instances, and the windows it let go.
    platform::ui::PumpMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_frame->received.clear();
    m_frame->ClearStandInCalls();
  }

 private:
  QTemporaryDir m_folder;
  bool m_ready = false;
  std::unique_ptr<CCorvaneApp> m_app;
  std::unique_ptr<testenv::TestMainFrame> m_frame;
  CLoginHandler* m_handler = nullptr;
};

}  // namespace benchsupport
