#pragma once
// A folder a program cannot write to, made for a test and undone when the object goes: full (a small file
// system of its own over the folder, with the folder's files copied in, then filled) or read-only (the folder
// bound over itself read-only; for a user who is not root, its write bits taken away). Mounting needs root:
// where the machine does not let the test mount, Make* returns false with the reason and the test skips.

#include <QString>

#include <string>

namespace testenv {

class FolderFault {
 public:
  FolderFault() = default;
  ~FolderFault() { Undo(); }
  FolderFault(const FolderFault&) = delete;
  FolderFault& operator=(const FolderFault&) = delete;

  // mode: the access bits of the file system's top folder.
  bool MakeFull(const QString& folder, std::string* problem, unsigned mode = 0755);
  // Room again on a folder MakeFull filled, its files as they are now.
  void FreeRoom();
  bool MakeReadOnly(const QString& folder, std::string* problem);
  // The folder as it was (the files written to a full one meanwhile are lost).
  void Undo();

 private:
  QString m_mounted;
  QString m_readOnly;  // write bits taken away
};

}  // namespace testenv
