#pragma once
// CDemoInstall: puts the demo installation into the simulated machine on the first start.
//
// The demo source folder holds "drive_c" (drive C: of the machine) and "basesystem" (the base system's
// installation folder). On the first start the whole folder is copied to "<machine>/demo": first into a
// temporary folder of this process, whose files and folders are then synced to the disk (only they: another
// program's unwritten data is not waited for), then renamed into place, so an interrupted copy, or one a
// crash cut short, is never taken for a finished one and is simply redone next time. The copier holds a lock
// beside its temporary folder for the copy's life: a start removes such a folder only once nobody holds it. An existing copy is the
// user's data and is kept as it is, but for the one addition below.
// The machine's drive table gets C: pointing at the copy's drive_c ("C: demo/drive_c", relative to the
// machine folder, so that a machine folder copied or moved elsewhere uses its own copy) unless it already maps
// C:; an older version's absolute line for its own copy is written in that form (platform/fs/PathMap.h says
// which lines those are), and a line the user set stays as written. A line of the copy's form whose folder is
// missing is not shown to be the program's: it stays as written, and the start uses the machine folder's own
// copy. Any other line whose folder is missing stays too: nothing on that drive can be read. A start says so on
// standard error once for each such drive (TellMissingDrives), and a start that fails names such a drive in its
// failure line (MissingDrivesCause).
// An overlay folder, when given and present, holds files made at build time in the demo's own layout (the
// icon files); they go into the copy with the demo, and a file the demo folder itself holds wins.
//
// Not thread-safe; call once at start-up. Several processes starting at once are safe: each copies into
// its own temporary folder and the first rename wins.
//
// One addition reaches a copy made from an older demo: the history section of the settings template
// ("HISTORYNAV", whose slots hold the displays the Navigate menu lists). A copy whose template lacks it
// gets the demo's section in that template and in every user's settings file made from the template
// before; nothing else in the copy changes.

#include "platform/text/String.h"

#include <QString>

#include <vector>

class CDemoInstall {
 public:
  CDemoInstall(const QString& demoFolder, const QString& machineFolder, const QString& overlayFolder = QString());

  // Makes sure the machine holds a copy of the demo and that drive C: is mapped. False with `error` set
  // when the demo source is missing or a file cannot be copied or written.
  bool Ensure(QString* error);

  // A drive of the machine's drive table (its last line) whose folder is missing: `folder` as the line names
  // it, and the machine folder's own copy the start uses instead (an older version's line for its copy), else
  // empty (nothing on the drive can be read).
  struct MissingDrive {
    char16_t letter;
    QString folder;
    QString ownCopy;
  };
  static std::vector<MissingDrive> MissingDrives(const QString& machineFolder);
  // What a start that fails names as its cause: the drives whose folders are missing and that nothing stands
  // in for ("drive C: names the folder "...", which is missing"); empty when there are none.
  static QString MissingDrivesCause(const QString& machineFolder);
  // Says on standard error, once for each drive whose folder is missing, which drive, which folder and what the
  // start does instead. Once a start: a window the start starts, which inherits its environment, does not say
  // it again. Main thread, after Ensure.
  void TellMissingDrives() const;

  // True when the last Ensure made a new copy (false when it found one).
  bool Copied() const { return m_copied; }
  // The display to show first: `argument` when given (a program path "C:\..." as it stands, a native path
  // made absolute), else the start display of the installation's settings template, else the station
  // overview of the demo application.
  CString StartDisplay(const QString& argument) const;

  // Native folders of the copy.
  QString CopyFolder() const;
  QString DriveCFolder() const;
  QString BaseSystemFolder() const;

 private:
  bool SourceIsComplete() const;
  void RemoveStaleCopies() const;
  bool CopyIntoPlace(QString* error);
  bool MapDriveC(QString* error) const;
  void AddHistorySection() const;

  QString m_demo;
  QString m_machine;
  QString m_overlay;
  bool m_copied = false;
};
