#pragma once
// CDisplayNumberFormatObject: the number-format interface of a value object's number part. Entry 7 takes a
// conversion such as "%1.2f" and puts it in place of the number conversion of the object's format (the
// texts around it stay); it answers S_OK, or E_INVALIDARG for a text that is no single number conversion.
// UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

class CDisplayNumberFormatObject : public CDispatchObject {
 public:
  CDisplayNumberFormatObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::ObjectPtr object);

 private:
  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayDocument::ObjectPtr m_object;
};
