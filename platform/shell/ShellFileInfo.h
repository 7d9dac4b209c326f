#pragma once
// What the shell tells of a file or folder: its attributes (a folder, a shortcut) and its icon, as the
// desktop would show it. An icon file (".ico") shows its own picture; a shortcut (".lnk") the picture of its
// target; a folder the desktop's folder picture; any other file the desktop's picture of its kind.
//
// The desktop draws its pictures by kind (a folder; a file by its extension and whether it is a symbolic
// link): each kind is drawn once per size for the process, and every entry of that kind shows that picture.
//
// Icons are made on the UI thread only, and only under the widgets' application object (the desktop's
// pictures come from its style); elsewhere the call still answers for the file, without an icon.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#define SHGFI_SMALLICON 0x000000001u
#define SHGFI_ICON 0x000000100u
#define SHGFI_ATTRIBUTES 0x000000800u
#define SFGAO_LINK 0x00010000u
#define SFGAO_FOLDER 0x20000000u

struct SHFILEINFO {
  HICON hIcon = nullptr;  // with SHGFI_ICON: a new icon that the caller destroys (DestroyIcon)
  int iIcon = 0;
  DWORD dwAttributes = 0;  // with SHGFI_ATTRIBUTES: SFGAO_FOLDER, SFGAO_LINK
};

// Describes `path` (a program path or a native absolute path): with SHGFI_ICON its icon, 16 x 16 with
// SHGFI_SMALLICON, else 32 x 32; with SHGFI_ATTRIBUTES its attributes. `fileAttributes` and `size` are
// accepted for the callers' sake. 0 (and nothing made) when the file or folder does not exist.
UINT_PTR SHGetFileInfo(LPCTSTR path, DWORD fileAttributes, SHFILEINFO* info, UINT size, UINT flags);

class IDispatch;

namespace platform::shell {

// How many desktop pictures this process has drawn (one per kind and size; tests see that kinds are shared).
long long DesktopPictureLookups();

// The small picture, as a picture object (a new reference), of an entry that a folder listing found at
// `path` (as SHGetFileInfo takes it) with the native path `nativePath`, a folder or not, a symbolic link or
// not: the icon SHGetFileInfo gives it. Entries of one kind share the one picture
// object of their kind, made once for the process, with no copy or handle of their own (what a menu of
// hundreds of files wants); an icon file or a shortcut gets a picture object of its own. Null when no
// picture can be had.
IDispatch* SmallPictureOfListedEntry(const CString& path, const QString& nativePath, bool folder, bool link);
// How many shared picture objects of kinds this process holds (each keeps one picture handle for good).
int SharedKindPictures();

}  // namespace platform::shell
