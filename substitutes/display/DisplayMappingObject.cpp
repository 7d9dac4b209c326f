/*
 * Hands out one variable mapping of a subdrawing through read-only properties. Each read of a
 * variable wraps it in a new CDisplayVariableObject that is given the same scene; nothing is
 * cached, so a read follows the mapping's current state.
 */
#include "substitutes/display/DisplayMappingObject.h"

#include "substitutes/display/DisplayVariableObject.h"

CDisplayMappingObject::CDisplayMappingObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::MappingPtr mapping)
    : m_scene(std::move(scene)), m_mapping(std::move(mapping)) {
  AddProperty(1, u"ViewVariable", [this](CDispArgs&, COleVariant& r) {
    r = COleVariant::FromDispatch(new CDisplayVariableObject(m_scene, m_mapping->viewVariable), false);
  }, nullptr);
  AddProperty(2, u"MappedVariable", [this](CDispArgs&, COleVariant& r) {
    r = COleVariant::FromDispatch(new CDisplayVariableObject(m_scene, m_mapping->mappedVariable), false);
  }, nullptr);
  AddProperty(6, u"Parameter", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_mapping->parameter); }, nullptr);
}
