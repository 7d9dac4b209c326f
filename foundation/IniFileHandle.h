#pragma once
// CIniFileHandle: the program's only access to INI files. Every settings, definition, zoom-area,
// note-marker and per-display INI file is read and written here, with the file's full program path on
// every call.
//
// On top of the profile functions it adds: the default "NONE" for every read, fixed buffer sizes (10241
// characters for a value, 20480 for a name list), creation of a missing file as an empty UTF-16LE file
// before the first write (so the file stays UTF-16LE), a writes-blocked switch shared with its file-system
// helper, and a read cache that holds whole files for the length of one batch of look-ups.
//
// Reads answer a missing file with an empty text, FALSE or null; nothing throws or shows a message.
// User-interface thread only (checked in debug builds); no lock of its own: callers serialise INI work
// between processes with the named mutex "mtxWriteIniFile".
//
// A window object that is never created as a window: only its members are used.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/Wnd.h"

#include <map>
#include <memory>
#include <vector>

class CFileSysUtils;

class CIniFileHandle : public CWnd {
  DECLARE_DYNAMIC(CIniFileHandle)

 public:
  static constexpr int kValueBufferSize = 10241;
  static constexpr int kListBufferSize = 20480;

  CIniFileHandle();
  ~CIniFileHandle() override;
  CIniFileHandle(const CIniFileHandle&) = delete;
  CIniFileHandle& operator=(const CIniFileHandle&) = delete;

  // The value of section/key (at most 10240 characters); empty when the file or the value is absent or the
  // read failed. With useCache while the cache is on, answered from the cache.
  CString GetIniString(LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL useCache = FALSE);
  // Writes section/key = value. Creates the file's missing folders first when asked, and a missing file as
  // empty UTF-16LE. FALSE while writes are blocked or when the file cannot be created or written (a failure
  // the listener, if any, is told of).
  BOOL WriteIniString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR file, BOOL createFolders = FALSE);
  // Remove one key / one whole section. FALSE while writes are blocked or when the file does not exist.
  BOOL DeleteIniKey(LPCTSTR file, LPCTSTR section, LPCTSTR key);
  BOOL DeleteIniSection(LPCTSTR file, LPCTSTR section);
  // Whether the key / the section is there, names compared exactly or ignoring letter case. In cache mode a
  // section without keys counts as absent.
  BOOL IniKeyExists(LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL caseSensitive = FALSE);
  BOOL IniSectionExists(LPCTSTR file, LPCTSTR section, BOOL caseSensitive = FALSE);
  // A new[] buffer of 20480 characters holding the double-NUL-terminated key-name list of the section /
  // section-name list of the file; null when the file is absent, the read failed or found nothing. The
  // caller frees it with delete[]. A key list that begins with "NONE" means no keys.
  LPTSTR GetIniSectionKeys(LPCTSTR file, LPCTSTR section);
  LPTSTR GetIniSectionNames(LPCTSTR file);
  // The same lists as texts, in file order (empty where the functions above give null); the program uses
  // these, so that no caller frees a buffer by hand.
  std::vector<CString> GetIniSectionKeyList(LPCTSTR file, LPCTSTR section);
  std::vector<CString> GetIniSectionNameList(LPCTSTR file);

  // On: look-ups that ask for the cache are answered from whole files loaded at their first look-up. Off:
  // the cache is emptied. Writes never touch the cache: a file written while it is on keeps answering with
  // its content at load time.
  void SetReadCacheMode(BOOL on);
  // Blocks or allows every write, here and in the file-system helper.
  void SetWritesBlocked(BOOL blocked);
  // Hears of the settings that could not be saved (CUnsavedSettings).
  class UnsavedListener {
   public:
    virtual void Add(const CString& file, const CString& section, const CString& key) = 0;

   protected:
    ~UnsavedListener() = default;
  };
  // Tells the listener, when there is one, of a setting that could not be saved: the failed writes and
  // deletions of this object are told by themselves, a failed batch commit by the caller that made it.
  void NoteUnsaved(LPCTSTR file, LPCTSTR section, LPCTSTR key);
  // Sets the one listener; false when another listens already. Null ends the listening.
  BOOL ListenForUnsaved(UnsavedListener* listener);
  CFileSysUtils* GetFileSysUtils() { return m_pFileSysUtils; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  enum LookupKind { kLookupSection = 1, kLookupKey = 2, kLookupValue = 3 };
  // One cached file: one entry per key, section by section in file order.
  struct CachedFile {
    std::vector<CString> sections;
    std::vector<CString> keys;
    std::vector<CString> values;
  };

  static BOOL FileExists(LPCTSTR file);
  // Reads a name list into a new buffer; null on error or when nothing was read.
  static std::unique_ptr<TCHAR[]> ReadNameList(LPCTSTR file, LPCTSTR section);
  static std::vector<CString> SplitNameList(LPCTSTR list);
  static BOOL ListHolds(const std::vector<CString>& names, LPCTSTR name, BOOL caseSensitive);

  BOOL LoadIniFileToCache(LPCTSTR file, BOOL skipIfLoaded);
  CString LookupIniCache(int kind, LPCTSTR file, LPCTSTR section, LPCTSTR key, BOOL caseSensitive);

  CFileSysUtils* m_pFileSysUtils;
  BOOL m_bWritesBlocked = FALSE;
  BOOL m_bReadCacheMode = FALSE;
  UnsavedListener* m_unsaved = nullptr;
  std::map<CString, CachedFile> m_readCache;
};
