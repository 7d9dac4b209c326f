#include "platform/ui/CommandLineInfo.h"

#include "platform/shell/CommandLine.h"

#include <QCoreApplication>
#include <QStringList>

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

namespace platform::ui {

void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const CString& argument = arguments[i];
    const bool isFlag = !argument.IsEmpty() && (argument[0] == u'-' || argument[0] == u'/');
    const CString param = isFlag ? argument.Mid(1) : argument;
    info.ParseParam(param, isFlag ? TRUE : FALSE, i + 1 == arguments.size() ? TRUE : FALSE);
  }
}

void ParseCommandLineText(CCommandLineInfo& info, const CString& parameters) {
  ParseCommandLine(info, platform::shell::SplitArguments(parameters));
}

void ParseProgramCommandLine(CCommandLineInfo& info) {
  const QStringList all = QCoreApplication::arguments();
  std::vector<CString> arguments;
  for (int i = 1; i < all.size(); ++i) arguments.emplace_back(all[i]);
  ParseCommandLine(info, arguments);
}

}  // namespace platform::ui
