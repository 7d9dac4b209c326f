/*
 * Answers the data-binding interface of a graphic object: IsBound decides from the object's type
 * and its bindings, and the one entry hands out a presentation object over the same scene and
 * object.
 */
#include "substitutes/display/DisplayBindingObject.h"

#include "protocol/DisplayIds.h"
#include "substitutes/display/DisplayPresentationObject.h"

namespace {
using dvengine::kPresentationEntry;
}

IID CDisplayBindingObject::Interface() { return platform::com::GuidFromText(u"{8B9F0BED-F716-11D1-A4AA-0060089BD5A0}"); }

bool CDisplayBindingObject::IsBound(const CDisplayDocument::Object& object) {
  if (object.type == CDisplayDocument::Value) return object.variable != nullptr;
  // An empty mapping list counts as unbound, and types other than value and subdrawing are never
  // bound.
  return object.type == CDisplayDocument::Subdrawing && !object.mappings.empty();
}

CDisplayBindingObject::CDisplayBindingObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::ObjectPtr object)
    : m_scene(std::move(scene)), m_object(std::move(object)) {
  AddMethod(kPresentationEntry, u"Presentation", [this](CDispArgs&, COleVariant& r) {
    // A bound subdrawing gets here too; it receives an empty object, not an error.
    IDispatch* presentation = m_object->type == CDisplayDocument::Value
                                  ? new CDisplayPresentationObject(m_scene, m_object)
                                  : nullptr;
    r = COleVariant::FromDispatch(presentation, false);
  });
}
