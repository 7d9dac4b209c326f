#pragma once
// CFrameServices: what the application object asks of the main frame beyond what every frame window offers
// (active view, layout, title): the frame's custom-display configuration and file names, its layout-saving
// mutex, the bar's
// dialog colours and font, and the frame's own way of opening a display file. The main frame derives from
// it; the application finds it on its main window. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

class CFilePathGen;
class CFont;
class CGenericDisplay;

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
};
