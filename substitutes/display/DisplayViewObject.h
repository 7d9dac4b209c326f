#pragma once
// CDisplayViewObject: a loaded view, or the inner view of a subdrawing: Objects (DISPID 5), DataSources (7),
// Attributes (12), AddRectangle (54), AddSubdrawing (56), ClearCache (78), PriorityResolution (81) and
// WindowActive (86, put). Positions given in client or pixel units are converted with the control's current
// view; an inner view converts on to its drawing's own units. UI thread only.

#include "platform/com/DispatchObject.h"
#include "substitutes/display/DisplayScene.h"

#include <QTransform>

class CDisplayViewObject : public CDispatchObject {
 public:
  CDisplayViewObject(std::shared_ptr<CDisplayScene> scene, std::shared_ptr<CDisplayDocument> doc,
                     const QTransform& toWorld = QTransform());

  IDispatch* NewObject(const CDisplayDocument::ObjectPtr& object) const;

 private:
  QPoint ToDocument(long x, long y, long system) const;
  void ApplyLineAttributes(IDispatch* attributes, CDisplayDocument::Object* object) const;
  void AddRectangle(CDispArgs& args, COleVariant& result);
  void AddSubdrawing(CDispArgs& args, COleVariant& result);

  std::shared_ptr<CDisplayScene> m_scene;
  std::shared_ptr<CDisplayDocument> m_doc;
  QTransform m_toWorld;
};
