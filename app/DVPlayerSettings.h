#pragma once
// CDVPlayerSettings: the process display control's settings that a start can give ("-pgview"), each either
// given or not. The application applies them right after it created the control; a setting that was not
// given keeps the control's own value or takes the application's default.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <optional>

struct CDVPlayerSettings {
  std::optional<BOOL> tooltips;
  std::optional<LONG> errorFilter;
  std::optional<LONG> errorMessageType;
  std::optional<LONG> clickOnObjectFilter;
  std::optional<LONG> mouseOverFilter;
  std::optional<LONG> inputUsedFilter;
  std::optional<BOOL> autoUpdate;
  std::optional<LONG> updatePeriod;
  std::optional<LONG> blinkCheckPeriod;
  std::optional<BOOL> enableBlinkOnLoad;
  std::optional<BOOL> drawViewOnLoad;
  std::optional<BOOL> readDataOnUpdate;
  std::optional<LONG> autoRepair;
  std::optional<BOOL> fireStateEvents;
  std::optional<LONG> drawMode;
  std::optional<BOOL> drawportStretch;
  std::optional<LONG> drawportType;
  std::optional<BOOL> enableRules;
  std::optional<BOOL> enableViewResTable;
  std::optional<CString> commandStream;
  std::optional<BOOL> reloadCommandStream;
  std::optional<CString> urlTarget;
  std::optional<CString> dvPathPrefix;
  std::optional<CString> dvPathSuffix;
  std::optional<CString> serverPath;
  std::optional<LONG> anchor;
  std::optional<CString> anchorName;
  std::optional<BOOL> useAmbientBackcolor;
  std::optional<short> borderStyle;
  std::optional<LONG> lineStyleMode;
  std::optional<LONG> layerMask;
};
