#pragma once
// CSearchProcessGraphics: the modeless Find dialog (template 227). It searches the objects of the shown
// process display, and of the displays embedded in it, by object name, logical name (LN) and index (IX),
// lists the hits, draws a highlight rectangle around the chosen one and asks its owner (the main frame) to
// zoom the display to it.
//
// Every hit is one SearchResultItem in m_results; each row of the result list carries the index of its
// record, so a row always shows, highlights and zooms to its own hit, whatever the sorting of the rows.
//
// The owner keeps one object for its whole life and creates the window per use (Create with IDD, then
// SetDisplayControl, SetSettings, SetLocateArguments and InitLocateState). Messages to the owner, all sent:
// kZoomMessage (wParam a BSTR "x1,y1,x2,y2" in world coordinates, freed by the owner), kMovedMessage after
// every move, and around the writes of Configure kLockIniMessage (answer 0: the settings lock was not taken,
// nothing is written), kUnlockIniMessage, kSyncTimeMessage (wParam file, lParam section: BSTRs freed by the
// owner) and kSyncIniMessage. kDestroyMessage from the owner destroys the window. UI thread only.

#include "foundation/FontModifierDialog.h"
#include "protocol/WindowMessages.h"
#include "view/CustomizeSearchPGDlg.h"
#include "view/SearchResultItem.h"

#include "controls/DVObject.h"

#include <vector>

class CDVMapping;
class CDVObjects;
class CDVPlayer;
class CIniFileHandle;
class CIniFileHandling;

class CSearchProcessGraphics : public CFontModifierDialog {
 public:
  static constexpr UINT IDD = 227;
  static constexpr UINT kZoomMessage = wm::kFindZoom;
  static constexpr UINT kDestroyMessage = wm::kFindReset;
  static constexpr UINT kMovedMessage = wm::kFindMoved;
  static constexpr UINT kLockIniMessage = wm::kLockIniFileWrite;
  static constexpr UINT kUnlockIniMessage = wm::kUnlockIniFileWrite;
  static constexpr UINT kSyncIniMessage = wm::kSynchronizeIni;
  static constexpr UINT kSyncTimeMessage = wm::kSyncTime;

  explicit CSearchProcessGraphics(CWnd* owner = nullptr);
  ~CSearchProcessGraphics() override;

  // --- Set by the owner before InitLocateState ---
  void SetDisplayControl(CDVPlayer* player) { m_player = player; }
  // The frame's settings (read) and INI access object (write), and the global default settings file that
  // Configure writes; the application and user files are kept for the owner.
  void SetSettings(CIniFileHandling* settings, CIniFileHandle* ini, const CString& defaultFile,
                   const CString& applicationFile, const CString& userFile);
  // A row preference of 0 is kept as -1 (none).
  void SetLocateArguments(int projectRight, int applicationRight, int userRight, const CString& objectName,
                          const CString& ln, const CString& ix, int zoomLevel, int rowPreference, int matchAll,
                          int findAtOnce);
  void ClearLocateArguments();
  // Prepares the new window: options, zoom list, radio buttons, the locate texts, and a search at once when
  // asked for and a text was given.
  void InitLocateState();

  // --- Used by the owner ---
  // Shows the first (TRUE) or the last row.
  void ShowFirstOrLastResult(BOOL first);
  // Erases and deletes the highlight rectangles drawn on the display.
  void RemoveHighlightObjects();
  // The OPC item id a subdrawing's mapping is bound to (the text of its mapped variable of the base system's
  // data source); empty for a mapping bound to anything else.
  static CString MappedOpcItemId(CDVMapping& mapping);
  BOOL WasFound() const { return m_bFound; }
  const std::vector<SearchResultItem>& GetResults() const { return m_results; }
  const CCustomizeSearchPGDlg::Options& GetOptions() const { return m_customizeDlg.m_options; }
  CCustomizeSearchPGDlg& GetCustomizeDialog() { return m_customizeDlg; }

  // The owner's side of kZoomMessage: zooms the process display view to the text's rectangle (world
  // coordinates) when it holds four comma-separated numbers and the view exists; frees the text.
  static void ZoomViewToRequestedRect(WPARAM wParam);

  // --- Matching (also used by the tests) ---
  // The part of the OPC item id between its last two backslashes contains `ln`, ignoring case.
  static BOOL MatchLogicalName(const CString& opcItemId, const CString& ln);
  // The part after the last backslash of the lower-cased OPC item id equals `ix` exactly.
  static BOOL MatchIndex(const CString& opcItemId, const CString& ix);
  // Margin added on each side of a hit's side of length `size` at zoom factor 1 to 5.
  static LONG ZoomMargin(LONG size, int zoomFactor);
  // The result rows: the short one of the list, and the full one with OPC item id and rectangle.
  CString ShortRow(const SearchResultItem& item) const;
  static CString FullRow(const SearchResultItem& item);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  void OnFind();
  void OnReset();
  void OnShow();
  void OnConfigure();
  void OnTextChanged();
  void OnResultDblClk();
  void OnZoomLevelChanged();
  void OnMatchAny();
  void OnMatchAll();
  void OnDestroy();
  LRESULT OnDestroyRequest(WPARAM wParam, LPARAM lParam);
  LRESULT OnMoved(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void LocalizeDialog();
  void FillZoomList(int level);
  BOOL ApplyLocateArguments();
  void Search();
  // Searches one objects collection (null: the shown view's); with `collect` returns the embedded displays
  // met, with their nested ones. Sets m_bFound on a hit.
  std::vector<CDVObject> SearchObjects(const CString& name, const CString& ln, const CString& ix, BOOL matchAll,
                                       BOOL resetCounter, BOOL collect, CDVObjects* objects);
  BOOL SearchOneObject(CDVObject& object, const CString& name, const CString& ln, const CString& ix,
                       BOOL matchAll);
  void CollectEmbeddedDisplays(CDVObject& object, std::vector<CDVObject>& out, int depth);
  void FillResultList();
  void ShowResult(int row, int mode);
  int ZoomFactor() const;
  void HighlightObject(LONG x1, LONG y1, LONG x2, LONG y2, LONG value);
  BOOL SendToOwner(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  void EnableControls(std::initializer_list<int> ids, BOOL enable);
  void EnableFindButtons();
  CString ItemText(int id) const;
  BOOL Checked(int id) const;

  CWnd* m_owner;
  CDVPlayer* m_player = nullptr;
  CIniFileHandling* m_settings = nullptr;
  CIniFileHandle* m_ini = nullptr;
  CString m_sDefaultIniFile;
  CString m_sApplicationIniFile;
  CString m_sUserIniFile;

  std::vector<SearchResultItem> m_results;
  std::vector<CDVObject> m_highlights;
  CString m_sInitialCaption;
  long m_lCounter = 0;
  BOOL m_bFound = FALSE;

  // Locate arguments.
  int m_iProjectRight = 0;
  int m_iApplicationRight = 0;
  int m_iUserRight = 0;
  CString m_sLocateName;
  CString m_sLocateLN;
  CString m_sLocateIX;
  int m_iLocateZoomLevel = -1;
  int m_iRowPreference = -1;
  int m_iMatchAll = 0;
  int m_iFindAtOnce = 0;

  CCustomizeSearchPGDlg m_customizeDlg;
};
