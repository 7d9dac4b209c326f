#pragma once
// CCommonUtils: the small services that need the main frame's context: the install root, write rights and
// file times, the base system's session values and date-time format, text widths and lighter colours of the
// bar, the display control's periods, program launching and the manual, the names of views, levels and
// modes, and the rooting of paths and display references under the install root.
//
// One object per main frame, a by-value member of its layout-handling base, which hands it a back pointer
// right after construction. The base system is asked anew at every call (only the server's date-time format
// is cached by the owner). User-interface thread only, except the topmost keeper thread of a started
// program, which touches nothing but its record and that program's windows.

#include "platform/core/Handles.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class ILayoutAccess;
class CFont;
class CDC;

typedef DWORD COLORREF;

class CCommonUtils {
 public:
  // The topmost keeper's record: the started program and its windows found so far.
  struct TopmostRecord {
    DWORD processId = 0;
    std::vector<HWND> windows;
  };

  CCommonUtils();
  virtual ~CCommonUtils();
  CCommonUtils(const CCommonUtils&) = delete;
  CCommonUtils& operator=(const CCommonUtils&) = delete;

  void SetLayoutHandling(ILayoutAccess* owner) { m_pLayoutHandling = owner; }

  // --- Install root and session ---
  // The drive of the base system's installation ("C:"); empty when it cannot be had.
  CString GetSysStartupPath();
  // Both outputs start at 0; S_FALSE (1) while nobody is logged in; otherwise the login manager's result.
  HRESULT GetLoginSessionInfo(int& sessionTimeout, int& inactivityTimeout);
  // The logged-in application's logout notification times; outputs without a value stay untouched.
  HRESULT GetTheLogoutNotifyAppTimes(int& t1, int& t2, int& t3, int& t4, int& t5);
  // A strftime format: the configured one, else the base system's (logged in), else "%Y-%m-%d" and the
  // parts asked for.
  CString GetTheDayFormat(BOOL withHour, BOOL withMinutes, BOOL withSeconds);

  // --- Files and rights ---
  // May the current user write the file? A missing file counts as writable; a failed check as not.
  BOOL CheckUserRights(const CString& file);
  // Last modification in seconds since 1970 (low 32 bits); -1 for an empty name or an unreadable status.
  int GetFileModifiedTime(const CString& file);
  // Creation and modification times as "dd/mm/yyyy hh:mm:ss" (UTC); FALSE with the texts untouched.
  BOOL GetFileTimeStamps(const CString& file, CString& creation, CString& modification);
  // 12 for a positive whole number of at most 11 characters, else 1500.
  static int GetMaxIniValueLength(const CString& value);

  // --- Screen services ---
  BOOL AreWeRunningTerminalServices();
  // The width of the text in twips with the font, measured on the bar's window; -1 on failure.
  int CalculateTheStringLen(CFont* font, const CString& text);
  // The cursor's screen position in twips; -1 each without a device context.
  void GetCurrentCursorTwips(CDC* dc, long& x, long& y);
  // The colour moved towards white by `percent` (at most 100); 0 without the bar's window.
  COLORREF LightenColor(COLORREF color, int percent);
  // Hands the periods (milliseconds; -1: the configured one) to the display control, the signal connector
  // and the view's watchdog.
  void SetUpdateValuesForDVPlayer(int updatePeriod, int blinkPeriod);
  void ShowPDVersionUpgradeDlg(const CString& title, const CString& text, BOOL& dontShowAgain);

  // The calculations behind the screen services.
  static COLORREF LightenRgb(COLORREF color, int percent);
  static long PixelsToTwips(long pixels, int pixelsPerInch);
  static int TextWidthTwips(int extentWidth, int averageCharWidth, int pixelsPerInch, int weight);

  // --- Lists ---
  // TRUE when the lists differ in length or in any element (case counts).
  static BOOL AreStringListsDifferent(const std::vector<CString>& a, const std::vector<CString>& b);

  // --- Program launching ---
  // Runs a program or opens a document; TRUE when it was started. The parameters are split into
  // arguments by the command-line rules, never by a shell.
  BOOL MyShellExecute(const CString& verb, const CString& file, const CString& parameters, const CString& folder,
                      BOOL showErrors);
  // Puts double quotes around drive paths with blanks that name existing files (in place).
  static void MyValidateParameters(CString& parameters, int start);
  static DWORD TopmostWindowsThreadProc(void* record);
  static BOOL EnumWindowsOfProcess(HWND window, LPARAM record);
  // Opens the manual (empty: the configured one) as a document.
  void ShowDocumentation(const CString& path);
  // The string id of a shell failure code's message; 0 for a code without one.
  static UINT ShellErrorStringId(int code);

  // --- Display macros and names ---
  CString GetDisplayMacroName(int viewSlot, int subKind);
  static void GetDisplayIndexFromMacro(const CString& macro, int& viewSlot, int& subKind);
  static CString MapMacroToRealName(const CString& macro, BOOL shortForm);
  static CString MapRealNameToMacro(const CString& title);
  static CString GetAuthLevelText(int level);
  static int GetAuthLevelFromText(const CString& text);
  static int GetMouseModeFromName(const CString& name);
  static BOOL IsTimePeriodName(const CString& name);

  // --- Install paths and display references ---
  static BOOL IsDriveLetterPath(const CString& text);
  CString CheckHasDriveLetterEntry(const CString& path);
  CString ReplaceFileNameInst(const CString& path);
  CString ReplaceFileNameInstIfDoesNotExist(const CString& path, BOOL emptyIfMissing);
  CString DoThePictInstStuff(const CString& reference, BOOL searchPictureFolder);
  static CString MakeLogicalPictureName(const CString& displayPath);
  CString MakeAplPicturePath(const CString& firstPart, const CString& secondPart);

  // Values the main frame and the login handler cache here; -1001 = not yet known.
  int m_iFrameWindowCache = -1001;
  int m_iMenuStateCache = -1001;
  int m_iMenuStateCache2 = -1001;
  // The manual: full path below the install root (the file the manual command opens), folder and name.
  CString m_sManualFullPath;
  CString m_sManualPath;
  CString m_sManualName;

 private:
  // The reference rooted on the install root, keeping a leading double quote.
  CString RootOnInstall(const CString& reference, const CString& root);
  CString MoveIntoPictureFolder(const CString& rooted, const CString& root, const CString& pictureFolder);
  void ShowMessage(const CString& text);

  ILayoutAccess* m_pLayoutHandling = nullptr;
};
