#include "app/CmdLineArgs.h"

#include "platform/shell/CommandLine.h"
#include "platform/trace/Trace.h"

using platform::shell::QuoteArgument;

namespace {

// A value written after "-word:" (or standing as an argument of its own when `alone`): quoted only where
// the new instance would otherwise read something else back. An empty value after a colon needs nothing.
CString Value(const CString& value, bool alone = false) {
  if (value.IsEmpty() && !alone) return CString();
  return QuoteArgument(value);
}

CString Option(const char16_t* word) { return CString(u" -") + word; }

CString OptionWithValue(const char16_t* word, const CString& value) {
  return Option(word) + u":" + Value(value);
}

// The option followed by the file as an argument of its own (an empty file is written as "").
CString OptionWithFile(const char16_t* word, const CString& file) {
  return Option(word) + u" " + Value(file, true);
}

CString Once(const char16_t* word, const CCmdLine& cmdLine) {
  return OptionWithValue(word, cmdLine.m_onceAll ? CString(u"all") : cmdLine.m_onceTarget);
}

}  // namespace

CString CCmdLineArgs::Layout(const CCmdLine& c) { return c.m_layout ? OptionWithFile(u"layout", c.m_layoutFile) : CString(); }

CString CCmdLineArgs::LogoutOnce(const CCmdLine& c) { return c.m_logoutOnce ? Once(u"logoutonce", c) : CString(); }

CString CCmdLineArgs::CloseOnce(const CCmdLine& c) { return c.m_closeOnce ? Once(u"closeonce", c) : CString(); }

CString CCmdLineArgs::LogoutScript(const CCmdLine& c) {
  return c.m_logoutScript ? OptionWithFile(u"logoutscript", c.m_logoutScriptFile) : CString();
}

CString CCmdLineArgs::SetLogin(const CCmdLine& c) {
  if (!c.m_setLogin) return CString();
  CString text = Option(u"setlogin");
  // An empty user stands as "" before an application, which would else be read as the user.
  const bool application = !c.m_setLoginApplication.IsEmpty();
  if (!c.m_setLoginUser.IsEmpty() || application) text += CString(u" ") + Value(c.m_setLoginUser, true);
  if (application) text += CString(u" ") + Value(c.m_setLoginApplication);
  return text;
}

CString CCmdLineArgs::LogoutDuration(const CCmdLine& c) {
  return c.m_logoutDuration ? OptionWithValue(u"logoutduration", c.m_logoutDurationAction) : CString();
}

CString CCmdLineArgs::Sdown(const CCmdLine& c) {
  return c.m_stopAction ? OptionWithValue(u"sdown", c.m_stopActionText) : CString();
}

CString CCmdLineArgs::Scold(const CCmdLine& c) {
  return c.m_coldAction ? OptionWithValue(u"scold", c.m_coldActionFile) : CString();
}

CString CCmdLineArgs::CheckPgChange(const CCmdLine& c) {
  return c.m_checkPgChange ? CString::Formatted(u" -checkpgchange:%d", c.m_checkPgChangeValue) : CString();
}

CString CCmdLineArgs::CheckPgCycle(const CCmdLine& c) {
  return c.m_checkPgCycle ? CString::Formatted(u" -checkpgcycle:%d", c.m_checkPgCycleValue) : CString();
}

CString CCmdLineArgs::MemCheck(const CCmdLine& c) {
  return c.m_memCheck ? OptionWithValue(u"memcheck", c.m_memCheckText) : CString();
}

CString CCmdLineArgs::DebugLevel(const CCmdLine& c) {
  return c.m_debugLevel ? CString::Formatted(u" -debuglevel:%d", c.m_debugLevelValue) : CString();
}

CString CCmdLineArgs::Debug(const CCmdLine& c) {
  if (!CCmdLine::IsTraceOnSwitchSet()) return CString();
  return c.m_traceProcessId == -1 ? Option(u"debug") : CString::Formatted(u" -debug:%d", c.m_traceProcessId);
}

CString CCmdLineArgs::NoTrace() { return CCmdLine::IsTraceOffSwitchSet() ? Option(u"notrace") : CString(); }

