#pragma once
// CDisplayPresentationPartObject: one part of a value object's presentation (CDisplayPresentationObject):
// its kind is entry 7. The number part (kind 44) also answers the number-format interface
// {BFD58311-2663-11D2-B70B-006097DBAB66} with a CDisplayNumberFormatObject. UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

class CDisplayPresentationPartObject : public CDispatchObject {
 public:
  static IID NumberFormatInterface();

  CDisplayPresentationPartObject(std::shared_ptr<CDisplayScene> scene, CDisplayDocument::ObjectPtr object, long kind);

  HRESULT QueryInterface(REFIID iid, void** object) override;

 private:
  std::shared_ptr<CDisplayScene> m_scene;
  CDisplayDocument::ObjectPtr m_object;
  long m_kind;
};
