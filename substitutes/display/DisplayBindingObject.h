#pragma once
// CDisplayBindingObject: the data-binding interface {8B9F0BED-F716-11D1-A4AA-0060089BD5A0} of a graphic
// object, answered by the objects that are bound to data (value objects with a variable, subdrawings with
// mappings). Entry 28 is the presentation of a value object (CDisplayPresentationObject); other objects
// give none. UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

class CDisplayBindingObject : public CDispatchObject {
 public:
  static IID Interface();
  // Whether the object answers the interface.
  static bool IsBound(const CDisplayDocument::Object& object);

  CDisplayBindingObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::ObjectPtr object);

 private:
  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayDocument::ObjectPtr m_object;
};