CString CCmdLineArgs::Notify(const CCmdLine& c) {
  if (!c.m_notify) return CString();
  return c.m_notifyProcessId == -1 ? Option(u"notify") : CString::Formatted(u" -notify:%d", c.m_notifyProcessId);
}

CString CCmdLineArgs::CloseWindow(const CCmdLine& c) {
  if (!c.m_closeWindow) return CString();
  CString text = Option(u"closewindow");
  if (!c.m_closeWindowPidGiven) return text;
  text += u":";
  if (c.m_closeWindowPid != -1) text.AppendFormat(u"%ld", c.m_closeWindowPid);
  if (c.m_closeWindowFlagGiven) text.AppendFormat(u",%d", c.m_closeWindowFlag);
  return text;
}

// The custom value goes in as recorded: quoting the whole value gives it back to the new instance exactly,
// where a quoted custom value inside an unquoted option would lose a trailing backslash.
CString CCmdLineArgs::LoginRunVso(const CCmdLine& c) {
  if (!c.m_runVso) return CString();
  CString text = Option(u"loginrunvso");
  if (c.m_runVsoFile.IsEmpty()) return text;
  // A recorded file came with an object, which may be empty ("tool.vso,,1"): without it the new instance
  // would refuse the option.
  CString value = c.m_runVsoFile + u"," + c.m_runVsoObject;
  value.AppendFormat(u",%d,%d", c.m_runVsoLookAndFeel, c.m_runVsoSize);
  if (!c.m_runVsoCustom.IsEmpty()) value += CString(u",") + c.m_runVsoCustom;
  return text + u":" + Value(value);
}

CString CCmdLineArgs::LoginRunToolId(const CCmdLine& c) {
  if (!c.m_runTool) return CString();
  CString text = Option(u"loginruntoolid");
  if (c.m_runToolId.IsEmpty()) return text;
  return text + u":" + Value(c.m_runToolId + CString::Formatted(u",%d", c.m_runToolSize));
}

CString CCmdLineArgs::PgView(const CCmdLine& c) {
  CString pairs;
  for (int i = 0; i < CCmdLine::kPgViewKeyCount; ++i) {
    if (!c.m_pgViewGiven[i]) continue;
    const auto key = static_cast<CCmdLine::PgViewKey>(i);
    if (!pairs.IsEmpty()) pairs += u";";
    pairs += CString(CCmdLine::PgViewKeyName(key)) + u"=" + c.PgViewValueText(key);
  }
  return pairs.IsEmpty() ? CString() : OptionWithValue(u"pgview", pairs);
}

CString CCmdLineArgs::LocateObject(const CCmdLine& c) {
  if (!c.m_locateOiGiven && !c.m_locateLnGiven && !c.m_locateIxGiven) return CString();
  CString pairs;
  auto add = [&pairs](const char16_t* key, const CString& value) {
    if (!pairs.IsEmpty()) pairs += u";";
    pairs += CString(key) + u"=" + value;
  };
  if (c.m_locateOiGiven) add(u"oi", c.m_locateOi);
  if (c.m_locateLnGiven) add(u"ln", c.m_locateLn);
  if (c.m_locateIxGiven) add(u"ix", c.m_locateIx);
  if (c.m_locateShowDlgGiven) add(u"showdlg", CString::Formatted(u"%d", c.m_locateShowDlg));
  if (c.m_locateZoomLevelGiven) add(u"zoomlevel", CString::Formatted(u"%d", c.m_locateZoomLevel));
  if (c.m_locateZoomAutoGiven) add(u"zoomauto", CString::Formatted(u"%d", c.m_locateZoomAuto));
  if (c.m_locateMatchAllGiven) add(u"matchall", CString::Formatted(u"%d", c.m_locateMatchAll));
  return OptionWithValue(u"locate_object", pairs);
}

CString CCmdLineArgs::Display(const CCmdLine& c) {
  if (!c.HasDisplayGeometry()) return CString();
  return CString::Formatted(u" -display:%d,%d,%d,%d", c.m_displayX, c.m_displayY, c.m_displayWidth,
                            c.m_displayHeight);
}

