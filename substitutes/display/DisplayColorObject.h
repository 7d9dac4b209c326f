#pragma once
// CDisplayColorObject: the engine's colour object (created by class id, or handed out by a display object's
// Color): ColorIndex (DISPID 4, a short palette index) and SetColorIndex (9, a long index 0..255). A new
// colour holds index 7. UI thread only.

#include "platform/com/DispatchObject.h"

class CDisplayColorObject : public CDispatchObject {
 public:
  explicit CDisplayColorObject(int index = 7);
  static CLSID Clsid();
  int Index() const { return m_index; }

 private:
  int m_index;
};
