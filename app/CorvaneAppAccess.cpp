// Authorization levels, the list-command guard and the file shadowing requests of the application object.

#include "app/CorvaneApp.h"

#include "services/CommunicationDriver.h"
#include "services/FrameServices.h"
#include "services/LoginHandlerState.h"
#include "services/MtxHandle.h"
#include "platform/trace/Trace.h"

namespace {

// Answers authorization questions and forwards file shadowing requests, both through a
// CCommunicationDriver built on m_communication for each call. The list-command guard instead
// reads the state held by m_loginHandler and tells the user why a command is refused. Shadowing
// requests all end in DoTheFileShadowing; the wrappers around it differ in the lock they wait for
// before the request and release after it.
constexpr UINT kNotConnectedToApplication = 165;
constexpr UINT kBaseSystemNotReachable = 163;

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Authorization

int CCorvaneApp::CheckAuthorizationLevelAccess(const CString& group, int requiredLevel, BOOL& granted) {
  TRACE(u"CCorvaneApp::CheckAuthorizationLevelAccess(...)\n");
  return AuthorizationLevelAccess(u"CCorvaneApp", group, requiredLevel, granted);
}

// The driver's return code is dropped: a query that leaves level untouched yields -1, which fails
// a minimum-level test such as the colour tool's level 2.
LONG CCorvaneApp::LevelInGroup(const CString& group) {
  LONG level = -1;
  CCommunicationDriver(m_communication).GetAuthorizationLevel(group, level);
  return level;
}

// Succeeds only with a connected login handler whose application number is not -1. Each refusal
// opens a message box, so this is no silent test to poll.
HRESULT CCorvaneApp::CheckCanExecuteListCommand(BOOL& canExecute) {
  TRACE(u"CCorvaneApp::CheckCanExecuteListCommand()\n");
  canExecute = FALSE;
  UINT message = kNotConnectedToApplication;
  if (m_loginHandler && m_loginHandler->m_connected) {
    if (m_loginHandler->m_appNumber != -1) {
      canExecute = TRUE;
      return S_OK;
    }
  } else if (m_loginHandler) {
    // Reached only when a handler exists but is not connected. No handler, or a connected one with
    // number -1, keeps the first message.
    message = kBaseSystemNotReachable;
  }
  DoMessageBoxId(message, MB_ICONINFORMATION);
  return E_FAIL;
}

// ---------------------------------------------------------------------------------------------------------
// File shadowing

HRESULT CCorvaneApp::DoTheFileShadowing(const CString& file) {
  // Refuses without a message, so callers must report the E_FAIL themselves.
  if (!m_communication || !IsUserLoggedIn()) return E_FAIL;
  return CCommunicationDriver(m_communication).ShadowFile(file);
}

// With lock FALSE there is neither wait nor release, so exclusion is then up to the caller.
HRESULT CCorvaneApp::DoTheFileShadowingForIniFile(const CString& file, BOOL lock) {
  TRACE(u"CCorvaneApp::DoTheFileShadowingForIniFile(...)\n");
  // The wait's outcome does not matter: after a time-out the request is made all the same.
  if (lock) GetMtxHandle().CheckIniFileWriteUnlocked();
  const HRESULT hr = DoTheFileShadowing(file);
  // Runs after a failed request too, because the result is kept in hr and not returned early.
  if (lock) GetMtxHandle().ReleaseIniFileWrite(TRUE);
  return hr;
}

HRESULT CCorvaneApp::DoTheFileShadowingForLayoutFiles(const CString& file, BOOL lock) {
  TRACE(u"CCorvaneApp::DoTheFileShadowingForLayoutFiles(...)\n");
  // The layout lock belongs to the main frame's bar layer.
  CFrameServices* frame = lock ? GetFrameServices() : nullptr;
  // A null frame means either that no lock was asked for or that there is no main frame; the
  // request goes out in both cases. Testing the same pointer again afterwards keeps wait and
  // release paired.
  if (frame) frame->CheckSavingLayoutMutexUnLocked();
  const HRESULT hr = DoTheFileShadowing(file);
  if (frame) frame->ReleaseSavingLayoutMutex(TRUE);
  return hr;
}

HRESULT CCorvaneApp::DoTheFileShadowingForNoteMarkerIniFile(const CString& file, BOOL lock) {
  TRACE(u"CCorvaneApp::DoTheFileShadowingForNoteMarkerIniFile(...)\n");
  if (lock) GetMtxHandle().CheckNoteMarkerIniFileWriteUnLocked();
  const HRESULT hr = DoTheFileShadowing(file);
  if (lock) GetMtxHandle().ReleaseNoteMarkerIniFileWriteMutex(TRUE);
  return hr;
}

HRESULT CCorvaneApp::DoTheFileShadowingForKeplFile(const CString& file, BOOL lock) {
  TRACE(u"CCorvaneApp::DoTheFileShadowingForKeplFile(...)\n");
  // Script files are written under the settings mutex, so they are shadowed under it too.
  if (lock) GetMtxHandle().CheckIniFileWriteUnlocked();
  const HRESULT hr = DoTheFileShadowing(file);
  if (lock) GetMtxHandle().ReleaseIniFileWrite(TRUE);
  return hr;
}
