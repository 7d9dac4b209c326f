#pragma once
// Counting the running processes of one program in the log-on session. Each process registers itself with a
// file below the session's runtime folder ("instances/<group>/<number>-<n>.lock", named by the process's
// number in the session, ipc::ProcessNumber) on which it holds an exclusive
// lock for as long as the registration lives. The kernel drops the lock when the process ends, however it
// ends (a kill included), so a count made by probing the files sees live registrations only; files that ended
// processes left behind are removed while counting.
//
// The group names the program: ProgramGroup() gives one text per executable file, so processes started from
// the same file count together. A process may hold several registrations (each counts). Not thread-safe per
// object; counting may run on any thread.

#include <QString>

#include <memory>

namespace platform {

class LockFile;

class InstanceRegistration {
 public:
  // Registers the calling process in `group`; IsRegistered() tells whether that worked (a runtime folder
  // that cannot be written leaves the process unregistered, it is then not counted).
  explicit InstanceRegistration(const QString& group);
  // Ends the registration: the lock and the file go.
  ~InstanceRegistration();
  InstanceRegistration(const InstanceRegistration&) = delete;
  InstanceRegistration& operator=(const InstanceRegistration&) = delete;

  bool IsRegistered() const { return !m_path.isEmpty(); }

  // The number of live registrations of `group` in the session, this process's own included.
  static int CountLive(const QString& group);
  // Removes the registrations that ended processes left, of every group: each goes once nobody holds its
  // lock, whatever program file its process was started from.
  static void RemoveEnded();
  // The group of the running executable (a digest of its file path).
  static QString ProgramGroup();
  // The group of the executable file `program` (its canonical path).
  static QString GroupOf(const QString& program);

 private:
  std::unique_ptr<LockFile> m_file;
  QString m_path;
};

}  // namespace platform
