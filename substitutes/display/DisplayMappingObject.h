#pragma once
// CDisplayMappingObject: a variable mapping of a subdrawing: ViewVariable (DISPID 1), MappedVariable (2)
// and the mapping's parameter (6, a double). UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

class CDisplayMappingObject : public CDispatchObject {
 public:
  CDisplayMappingObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::MappingPtr mapping);

 private:
  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayDocument::MappingPtr m_mapping;
};