CString CCmdLineArgs::Session(const CCmdLine& c) {
  return c.m_session ? OptionWithValue(u"session", c.m_sessionName) : CString();
}

CString CCmdLineArgs::LoginScript(const CCmdLine& c) {
  return c.m_loginScript ? OptionWithFile(u"loginscript", c.m_loginScriptFile) : CString();
}

CString CCmdLineArgs::LoginScriptWithArgs(const CCmdLine& c) {
  return c.m_loginScriptWithArgs ? OptionWithFile(u"loginscriptwithargs", c.m_loginScriptFile) : CString();
}

CString CCmdLineArgs::NamedValues(const CCmdLine& c) {
  CString text;
  auto add = [&text](const char16_t* word, bool given, const CString& value) {
    if (given && !value.IsEmpty()) text += OptionWithValue(word, value);
  };
  add(u"lang", c.m_lang, c.m_langCode);
  add(u"userlang", c.m_userLang, c.m_userLangCode);
  add(u"windowname", c.m_windowNameGiven != 0, c.m_windowName);
  add(u"title", c.m_titleGiven != 0, c.m_title);
  add(u"activate", c.m_activateGiven != 0, c.m_activate);
  add(u"parent", c.m_parentGiven != 0, c.m_parent);
  return text;
}

CString CCmdLineArgs::ZoomRectangle(const CCmdLine& c, BOOL keepCoordSys, const ScreenToWorld& toWorld) {
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!c.GetZoomRectangle(x1, y1, x2, y2)) return CString();
  CString text;
  const bool screen = c.GetCoordSys() == CCmdLine::kScreenCoordinates;
  if (keepCoordSys) {
    text = screen ? CString(u" -coordsys:screen") : CString(u" -coordsys:world");
  } else if (screen && !(toWorld && toWorld(x1, y1, x2, y2))) {
    TRACE(u"CCmdLineArgs::ZoomRectangle, screen rectangle could not be converted\n");
    return CString();
  }
  text.AppendFormat(u" -ll:%ld,%ld -ur:%ld,%ld", x1, y1, x2, y2);
  return text;
}

CString CCmdLineArgs::NewInstanceParameters(const CCmdLine& c, LONG instanceId, const CString& startDisplay,
                                            const CString& startDisplayArg, BOOL useRecordedStartDisplay) {
  CString text;
  for (const CCmdLineFlagWord& f : kCmdLineFlagWords) {
    if (f.passedOn && c.*(f.flag)) text += Option(f.word);
  }
  text += Layout(c) + LogoutOnce(c) + CloseOnce(c) + LogoutScript(c) + LogoutDuration(c) + Sdown(c) + Scold(c) + CheckPgChange(c) + CheckPgCycle(c) + MemCheck(c) + DebugLevel(c) + Debug(c);
  text += NoTrace();
  text += Notify(c) + CloseWindow(c) + LoginRunVso(c) + LoginRunToolId(c) + PgView(c);
  text += NamedValues(c);
  text.AppendFormat(u" -instanceid:%ld", instanceId);
  if (c.m_displayMode && !c.m_displayModeText.IsEmpty()) text += OptionWithValue(u"displaymode", c.m_displayModeText);
  // A display value that stood in the login range (it may be a password typed in another place) stays off
  // the command line, which every user can read: the new instance takes it from the login's deposit.
  if (useRecordedStartDisplay) {
    if (!c.m_startDisplayHidden) text += CString(u" ") + Value(c.GetStartDisplay(), true);
    text += ZoomRectangle(c, TRUE, nullptr) + LocateObject(c);
  } else if (!startDisplay.IsEmpty() && !c.m_startDisplayHidden) {
    text += CString(u" ") + Value(startDisplay, true);
    if (!startDisplayArg.IsEmpty() && !c.m_startDisplayArgHidden) text += CString(u" ") + Value(startDisplayArg, true);
  }
  text += Display(c) + Session(c) + LoginScript(c) + LoginScriptWithArgs(c);
  // Last before -loginonce: the new instance reads and hides what follows -setlogin as a login range, which
  // no file or display of its own may stand in.
  text += SetLogin(c) + Option(u"loginonce");
  return text;
}
