// The options of a new instance that an open-display command starts, built from any fields and read back
// as the new instance reads its arguments: split by the command-line rules, then parsed. The new instance
// takes over this instance's login, so whatever the fields hold, nothing parsed may log in, set a login,
// name the instance or run a script or tool after the login.
// Input: the fields display type, display file, window, light, window name and extra options, each UTF-8,
// separated by 0xFF bytes (which UTF-8 never holds), so that a field may hold NUL characters and line breaks.
#include "FuzzSupport.h"
#include "app/CmdLine.h"
#include "custom_commands/NewInstanceOptions.h"

namespace {

// Inputs of which an argument besides "-loginonce" reached the new instance's parse.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QList<QByteArray> fields = fuzz::Bytes(data, size).split('\xff');
  auto field = [&fields](int i) { return i < fields.size() ? CString(QString::fromUtf8(fields[i])) : CString(); };
  const CString window = field(2);
  const int windowNumber = window.IsEmpty() ? 1 : window[0] % 3;
  const CString options =
      NewInstanceOptions(field(0), field(1), windowNumber, field(3), field(4), field(5), 4242);

  CCmdLine parsed;
  platform::ui::ParseCommandLineText(parsed, options);
  if (parsed.m_argCount > 1) reached();
  CCmdLine::SetTraceSwitches(FALSE, FALSE);  // -debug and -notrace switch the process's trace
  const BOOL CCmdLine::*const dropped[] = {&CCmdLine::m_login,        &CCmdLine::m_setLogin,
                                           &CCmdLine::m_instanceIdGiven, &CCmdLine::m_loginScript,
                                           &CCmdLine::m_loginScriptWithArgs, &CCmdLine::m_logoutScript,
                                           &CCmdLine::m_runVso,       &CCmdLine::m_runTool,
                                           &CCmdLine::m_coldAction};
  for (const auto flag : dropped) {
    if (parsed.*flag) __builtin_trap();
  }
  if (!parsed.m_loginOnce) __builtin_trap();
  return 0;
}
