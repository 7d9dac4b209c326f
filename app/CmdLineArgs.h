#pragma once
// CCmdLineArgs: turns the options recorded in a CCmdLine back into command-line text for a new instance of
// the program. Each rebuilder returns one option beginning with a blank and a dash, or an empty text when
// the option was not recorded. Every text value is written so that the new instance, splitting its command
// line by the other platform's rules, reads exactly the recorded value back (blanks, quotes and backslashes
// included): values that need it are quoted with platform::shell::QuoteArgument. A login password is never
// part of any text built here. Pure functions of their arguments; any thread.

#include "app/CmdLine.h"

#include <functional>

class CCmdLineArgs {
 public:
  static CString Layout(const CCmdLine& cmdLine);
  static CString LogoutOnce(const CCmdLine& cmdLine);
  static CString CloseOnce(const CCmdLine& cmdLine);
  static CString LogoutScript(const CCmdLine& cmdLine);
  static CString SetLogin(const CCmdLine& cmdLine);
  static CString LogoutDuration(const CCmdLine& cmdLine);
  static CString Sdown(const CCmdLine& cmdLine);
  static CString Scold(const CCmdLine& cmdLine);
  static CString CheckPgChange(const CCmdLine& cmdLine);
  static CString CheckPgCycle(const CCmdLine& cmdLine);
  static CString MemCheck(const CCmdLine& cmdLine);
  static CString DebugLevel(const CCmdLine& cmdLine);
  // -debug while the process-wide trace-on switch is set; -notrace while the trace-off switch is set.
  static CString Debug(const CCmdLine& cmdLine);
  static CString NoTrace();
  static CString Notify(const CCmdLine& cmdLine);
  static CString CloseWindow(const CCmdLine& cmdLine);
  static CString LoginRunVso(const CCmdLine& cmdLine);
  static CString LoginRunToolId(const CCmdLine& cmdLine);
  static CString PgView(const CCmdLine& cmdLine);
  static CString LocateObject(const CCmdLine& cmdLine);
  static CString Display(const CCmdLine& cmdLine);
  static CString Session(const CCmdLine& cmdLine);
  static CString LoginScript(const CCmdLine& cmdLine);
  static CString LoginScriptWithArgs(const CCmdLine& cmdLine);
  // -lang, -userlang, -windowname, -title, -activate and -parent, each when given with a value.
  static CString NamedValues(const CCmdLine& cmdLine);

  // Converts a rectangle from the display control's screen coordinates to world coordinates; FALSE when it
  // cannot.
  using ScreenToWorld = std::function<BOOL(LONG& x1, LONG& y1, LONG& x2, LONG& y2)>;
  // " -ll:x1,y1 -ur:x2,y2" for a complete rectangle, else empty. With keepCoordSys the coordinates stay as
  // given behind " -coordsys:screen" or " -coordsys:world"; without it screen coordinates are converted to
  // world coordinates (empty, and traced, when that fails).
  static CString ZoomRectangle(const CCmdLine& cmdLine, BOOL keepCoordSys, const ScreenToWorld& toWorld);

  // The whole parameter text of a new instance that logs in once: the recorded options, this process's
  // instance id, the start display, and "-loginonce" last. With useRecordedStartDisplay the recorded start
  // display goes with its zoom rectangle and locate option; otherwise `startDisplay` and `startDisplayArg`.
  // A start display or preconfiguration that stood in a login range (m_startDisplayHidden,
  // m_startDisplayArgHidden) is left out: the new instance takes it from the login's deposit.
  static CString NewInstanceParameters(const CCmdLine& cmdLine, LONG instanceId, const CString& startDisplay,
                                       const CString& startDisplayArg, BOOL useRecordedStartDisplay);
};
