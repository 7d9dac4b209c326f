#pragma once
// CtoolInitializations: tools of the bar that the frame caches after the bar is built. This is the part
// the tool authorization reads: the view-information field tool (id 35607 of band "tbViewInfo"), whose
// caption shows the shown display's name. UI thread only.

#include "controls/ActBarTool.h"

class CtoolInitializations {
 public:
  static constexpr LONG kViewInfoFieldToolId = 35607;

  // Caches the view-information field tool (takes over the reference; null clears the cache).
  void InitViewInfo(LPDISPATCH viewInfoTool);
  // Whether a tool is cached, and its id (-1 when none).
  BOOL HasViewInfoTool() const { return !m_viewInfoTool.IsEmpty(); }
  LONG GetViewInfoToolId();

 private:
  CActBarTool m_viewInfoTool;
};
