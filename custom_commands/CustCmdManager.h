#pragma once
// CCustCmdManager: custom commands kept in the bar tools' texts. This is the part the tool authorization
// and the bar utilities use: parsing a command that opens a display, and the font step of a tool. The
// editing, execution and dialogs join it with the custom-command subsystem. It is built with its icon
// handler and without owner; the layout handling that holds it gives it its owner right after. UI thread
// only.

#include "commandbar/IconHandler.h"
#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class CActiveBar3;
class CLayoutHandling;

class CCustCmdManager {
 public:
  void SetLayoutHandling(CLayoutHandling* owner) { m_pLayoutHandling = owner; }
  CLayoutHandling* GetLayoutHandling() const { return m_pLayoutHandling; }
  CIconHandler& GetIconHandler() { return m_iconHandler; }

  // The "TFS:" entry of a tool's text (the tool's font step); empty when absent or without a tool.
  CString GetTFSToolText(LPDISPATCH tool);
  // Writes the "TFS:" entry under the layout mutex "mtxSaveLayout" (an empty value removes it).
  void SetTFSToolText(LPDISPATCH tool, const CString& value);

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

  // Re-applying the captions of the user's own tools (45000-46999) and toolbars in the current language after
  // the bar was relocalized. These forms only record that they were asked ("CheckCustCmdLocalizations",
  // "CheckCustToolbarLocalizations") until the user items' localization joins them.
  void CheckCustCmdLocalizations();
  void CheckCustToolbarLocalizations(CActiveBar3* bar);
  std::vector<CString> m_localizationRequests;

 private:
  CIconHandler m_iconHandler;
  CLayoutHandling* m_pLayoutHandling = nullptr;
};
