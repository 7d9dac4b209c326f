#pragma once
// A folder whose files are one set (the toolbar shortcuts: one file per display) is replaced as a whole: a
// reader, and the next start after a writer killed at any step, finds the old set or the new one, never a part.
//
// The new set is written into a folder of its own beside the target, ".<name>.corvane-tmp.<random>.set", and
// then takes the target's place in one step: the two folders are exchanged (renameat2 RENAME_EXCHANGE) and the
// old set, now under the other name, is removed. A missing target is made by a rename that replaces nothing.
// A file system that cannot exchange (NFS, most FUSE file systems) takes two renames: the target first moves
// aside (".<name>.corvane-tmp.<random>.aside"), then the new folder takes its name. A writer killed between the
// two leaves no target; RestoreFolder, which the folder's readers call, moves the set aside back then.
//
// The writer holds its temporary file ".<name>.corvane-tmp.<random>" (FileLock.h) from before it makes its
// folder until it has removed it: a folder whose file nobody holds is a killed writer's, and the next
// replacement of the same target removes it (or moves it back, as above). A running writer's folders stay.
// Such a name that is no folder (a symbolic link, a file) goes by its name alone, and is never moved back: no
// cleanup follows a link, to a folder of the user's or anywhere else.
//
// A symbolic link as the target is followed: the folder it names is replaced, the link stays. The new folder
// gets the mode of the folder it replaces (a new one: 0777 less the umask). One object per replacement, on one
// thread; replacements of different targets may run on several threads.

#include <QByteArray>
#include <QString>

namespace platform {
namespace fs {

class FolderReplacement {
 public:
  // Makes the new set's folder beside the native folder `target`, whose parent must exist, after clearing what
  // killed replacements of the same target left. Begun() tells whether it was made.
  explicit FolderReplacement(const QString& target);
  // A replacement not committed takes its folder, with what was written into it, away.
  ~FolderReplacement();
  FolderReplacement(const FolderReplacement&) = delete;
  FolderReplacement& operator=(const FolderReplacement&) = delete;

  bool Begun() const { return m_markFd >= 0 && !m_folder.isEmpty(); }
  // The native folder to write the new set into.
  QString Folder() const;
  // Puts the new set in the target's place, written to the disk before it is shown, and removes the old one.
  // False, the target as it was, when the new set could not take its place.
  bool Commit();

 private:
  void Abandon();

  QByteArray m_target;  // encoded, a link followed
  QByteArray m_mark;    // the held file
  QByteArray m_folder;  // the new set's folder, empty once it has gone
  int m_markFd = -1;
};

// What a replacement killed between its two renames left: when no folder has the native name `target`, the set
// that replacement moved aside is moved back. Costs one look when the folder is there. For the folder's readers.
void RestoreFolder(const QString& target);

// Everything replacements of the native folder `target` that were killed left beside it: the set one of them
// moved aside comes back when no folder has the target's name, and their other folders (a new set, an old set
// not yet removed) and their temporary files go. A running replacement's stay. Lists the target's parent once.
// For a start's cleanup, which finds them where nobody replaces the folder again (the next replacement of the
// same target clears them too).
void RemoveDeadReplacements(const QString& target);

// Removes the native path as it is, never what a symbolic link names: a folder with everything in it (a link in
// it goes as a link), a link or a file alone. Each folder is opened without following a link and emptied
// through its descriptor. For what the program itself leaves: a killed writer's folder, a copy cut short.
// False when something stayed (true when nothing was there).
bool RemoveWithoutFollowing(const QString& path);

// Moves the native folder `from` to `to`, which must not exist, as a whole: one rename, or across file systems a
// copy made whole beside `to` (as above) before `from` is removed, so a move cut short leaves all of the set in
// one of the two folders. False, nothing moved, when `to` exists or nothing could be moved.
bool MoveFolderWhole(const QString& from, const QString& to);

}  // namespace fs
}  // namespace platform
