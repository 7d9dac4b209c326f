#pragma once
// Where the platform keeps the simulated machine and the session's runtime state.
//
// The machine folder holds the drive table, the registry files and the base system's configuration. The
// runtime folder holds what the workplace processes of one log-on session share: named mutexes, message
// endpoints, registered message names. Both are process-wide settings; tests point them at folders of their
// own so that tests running in parallel never share a mutex, an endpoint or a file.
//
// Defaults: the environment variables CORVANE_MACHINE_DIR and CORVANE_RUNTIME_DIR when set (so child
// processes follow their parent), else the user's data folder and XDG_RUNTIME_DIR (or a private folder of
// the user's in the system's temporary folder), with a sub-folder per log-on session.

#include <QString>

namespace platform {

QString MachineFolder();
void SetMachineFolder(const QString& folder);

// The folders the session's programs keep below the runtime folder (the group's folder of an instance
// registration is "instances/<group>").
inline constexpr char kMutexesFolder[] = "mutexes";
inline constexpr char kInstancesFolder[] = "instances";
inline constexpr char kEndpointsFolder[] = "endpoints";
inline constexpr char kWindowsFolder[] = "windows";
inline constexpr char kNumbersFolder[] = "numbers";
inline constexpr char kClaimsFolder[] = "claims";

// The session's runtime folder, checked on first use together with the folders above and this program's
// instance group folder: every level this program owns (below the system's temporary folder or
// XDG_RUNTIME_DIR; an explicitly set folder itself) is created with mode 0700 and used only when it is a
// folder, not a link, owned by this user; one of this user's with other modes gets 0700. Empty when that
// check refused a folder (the reason is on stderr): nothing of the session may be kept or looked for then,
// and a start ends.
QString RuntimeFolder();
// Why the runtime folder was refused (a message for the user that names the folder), empty when it is fine.
QString RuntimeFolderProblem();
// The folder `relative` ("endpoints", "instances/<group>") below the runtime folder. Every folder the program
// keeps there is made by this one function: each missing level with mode 0700 as it is created, each level
// checked as the runtime folder's are, at every call. Empty when the runtime folder or a level was refused;
// the reason then goes to `problem` and, the first time it is met, to stderr.
QString RuntimeSubFolder(const QString& relative, QString* problem = nullptr);
// Names the runtime folder (checked at its next use).
void SetRuntimeFolder(const QString& folder);

// The log-on session id: the audit session id where the system has one, else empty (the user alone).
QString LogonSessionId();

}  // namespace platform
