#include "commandbar/toolInitializations.h"

void CtoolInitializations::InitViewInfo(LPDISPATCH viewInfoTool) { m_viewInfoTool.AttachDispatch(viewInfoTool); }

LONG CtoolInitializations::GetViewInfoToolId() {
  if (m_viewInfoTool.IsEmpty()) return -1;
  return m_viewInfoTool.GetLongProperty19();
}
