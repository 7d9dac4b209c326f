#pragma once
// CDisplayGraphicObject: one graphic object of a view (DISPIDs as the workplace's CDVObject uses them):
// Name 1, Type 2, Color 5, Attributes 14, Detectable 17, DrawState 19, Rules 20, Delete 30, Erase 33,
// Draw 34, Move 35, Extent 38, Priority 49, RelatedObject 52, and for subdrawings SubdrawingFile 1002,
// SubdrawingView 1003, Mappings 1006, XScaleFactor 1008, YScaleFactor 1009. Objects bound to data also
// answer the engine's native data-binding interface (CDisplayBindingObject); subdrawings and value objects
// the symbol interface (CDisplaySymbolObject); entry 31 is the object's native attribute collection. Objects inside an embedded
// drawing carry the mapping from their drawing's coordinates to the display's world. UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

#include <QTransform>

class CDisplayGraphicObject : public CDispatchObject {
 public:
  CDisplayGraphicObject(std::shared_ptr<CDisplayScene> scene, std::shared_ptr<CDisplayDocument> owner,
                        CDisplayDocument::ObjectPtr object, const QTransform& toWorld);

  HRESULT QueryInterface(REFIID iid, void** object) override;

  // The object's bounding box in the display's world.
  QRectF WorldExtent() const;

 private:
  static const CDispatchClass<CDisplayGraphicObject>& Members();
  static void AddSubdrawingMembers(CDispatchClass<CDisplayGraphicObject>& t);
  static void PutScale(CDisplayGraphicObject& self, const COleVariant& value, double CDisplayDocument::Object::*scale);
  void Move(CDispArgs& args);
  void Extent(CDispArgs& args, COleVariant& result);
  void Delete();

  std::shared_ptr<CDisplayScene> m_scene;
  std::shared_ptr<CDisplayDocument> m_owner;
  CDisplayDocument::ObjectPtr m_object;
  QTransform m_toWorld;
};
