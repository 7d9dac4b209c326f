/*
 * Presents one piece of a value format to native callers: its kind as a numbered entry and, for a
 * number, a way to the number format. QueryInterface does not answer that interface itself but
 * makes a new CDisplayNumberFormatObject over the same scene and object.
 */
#include "substitutes/display/DisplayPresentationPartObject.h"

#include "protocol/DisplayIds.h"
#include "substitutes/display/DisplayNumberFormatObject.h"
#include "substitutes/display/DisplayPresentationObject.h"

namespace {
using dvengine::kKindEntry;
}

IID CDisplayPresentationPartObject::NumberFormatInterface() {
  return platform::com::GuidFromText(u"{BFD58311-2663-11D2-B70B-006097DBAB66}");
}

CDisplayPresentationPartObject::CDisplayPresentationPartObject(std::shared_ptr<CDisplayScene> scene,
                                                               CDisplayDocument::ObjectPtr object, long kind)
    : m_scene(std::move(scene)), m_object(std::move(object)), m_kind(kind) {
  AddMethod(kKindEntry, u"Kind", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_kind); });
}

HRESULT CDisplayPresentationPartObject::QueryInterface(REFIID iid, void** object) {
  // The other kinds have no number to format, so for them this id goes to the base class.
  if (iid != NumberFormatInterface() || m_kind != CDisplayPresentationObject::kNumberPart) {
    return CDispatchObject::QueryInterface(iid, object);
  }
  if (object == nullptr) return E_POINTER;
  *object = static_cast<IDispatch*>(new CDisplayNumberFormatObject(m_scene, m_object));
  return S_OK;
}
