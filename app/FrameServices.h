#pragma once
// CFrameServices: what the application object asks of the main frame beyond what every frame window offers
// (active view, layout, title): the frame's custom-display configuration and file names, its layout-saving
// mutex, the bar's
// dialog colours and font, the frame's own way of opening a display file, its directory-tree menus' language
// and the commands the views' keyboard shortcuts run. The main frame derives from it; the application finds
// it on its main window. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <vector>

class CFilePathGen;
class CFont;
class CGenericDisplay;
class CLayoutHandling;

class CFrameServices {
 public:
  virtual ~CFrameServices() = default;

  // The custom displays configured for the frame's settings files.
  virtual CGenericDisplay& GetGenericDisplay() = 0;
  // The frame's builder of file and folder names.
  virtual CFilePathGen& GetFilePathGen() = 0;
  // "mtxSaveLayout" of the frame's bar layer: taken with the nesting count of the process (waiting at most
  // 25000 ms; TRUE only when the wait succeeded) and given back one level.
  virtual BOOL CheckSavingLayoutMutexUnLocked() = 0;
  virtual void ReleaseSavingLayoutMutex(BOOL count) = 0;
  // The bar's colours (0x00BBGGRR) and font for dialogs; the font is the frame's (null when it has none).
  virtual const CFont* GetDlgColorsAndFont(COLORREF& textColor, COLORREF& backColor) = 0;
  // Opens a process display file the way every display the frame shows is opened; TRUE when it was opened.
  virtual BOOL OpenDocumentFileHelper(const CString& path, int recordInHistory, int reportMissingFile,
                                      int applyAutoZoom, int saveSession) = 0;

  // --- Language, window title and the views' keyboard shortcuts ---

  // The frame's layout-handling base (its settings values, display definitions and menus); null when the
  // frame has none.
  virtual CLayoutHandling* GetLayoutHandling();
  // Hands the user-interface language and country to the frame's directory-tree menus. Until the frame
  // carries those menus this keeps the two values (MenuLanguage, MenuCountry).
  virtual void SetFSMenuLanguage(const CString& language, const CString& country);
  const CString& MenuLanguage() const { return m_menuLanguage; }
  const CString& MenuCountry() const { return m_menuCountry; }

  // The frame commands the views' keyboard shortcuts run, each named after the frame's handler.
  enum FrameCommand {
    kShowTheLoginDialog, kShowTheShortCutKeysDialog, kOnToolsReset, kOnResetSetToolbarsFromDefaultLayout,
    kOnViewScrollBars, kOnViewStatusBar, kShowHideViewInfoToolbar, kShowHideMenuBar, kOnViewZoomToSelection,
    kOnViewMousePanning, kOnViewSelectSelection,
    // Leaves full screen (SetFullScreen with off); empties the record of the bar menu item entered last.
    kSetFullScreenOff, kClearEnteredMenuItem,
    kOnTrendsResetZoom, kOnMeasReportsResetZoom, kOnAlarmlisttemplate1ChangePresMode,
    kOnAlarmlisttemplate2ChangePresMode, kOnEventlistChangePresMode, kOnTrendsChangeUpdateMode,
    kOnMeasReportsChangeUpdateMode, kOnBlockinglistGotoBeginning, kOnTrendsMenuFirstPeriod,
    kOnMeasReportsGotoFirstPeriod, kOnUallistGotoBeginning, kOnAlarmlisttemplateLatestalarm,
    kOnEventlistGotoLastevent, kOnBlockinglistGotoEnd, kOnTrendsMenuLastPeriod, kOnMeasReportsGotoLastPeriod,
    kOnUallistGotoEnd, kOnEventlistGotoPreviousEventSet, kOnTrendsMenuPrevPeriod, kOnMeasReportsGotoPrevPeriod,
    kOnEventlistGotoNextEventSet, kOnTrendsMenuNextPeriod, kOnMeasReportsGotoNextPeriod,
    kOnAlarmlisttemplate2Reset, kOnBlockinglistRefresh, kOnTrendsRefresh, kOnMeasReportsRefresh,
    kOnUallistRefresh,
    kFrameCommandCount
  };
  // Runs the frame's handler of the command as its menu item does. Until the frame carries these handlers
  // this only records the command's name (RanFrameCommands) and traces it.
  virtual void RunFrameCommand(FrameCommand command);
  static const char16_t* FrameCommandName(FrameCommand command);
  const std::vector<CString>& RanFrameCommands() const { return m_ranFrameCommands; }
  void ClearRanFrameCommands() { m_ranFrameCommands.clear(); }

 private:
  CString m_menuLanguage;
  CString m_menuCountry;
  std::vector<CString> m_ranFrameCommands;
};
