#include "platform/ui/CommandLineInfo.h"

#include "platform/shell/CommandLine.h"
#include "platform/trace/Trace.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstring>

IMPLEMENT_DYNAMIC(CCommandLineInfo, CObject)

void CCommandLineInfo::ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) {
  const CString text(param);
  if (isFlag) {
    if (text.CompareNoCase(u"Embedding") == 0) m_bRunEmbedded = TRUE;
    else if (text.CompareNoCase(u"Automation") == 0) m_bRunAutomated = TRUE;
    else if (text.CompareNoCase(u"RegServer") == 0) m_nShellCommand = AppRegister;
    else if (text.CompareNoCase(u"UnregServer") == 0) m_nShellCommand = AppUnregister;
  } else if (m_strFileName.IsEmpty()) {
    m_strFileName = text;
  }
  if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

namespace {

char** g_argv = nullptr;  // the process's own vector, argv[0] the program
std::vector<CString> g_arguments;
bool g_argumentsSet = false;
// The index into g_arguments of the argument ParseProgramCommandLine hands over now; -1 outside of it.
int g_parsing = -1;
// HideSecretArguments runs: a secret leaves the argument vector, the kept copy stays for the real parse.
bool g_hiding = false;

void ParseOne(CCommandLineInfo& info, const CString& argument, bool isLast) {
  const bool isFlag = platform::ui::IsOptionArgument(argument);
  const CString param = isFlag ? argument.Mid(1) : argument;
  info.ParseParam(param, isFlag ? TRUE : FALSE, isLast ? TRUE : FALSE);
}

// Hands each of the program's arguments to `info`, telling WipeArgumentBeingParsed which one it is.
void ParseKept(CCommandLineInfo& info, std::vector<CString>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    g_parsing = static_cast<int>(i);
    ParseOne(info, arguments[i], i + 1 == arguments.size());
  }
  g_parsing = -1;
  for (CString& argument : arguments) argument.SecureEmpty();
}

}  // namespace

namespace platform::ui {

bool IsOptionArgument(const CString& argument) {
  return !argument.IsEmpty() && (argument[0] == u'-' || argument[0] == u'/');
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) ParseOne(info, arguments[i], i + 1 == arguments.size());
}

void ParseCommandLineText(CCommandLineInfo& info, const CString& parameters) {
  ParseCommandLine(info, platform::shell::SplitArguments(parameters));
}

void ParseProgramCommandLine(CCommandLineInfo& info) {
  std::vector<CString> arguments = ProgramArguments();
  ParseKept(info, arguments);
}

void HideSecretArguments(CCommandLineInfo& info) {
  if (!g_argumentsSet) return;
  // The program's real parse comes later and traces what it reads; this one stays quiet.
  const bool tracing = platform::IsTraceOn();
  platform::SetTraceOn(false);
  g_hiding = true;
  std::vector<CString> arguments = g_arguments;
  ParseKept(info, arguments);
  g_hiding = false;
  platform::SetTraceOn(tracing);
}

void SetProgramArguments(int argc, char** argv) {
  g_argv = argv;
  g_arguments.clear();
  for (int i = 1; argv && i < argc; ++i) g_arguments.emplace_back(QString::fromLocal8Bit(argv[i]));
  g_argumentsSet = argv != nullptr;
}

std::vector<CString> ProgramArguments() {
  if (g_argumentsSet) return g_arguments;
  const QStringList all = QCoreApplication::arguments();
  std::vector<CString> arguments;
  for (int i = 1; i < all.size(); ++i) arguments.emplace_back(all[i]);
  return arguments;
}

void WipeArgumentBeingParsed() {
  if (g_parsing < 0 || !g_argumentsSet || static_cast<std::size_t>(g_parsing) >= g_arguments.size()) return;
  if (!g_hiding) g_arguments[static_cast<std::size_t>(g_parsing)].SecureEmpty();
  char* bytes = g_argv[g_parsing + 1];
  explicit_bzero(bytes, std::strlen(bytes));
}

}  // namespace platform::ui
