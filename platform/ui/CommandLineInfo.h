#pragma once
// CCommandLineInfo: the class library's record of a program's command line. ParseCommandLine splits the
// command line into arguments, strips the leading "-" or "/" of an option and calls ParseParam once per
// argument, in order, with the is-last flag on the final one; a derived class overrides ParseParam to
// record options of its own and calls this class's ParseParam for the standard recognition:
//
//   options "Embedding" and "Automation"  -> m_bRunEmbedded, m_bRunAutomated (started by an automation client)
//   options "RegServer" and "UnregServer" -> m_nShellCommand AppRegister, AppUnregister
//   the first argument that is no option  -> m_strFileName (and FileOpen once the last argument was seen)
//
// Option words match without regard to letter case; anything else is left to the derived class. Before each
// ParseParam the parse sets m_loginPart to the argument's part in the login values and m_optionValues to the
// options it is the value of (LoginSecrets.h); a hidden argument is never the file.
// Not thread-safe; filled once at start-up.

#include "platform/text/String.h"
#include "platform/ui/LoginSecrets.h"
#include "platform/ui/Object.h"

#include <vector>

class CCommandLineInfo : public CObject {
  DECLARE_DYNAMIC(CCommandLineInfo)

 public:
  enum ShellCommand { FileNew, FileOpen, AppRegister, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // One argument: `param` without its leading "-" or "/" when `isFlag` is set; `isLast` on the final one.
  virtual void ParseParam(const TCHAR* param, BOOL isFlag, BOOL isLast);

  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  ShellCommand m_nShellCommand = FileNew;
  CString m_strFileName;
  // The part in the login values of the argument being handed to ParseParam; kNone outside a parse.
  platform::ui::LoginPart m_loginPart = platform::ui::LoginPart::kNone;
  // The options whose value that argument is (platform::ui::OptionValue bits; FindOptionValues); 0 outside
  // a parse.
  unsigned char m_optionValues = 0;
};

namespace platform::ui {

// Whether an argument is an option: it begins with "-" or "/" (IsOptionLead), quoted on the command line or
// not. The parse below and every filter of arguments decide by this one test, but for an argument that the
// reading puts in a -login value's place (IsLoginValuePart), which is a value whatever it looks like.
bool IsOptionArgument(const CString& argument);

// Each argument's part in the login values (FindLoginParts; an argument is read up to a NUL character), and
// with `values` the options each is the value of (FindOptionValues).
std::vector<LoginPart> FindLoginParts(const std::vector<CString>& arguments,
                                      std::vector<unsigned char>* values = nullptr);

// Hands every argument to info.ParseParam as described above. An argument that is only "-" or "/" is an
// option with an empty text.
void ParseCommandLine(CCommandLineInfo& info, const std::vector<CString>& arguments);
// The same for a parameter text, split by the other platform's argument rules (platform/shell/CommandLine.h).
void ParseCommandLineText(CCommandLineInfo& info, const CString& parameters);
// The same for this program's own arguments (the program name left out).
void ParseProgramCommandLine(CCommandLineInfo& info);

// The entry point hands over the program's argument vector before the toolkit is set up; the toolkit then
// gets the program name alone, so that none of its own options (-style, -reverse, ...) is taken from the
// program's command line. The arguments the first step wiped (WipeLoginSecrets) are taken from its copy,
// which is then overwritten and freed. A null `argv` forgets the arguments.
void SetProgramArguments(int argc, char** argv);
// The program's own arguments without the program name; before SetProgramArguments the toolkit's.
std::vector<CString> ProgramArguments();
// Called from ParseParam while ParseProgramCommandLine hands over a secret that the program has taken (the
// password): the program's kept copy of the arguments forgets it, so that later reads of them no longer hold
// it. Does nothing during any other parse.
void ForgetArgumentBeingParsed();

}  // namespace platform::ui
