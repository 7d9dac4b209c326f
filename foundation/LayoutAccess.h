#pragma once
// ILayoutAccess: what the common utilities, the file names, the settings files and the display and zoom-area
// definitions ask of the frame's layout handler, which owns them: the frame's settings, each other, the INI
// access object, whether the bar's window exists, and the frame's message boxes. The layout handler implements it and hands itself to them
// right after construction. User-interface thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

class CCommonUtils;
class CFilePathGen;
class CFrameSettings;
class CIniFileHandle;

class ILayoutAccess {
 public:
  virtual CFrameSettings& GetFrameSettings() = 0;
  virtual CCommonUtils& GetCommonUtils() = 0;
  virtual CFilePathGen& GetFilePathGen() = 0;
  // The frame's INI access object; null while the frame has none.
  virtual CIniFileHandle* GetIniFileHandle() const = 0;
  // Whether the main bar's window exists.
  virtual BOOL HasBarWindow() = 0;
  // The frame's message box with a text, or with a text of the string table.
  virtual int ShowMessage(const CString& text, UINT style) = 0;
  virtual int ShowMessageId(UINT stringId, UINT style) = 0;

 protected:
  ~ILayoutAccess() = default;
};
