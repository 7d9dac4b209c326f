#pragma once
// CViewHistory: the main frame's view history, like a web browser's: the process displays (by their file)
// and list views (by their macro name and preconfiguration) the user has shown, the current position and
// Back / Forward through them.
//
// Keys are unique ignoring letter case, the history holds at most kMaxEntries entries (the oldest goes), and
// a display whose file is named "logo.v" is never recorded. Navigating never adds entries; opening a display
// or list by any other route records it and cuts off the entries ahead. A Back or Forward to a display file
// that no longer exists reports it (the path and text 415), drops the entry and goes on.
//
// The history itself only keeps the two lists; whatever it needs of the frame (files, opening displays and
// lists, message boxes, the Back and Forward tools) it asks through a Host, which the frame implements. The
// history is not saved. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class CViewHistory {
 public:
  static constexpr int kMaxEntries = 20;
  // Texts: "Back", "Forward", "... was not found, removed from navigation history.", "Not authorized ...".
  static constexpr UINT kBackText = 4003;
  static constexpr UINT kForwardText = 4004;
  static constexpr UINT kMissingText = 415;
  static constexpr UINT kNotAuthorizedText = 295;

  // What the history asks of the main frame.
  class Host {
   public:
    virtual ~Host() = default;
    virtual BOOL HistoryFileExists(const CString& path) = 0;
    // A message box: `type` holds the icon (MB_ICONSTOP, MB_ICONINFORMATION).
    virtual void ShowHistoryMessage(const CString& text, UINT type) = 0;
    // Opens a display through the frame's display-opening routine; with `record` it enters the history
    // again (through SetNewDVPlayerFilePath).
    virtual void OpenHistoryDisplay(const CString& path, BOOL record) = 0;
    // Opens the list view a key names (macro, blank, preconfiguration).
    virtual void OpenHistoryListView(const CString& key) = 0;
    // The user's configured start display, else the default one; empty when there is none.
    virtual CString GetStartDisplay() = 0;
    virtual CString GetDefaultLogoFile() = 0;
    // The frame's setting "ViewDisplayName" (1: a list's caption is its title when it has one).
    virtual int GetViewDisplayNameSetting() = 0;

    // The Back and Forward tools (CViewHistoryTools does the work).
    virtual void EnableHistoryMenuItem(BOOL forward, BOOL enable) = 0;
    virtual void UpdateHistoryToolStates() = 0;
    virtual void RefreshHistoryCaptions(BOOL setEnabled) = 0;
    virtual void RecalcHistoryLayout() = 0;

    // The current view and its names, for the caption refresh, the access check and the toolbar filter.
    // The current view's key: the shown display file, or the list's macro and preconfiguration.
    virtual CString GetCurrentViewKey() = 0;
    // A key that is no display file as a list key (macro, blank, preconfiguration) when its first word is a
    // list keyword; otherwise unchanged.
    virtual CString NormalizeListKey(const CString& key) = 0;
    // The caption an entry gets without a given one: a display's view name, else its file name in upper
    // case; a list's view name, else the caption MakeListViewArrayItems builds without a title.
    virtual CString GetDefaultCaption(const CString& key) = 0;
    // Whether the user may open `name` (empty: the current view, filled in); the levels for the message.
    virtual BOOL MayOpenHistoryEntry(CString& name, LONG& currentLevel, LONG& requiredLevel) = 0;
    // The application pictures toolbar's display files.
    virtual std::vector<CString> GetApplicationToolbarFiles() = 0;
    virtual BOOL IsProcessDisplayCurrent() = 0;
    virtual CString GetShownDisplayFile() = 0;
    // The shown display's file is missing or hidden.
    virtual BOOL IsMissingOrHidden(const CString& file) = 0;
    // "startup.v" or "logo.v".
    virtual BOOL IsStartupOrLogoDisplay(const CString& file) = 0;
  };

  CViewHistory() = default;

  // --- Recording (the frame calls these after a display or a list was shown) ---
  // SetNewDVPlayerFilePath: records a display while the record-in-history flag is set, and clears the flag.
  void SetNewDVPlayerFilePath(const CString& path, const CString& caption, Host& host);
  // SetNewListView: records a list view while list views are recorded.
  void SetNewListView(const CString& macro, const CString& preconfiguration, const CString& title, Host& host);
  // The key and caption of a list view.
  static void MakeListViewArrayItems(const CString& macro, const CString& preconfiguration, const CString& title,
                                     int viewDisplayName, CString& key, CString& caption);

  // --- Navigation ---
  void OnMainBack(Host& host);
  void OnMainForward(Host& host);

  // --- Captions and rights ---
  // "Back (<previous caption>)", or "Back" alone with `available` FALSE; the same for Forward.
  CString GetBackCaption(BOOL& available) const;
  CString GetForwardCaption(BOOL& available) const;
  // UpdateViewArrInfo: gives the entry of `key` (empty: the current view) the caption (empty: its default).
  BOOL UpdateViewArrInfo(const CString& caption, const CString& key, Host& host);
  // InitViewInfoVals: every entry's caption anew (after login and logout).
  void InitViewInfoVals(Host& host);
  // CheckAuthLevelVal: FALSE (after removing the entry, going Back and telling the user) when the user may
  // not open `name` (empty: the current view).
  BOOL CheckAuthLevelVal(const CString& name, Host& host);
  // SynhronizeAppToolbarWithHistory: keeps the displays the application pictures toolbar offers (and every
  // list view and the start display).
  void SynhronizeAppToolbarWithHistory(Host& host);

  // --- State ---
  const std::vector<CString>& GetKeys() const { return m_keys; }
  const std::vector<CString>& GetCaptions() const { return m_captions; }
  int GetCurrentPosition() const { return m_currentPosition; }
  int GetCount() const { return static_cast<int>(m_keys.size()); }
  // Empties both lists (position 0).
  void Clear();
  // Set by the display-opening routine when the display is to enter the history.
  BOOL m_bRecordInHistory = TRUE;
  // Cleared while Back or Forward reopen a list view.
  BOOL m_bRecordListViews = TRUE;

  // Display file keys end in ".v" or ".sd" (the display-name suffix forms).
  static BOOL IsDisplayKey(const CString& key);

 private:
  void Record(const CString& key, const CString& caption);
  // Index of the first entry whose key equals `key` ignoring case; -1 for none.
  int Find(const CString& key) const;
  void RemoveAt(int index);
  void Reopen(const CString& key, Host& host);

  std::vector<CString> m_keys;
  std::vector<CString> m_captions;
  int m_currentPosition = 0;
};
