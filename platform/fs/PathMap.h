#pragma once
// The path model. The program keeps file names as drive-letter texts with backslashes ("C:\kn\temp\"); at
// the file-system boundary they are mapped to POSIX paths: the simulated machine's drive table maps a drive
// letter to a folder, "\" becomes "/", and a component that does not exist with exactly that spelling is
// looked up ignoring letter case (the first match in directory order wins). "." and ".." components are
// resolved lexically and stop at the drive root, so no name leaves its drive. What was resolved is
// remembered: a path or folder found before is given as it was found while it still exists, and a missing
// path keeps its answer while the deepest folder on its way is unchanged (nothing created, removed or
// renamed in it).
//
// The drive table is the file "drives" in the machine folder, one line per drive: "C: /absolute/folder", or
// "C: demo/drive_c", a folder relative to the machine folder (the form the program writes for the folders of
// the machine itself, so that a machine folder copied, restored or renamed elsewhere uses its own). Lines that
// begin with "#" are comments. Older versions named the machine's own copy absolutely
// ("C: <machine folder>/demo/drive_c"): such a line is read as this machine folder's "demo/drive_c" when it
// names this machine folder's copy or that of another machine folder of this program (one whose own table maps
// C: to its own copy, which is this user's), and may be written anew in the relative form. One whose folder is
// missing (a home moved elsewhere, or a drive not mounted yet) is read as this machine folder's copy too, but
// nothing shows it to be the program's: it is kept as written. Any other folder, whatever its name, is the drive
// as written.
// A machine without an entry for C: maps C: to "<machine folder>/drive_c". Thread-safe.

#include "platform/text/String.h"

#include <QString>

namespace platform {
namespace fs {

// The native path for a program path; empty when the name has no mapping (a UNC name, a relative name, an
// unknown drive). Trailing separators are kept so callers can still tell a folder name.
QString ToNative(const CString& path);
// As ToNative, but a path resolved before is given as it was resolved, without looking whether it still
// exists (`*resolvedBefore` tells): for callers that look at the file anyway and ask ToNative again when it
// is not there.
QString ToNativeResolvedBefore(const CString& path, bool* resolvedBefore);
// True when the program path has a drive mapping (false for UNC "\\server\share" names).
bool HasMapping(const CString& path);
// The program path for a native path below one of the mapped drives; empty when no drive covers it.
CString FromNative(const QString& native);
// Whether a native path lies in a native folder (or is that folder), both with their links and "." and
// ".." resolved; a name that does not exist is taken where its folder really is. False when the folder or
// the path's folder does not exist.
bool LiesInFolder(const QString& native, const QString& folder);

// One line of the drive table as every reader takes it.
struct DriveTableEntry {
  char16_t letter = 0;  // upper case for a to z
  QString folder;       // the native folder, cleaned
  // An absolute folder read as the machine folder's own copy: an older version's line for it (see above).
  bool olderOwnCopy = false;
  // The folder as written, when it has the own copy's form but is missing: read as the machine folder's own
  // copy, kept as written (see above). Empty otherwise.
  QString missingFolder;
};
// What `line` maps for the machine folder `machine`; false for a comment, an empty or malformed line.
bool ReadDriveTableLine(const QString& line, const QString& machine, DriveTableEntry* entry);

// Drive table management (tests and the run command).
void SetDrive(char16_t letter, const QString& folder);
void ReloadDriveTable();

}  // namespace fs
}  // namespace platform
