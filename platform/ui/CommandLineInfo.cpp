#include "platform/ui/CommandLineInfo.h"

#include "platform/shell/CommandLine.h"
#include "platform/trace/Trace.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CCommandLineInfo, CObject)

void CCommandLineInfo::ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast) {
  const CString text(param);
  if (isFlag) {
    if (text.CompareNoCase(u"Embedding") == 0) m_bRunEmbedded = TRUE;
    else if (text.CompareNoCase(u"Automation") == 0) m_bRunAutomated = TRUE;
    else if (text.CompareNoCase(u"RegServer") == 0) m_nShellCommand = AppRegister;
    else if (text.CompareNoCase(u"UnregServer") == 0) m_nShellCommand = AppUnregister;
  } else if (m_strFileName.IsEmpty() && !platform::ui::IsSecretPart(m_loginPart)) {
    m_strFileName = text;
  }
  if (isLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

namespace {

std::vector<CString> g_arguments;
bool g_argumentsSet = false;
// The index into g_arguments of the argument ParseProgramCommandLine hands over now; -1 outside of it.
int g_parsing = -1;

// Hands each argument to `info` with its part in the login values; `program` when they are the
// program's own (ForgetArgumentBeingParsed then knows which one is handed over). The program's hidden
// values are hidden in every trace line from here on (what the parse makes of them, a user, an
// application, a list's preconfiguration, is traced in many places), before the first of them is traced.
// Not the password: no trace line is ever given it, and no digest of it is kept.
void ParseAll(CCommandLineInfo& info, const std::vector<CString>& arguments, bool program) {
  const int count = static_cast<int>(arguments.size());
  std::vector<unsigned char> values;
  const std::vector<platform::ui::LoginPart> parts = platform::ui::FindLoginParts(arguments, &values);
  for (int i = 0; program && i < count; ++i) {
    const platform::ui::LoginPart part = parts[static_cast<std::size_t>(i)];
    const CString& argument = arguments[static_cast<std::size_t>(i)];
    if (platform::ui::IsSecretPart(part) && part != platform::ui::LoginPart::kPassword &&
        (!platform::ui::IsOptionArgument(argument) || platform::ui::IsLoginValuePart(part))) {
      platform::HideInTrace(argument.qstr());
    }
  }
  for (int i = 0; i < count; ++i) {
    const CString& argument = arguments[static_cast<std::size_t>(i)];
    const platform::ui::LoginPart part = parts[static_cast<std::size_t>(i)];
    // A login value is no option, whatever it looks like ("--login" as the password).
    const bool isFlag = platform::ui::IsOptionArgument(argument) && !platform::ui::IsLoginValuePart(part);
    const CString param = isFlag ? argument.Mid(1) : argument;
    g_parsing = program ? i : -1;
    info.m_loginPart = part;
    info.m_optionValues = values[static_cast<std::size_t>(i)];
    info.ParseParam(param, isFlag ? TRUE : FALSE, i + 1 == count ? TRUE : FALSE);
  }
  g_parsing = -1;
  info.m_loginPart = platform::ui::LoginPart::kNone;
  info.m_optionValues = 0;
}

}  // namespace

namespace platform::ui {

bool IsOptionArgument(const CString& argument) { return !argument.IsEmpty() && IsOptionLead(argument[0]); }

std::vector<LoginPart> FindLoginParts(const std::vector<CString>& arguments, std::vector<unsigned char>* values) {
  std::vector<std::string> texts;
  texts.reserve(arguments.size());
  for (const CString& argument : arguments) texts.push_back(argument.ToUtf8());
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  std::vector<LoginPart> parts(arguments.size());
  FindLoginParts(static_cast<int>(arguments.size()), pointers.data(), parts.data());
  if (values) {
    values->assign(arguments.size(), 0);
    FindOptionValues(static_cast<int>(arguments.size()), pointers.data(), parts.data(), values->data());
  }
  for (std::string& text : texts) explicit_bzero(text.data(), text.size());
  return parts;
}

void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments) {
  ParseAll(info, arguments, false);
}

void ParseCommandLineText(CCommandLineInfo& info, const CString& parameters) {
  ParseCommandLine(info, platform::shell::SplitArguments(parameters));
}

void ParseProgramCommandLine(CCommandLineInfo& info) {
  std::vector<CString> arguments = ProgramArguments();
  ParseAll(info, arguments, g_argumentsSet);
  for (CString& argument : arguments) argument.SecureEmpty();
}

void SetProgramArguments(int argc, char** argv) {
  for (CString& argument : g_arguments) argument.SecureEmpty();
  g_arguments.clear();
  for (int i = 1; argv && i < argc; ++i) {
    const char* wiped = WipedArgumentText(argv, i);
    g_arguments.emplace_back(QString::fromLocal8Bit(wiped ? wiped : argv[i]));
  }
  ForgetWipedArguments();
  g_argumentsSet = argv != nullptr;
}

std::vector<CString> ProgramArguments() {
  if (g_argumentsSet) return g_arguments;
  const QStringList all = QCoreApplication::arguments();
  std::vector<CString> arguments;
  for (int i = 1; i < all.size(); ++i) arguments.emplace_back(all[i]);
  return arguments;
}

void ForgetArgumentBeingParsed() {
  if (g_parsing < 0 || static_cast<std::size_t>(g_parsing) >= g_arguments.size()) return;
  g_arguments[static_cast<std::size_t>(g_parsing)].SecureEmpty();
}

}  // namespace platform::ui
