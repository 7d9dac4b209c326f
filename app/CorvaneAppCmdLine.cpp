// CCorvaneApp: the command line's answers and the options rebuilt for a new instance.

#include "app/CmdLineArgs.h"
#include "app/CorvaneApp.h"

// Reads the parsed command line in m_cmdLine, which is the single source for everything here. The
// first getters hand out individual options as they are stored, while the Arg getters let
// CCmdLineArgs turn the same state back into option text. Nothing is cached, so each answer
// reflects m_cmdLine at the time of the call. The zoom rectangle alone also needs the application
// object, for converting coordinates.
CString CCorvaneApp::GetLayoutName() const { return m_cmdLine.GetLayoutFileName(); }

CString CCorvaneApp::GetCommandLineStartDisplay() const { return m_cmdLine.GetStartDisplay(); }

BOOL CCorvaneApp::IsTopmostRequested() const { return m_cmdLine.m_topmost; }

BOOL CCorvaneApp::IsLightMode() const { return m_cmdLine.m_light; }

// Returns FALSE and leaves period untouched when the option was not given, so a caller can preset
// its default and ignore the result.
BOOL CCorvaneApp::GetPgViewPeriod(BOOL blink, int& period) const {
  // The key picks the "given" flag and must match the field read below: blink TRUE tests
  // kBlinkCheckPeriod and then reads blinkCheckPeriod, blink FALSE uses the updatePeriod pair.
  const CCmdLine::PgViewKey key = blink ? CCmdLine::kBlinkCheckPeriod : CCmdLine::kUpdatePeriod;
  if (!m_cmdLine.m_pgViewGiven[key]) return FALSE;
  period = blink ? m_cmdLine.m_pgView.blinkCheckPeriod : m_cmdLine.m_pgView.updatePeriod;
  return TRUE;
}

CString CCorvaneApp::GetLayoutArg() const { return CCmdLineArgs::Layout(m_cmdLine); }
CString CCorvaneApp::GetLogoutOnceArg() const { return CCmdLineArgs::LogoutOnce(m_cmdLine); }
CString CCorvaneApp::GetCloseOnceArg() const { return CCmdLineArgs::CloseOnce(m_cmdLine); }
CString CCorvaneApp::GetLogoutScriptArg() const { return CCmdLineArgs::LogoutScript(m_cmdLine); }
CString CCorvaneApp::GetSetLoginArg() const { return CCmdLineArgs::SetLogin(m_cmdLine); }
CString CCorvaneApp::GetLogoutDurationArg() const { return CCmdLineArgs::LogoutDuration(m_cmdLine); }
CString CCorvaneApp::GetSdownArg() const { return CCmdLineArgs::Sdown(m_cmdLine); }
CString CCorvaneApp::GetScoldArg() const { return CCmdLineArgs::Scold(m_cmdLine); }
CString CCorvaneApp::GetCheckPgChangeArg() const { return CCmdLineArgs::CheckPgChange(m_cmdLine); }
CString CCorvaneApp::GetCheckPgCycleArg() const { return CCmdLineArgs::CheckPgCycle(m_cmdLine); }
CString CCorvaneApp::GetMemCheckArg() const { return CCmdLineArgs::MemCheck(m_cmdLine); }
CString CCorvaneApp::GetDebugLevelArg() const { return CCmdLineArgs::DebugLevel(m_cmdLine); }
CString CCorvaneApp::GetDebugArg() const { return CCmdLineArgs::Debug(m_cmdLine); }
CString CCorvaneApp::GetNotifyArg() const { return CCmdLineArgs::Notify(m_cmdLine); }
CString CCorvaneApp::GetCloseWindowArg() const { return CCmdLineArgs::CloseWindow(m_cmdLine); }
CString CCorvaneApp::GetLoginRunVsoArg() const { return CCmdLineArgs::LoginRunVso(m_cmdLine); }
CString CCorvaneApp::GetLoginRunToolIdArg() const { return CCmdLineArgs::LoginRunToolId(m_cmdLine); }
CString CCorvaneApp::GetPgViewArg() const { return CCmdLineArgs::PgView(m_cmdLine); }
CString CCorvaneApp::GetLocateObjectArg() const { return CCmdLineArgs::LocateObject(m_cmdLine); }
CString CCorvaneApp::GetDisplayArg() const { return CCmdLineArgs::Display(m_cmdLine); }
CString CCorvaneApp::GetSessionArg() const { return CCmdLineArgs::Session(m_cmdLine); }
CString CCorvaneApp::GetLoginScriptArg() const { return CCmdLineArgs::LoginScript(m_cmdLine); }
CString CCorvaneApp::GetLoginScriptWithArgsArg() const { return CCmdLineArgs::LoginScriptWithArgs(m_cmdLine); }

// CCmdLineArgs knows only the parsed options, so the conversion from screen to world coordinates
// is passed in as a callback.
CString CCorvaneApp::GetZoomRectangleArg(BOOL keepCoordSys) {
  // The corners travel by reference, which lets the conversion replace them in place. The callback
  // captures this and must not outlive the application object.
  return CCmdLineArgs::ZoomRectangle(m_cmdLine, keepCoordSys, [this](LONG& x1, LONG& y1, LONG& x2, LONG& y2) {
    return TransformScreenRectToWorld(x1, y1, x2, y2);
  });
}
