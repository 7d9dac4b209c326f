// CMainFrame: the frame commands that the views' keyboard shortcuts run. The commands whose handlers the
// frame carries run them; the others are recorded until their handlers land.

#include "frame/MainFrame.h"

#include "platform/trace/Trace.h"

void CMainFrame::RunFrameCommand(FrameCommand command) {
  CFrameServices::RunFrameCommand(command);
  switch (command) {
    case kShowTheLoginDialog:
      ShowTheLoginDialog(FALSE, FALSE, FALSE, FALSE);
      break;
    case kShowTheShortCutKeysDialog:
      ShowTheShortCutKeysDialog();
      break;
    default:
      break;
  }
}
