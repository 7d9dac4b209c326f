#include "view/DisplayInfoHelper.h"

void CDisplayInfoHelper::Reset() { m_embeddedDisplayFiles.clear(); }

void CDisplayInfoHelper::AddEmbeddedDisplayFile(const CString& file) { m_embeddedDisplayFiles.push_back(file); }

void CDisplayInfoHelper::Attach(IDispatch* control) {
  Reset();
  m_control = control;
}
