/*
 * Opens the documentation without a topic, provided the main frame has a window.
 */
#include "login/DialogHelp.h"

#include "frame/MainFrame.h"

void OnDialogHelp() {
  CMainFrame* frame = CMainFrame::GetMainFrame();
  if (frame && frame->GetSafeHwnd()) frame->GetCommonUtils().ShowDocumentation(CString());
}
