#pragma once
// Shell links (".lnk" files) in the documented binary shell-link format, the subset that points at a file:
// the 76-byte header, the link info with a volume id and the local base path (8-bit and UTF-16), and the
// description as the name string. Targets are program paths ("C:\pict\main.v").
//
// Reading also takes links that other writers made: an item-id list is skipped, the target is the local base
// path followed by the common path suffix (a network link gives "\\server\share\..." which has no mapping
// here), 8-bit and UTF-16 strings are both read, and the relative path, working folder, arguments, icon
// location and extra data blocks are passed over. Input is checked against its size throughout; a damaged
// file fails to load and never reads out of bounds.
//
// One object per use, on one thread at a time.

#include "platform/com/ComTypes.h"
#include "platform/text/String.h"

#include <QByteArray>
#include <cstdint>

// Resolve flags: no user interface, no update of the link, no search for a moved target.
constexpr DWORD SLR_NO_UI = 0x1;
constexpr DWORD SLR_NOUPDATE = 0x8;
constexpr DWORD SLR_NOSEARCH = 0x10;

namespace platform {
namespace fs {

class ShellLink {
 public:
  // Sets the target; its attributes, times and size are taken into the link when it exists.
  HRESULT SetPath(const CString& target);
  // The target; S_FALSE with an empty text when the link holds none.
  HRESULT GetPath(CString& target) const;
  HRESULT SetDescription(const CString& description);
  HRESULT GetDescription(CString& description) const;
  // S_OK when the link names a target, E_FAIL otherwise. The target is not looked for, so a link to a
  // missing file resolves; callers test the target themselves.
  HRESULT Resolve(DWORD flags) const;

  // Reads a link file (a program path); on failure the object keeps what it held.
  HRESULT Load(const CString& file);
  // Writes the link file in one step (never a torn file) and remembers it as the current file.
  HRESULT Save(const CString& file);
  const CString& GetCurFile() const { return m_file; }

  // The byte form of the link, and reading one; FromBytes leaves the object unchanged on failure.
  QByteArray ToBytes() const;
  bool FromBytes(const QByteArray& bytes);

 private:
  CString m_target;
  CString m_description;
  CString m_file;
  DWORD m_targetAttributes = 0;
  std::uint64_t m_creationTime = 0;  // FILETIME values (100 ns since 1601)
  std::uint64_t m_accessTime = 0;
  std::uint64_t m_writeTime = 0;
  DWORD m_targetSize = 0;
};

}  // namespace fs
}  // namespace platform
