#pragma once
// CCustCmdManager: custom commands kept in the bar tools' texts. This is the part the tool authorization
// reads: parsing a command that opens a display. The editing, execution and dialogs join it with the
// custom-command subsystem. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

class CCustCmdManager {
 public:
  // Parses a command that opens a display ("*PROG1_" type "@1" file "@2" window "@3" light "@4" name "@5"
  // options). The text may be a whole tool text; then its "CMD:" entry is parsed. With an empty text the
  // command of the tool being customized is parsed. Outputs are emptied first.
  void GetDisplayNameAndAdditionalInfo(const CString& commandText, CString& displayType, CString& displayFile,
                                       CString& windowMode, CString& light, CString& windowName,
                                       CString& startArguments, BOOL mapMacro);
  // TRUE when the command of the tool being customized opens a display; `processDisplay` is set when its type
  // is exactly "PROCESS_GRAPHICS".
  BOOL CheckCustToolDisplayDefined(int& processDisplay);

  // The text of the tool being customized (set when the bar's customization popup opens; empty when none).
  CString m_customizeToolText;
};
