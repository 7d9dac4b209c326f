/*
 * Turns launcher calls into starts of an external program. A handler checks the package kind, and
 * the two launch members then build the command line and call Run, which looks up the program in
 * the registry. Registering and unregistering a session start nothing.
 */
#include "substitutes/basesystem/DmsLauncher.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/OleException.h"
#include "platform/registry/Registry.h"
#include "platform/shell/Shell.h"
#include "protocol/BaseSystemIds.h"

#include <QStringList>

#include <vector>

using namespace basesys;

namespace {

// Throws instead of returning a result, so it must come before the kind is built into an argument.
void CheckKind(const CString& kind) {
  if (kind != u"NE" && kind != u"WS" && kind != u"SA") AfxThrowOleException(E_INVALIDARG);
}

}  // namespace

CDmsLauncher::CDmsLauncher() : CServerObject(LauncherIid()) {
  Method(launcher::kLaunch, u"Launch", [this](CDispArgs& a, COleVariant&) {
    CheckKind(a.String(0));
    // For the kind "NE" the program is started with "/LAUNCH" and "/NE".
    if (!Run({"/LAUNCH", "/" + a.String(0).qstr()})) AfxThrowOleException(E_FAIL);
  });
  Method(launcher::kLaunchWithSession, u"LaunchWithSession", [this](CDispArgs& a, COleVariant&) {
    CheckKind(a.String(0));
    // The session identifier is a credential: the package gets it on its standard input.
    if (!Run({"/LAUNCH", "/" + a.String(0).qstr(), "/LOGIN"}, a.String(1))) AfxThrowOleException(E_FAIL);
  });
  Method(launcher::kRegisterSession, u"RegisterSession", [](CDispArgs& a, COleVariant&) { CheckKind(a.String(2)); });
  Method(launcher::kUnregisterSession, u"UnregisterSession",
         [](CDispArgs& a, COleVariant&) { CheckKind(a.String(2)); });
}

bool CDmsLauncher::Run(const QStringList& arguments, const CString& standardInput) {
  CString path;
  const CString key = CString(u"SOFTWARE\\Classes\\CLSID\\") + StringFromCLSID(LauncherClsid()) + u"\\LocalServer32";
  // Reads the key's default value, the one RegisterDistributionManagementProducts writes. An empty
  // path counts as not registered.
  if (!platform::registry::ReadString(HKEY_LOCAL_MACHINE, key, CString(), &path) || path.IsEmpty()) return false;
  // Through the platform's launcher: the program starts with default signal handling.
  std::vector<CString> args;
  for (const QString& argument : arguments) args.emplace_back(argument);
  platform::shell::StartOptions options;
  options.giveStandardInput = true;
  // The line end is sent even without a session text, so the program can read one line in either
  // case.
  options.standardInput = QByteArray::fromStdString((standardInput + u"\n").ToUtf8());
  HANDLE process = nullptr;
  const int code = platform::shell::StartProgram(path, args, CString(), options, &process);
  // The program is not waited for; closing the handle leaves it running.
  if (process) CloseHandle(process);
  // Follows the ShellExecute convention, in which values up to 32 are errors.
  return code > 32;
}
