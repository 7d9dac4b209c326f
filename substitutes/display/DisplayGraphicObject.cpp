#include "substitutes/display/DisplayGraphicObject.h"

#include "platform/com/OleException.h"
#include "substitutes/display/DisplayAttributesObject.h"
#include "substitutes/display/DisplayBindingObject.h"
#include "substitutes/display/DisplayCollection.h"
#include "substitutes/display/DisplayColorObject.h"
#include "substitutes/display/DisplayDispatchReader.h"
#include "substitutes/display/DisplayMappingObject.h"
#include "substitutes/display/DisplayRuleObject.h"
#include "substitutes/display/DisplaySymbolObject.h"
#include "substitutes/display/DisplayViewObject.h"

#include <algorithm>
#include <cmath>

namespace {

COleVariant Bool(bool value) { return COleVariant(static_cast<short>(value ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); }

}  // namespace

CDisplayGraphicObject::CDisplayGraphicObject(std::shared_ptr<CDisplayScene> scene, std::shared_ptr<CDisplayDocument> owner,
                                             CDisplayDocument::ObjectPtr object, const QTransform& toWorld)
    : m_scene(std::move(scene)), m_owner(std::move(owner)), m_object(std::move(object)), m_toWorld(toWorld) {
  auto o = m_object;
  AddProperty(1, u"Name", [o](CDispArgs&, COleVariant& r) { r = COleVariant(CString(o->name)); }, nullptr);
  AddProperty(2, u"Type", [o](CDispArgs&, COleVariant& r) { r = COleVariant(static_cast<long>(o->type)); }, nullptr);
  AddProperty(
      5, u"Color",
      [o](CDispArgs&, COleVariant& r) {
        r = COleVariant::FromDispatch(new CDisplayColorObject(o->color.index >= 0 ? o->color.index : 7), false);
      },
      [this](CDispArgs&, const COleVariant& v) {
        if (v.vt != VT_DISPATCH) throw COleException(DISP_E_TYPEMISMATCH);
        const int index = CDisplayDispatchReader::ColorIndexOf(v.pdispVal);
        if (index < 0) throw COleException(E_INVALIDARG);
        m_object->color = CDisplayDocument::ColorRef::Index(index);
        m_object->recolored = m_object->type == CDisplayDocument::Subdrawing;
        m_scene->Repaint();
      });
  AddProperty(14, u"Attributes", [o](CDispArgs&, COleVariant& r) {
    r = COleVariant::FromDispatch(new CDisplayAttributesObject(o, &o->attributes), false);
  }, nullptr);
  AddMethod(31, u"NativeAttributes", [o](CDispArgs&, COleVariant& r) {
    r = COleVariant::FromDispatch(CDisplaySymbolObject::NewNativeAttributes(o, &o->attributes), false);
  });
  AddProperty(17, u"Detectable", [o](CDispArgs&, COleVariant& r) { r = Bool(o->detectable); }, nullptr);
  AddProperty(
      19, u"DrawState", [o](CDispArgs&, COleVariant& r) { r = COleVariant(o->drawState); },
      [o](CDispArgs&, const COleVariant& v) { o->drawState = v.ToLong(); });
  AddProperty(20, u"Rules", [o](CDispArgs&, COleVariant& r) {
    r = COleVariant::FromDispatch(
        new CDisplayCollection([o] { return static_cast<long>(o->rules.size()); },
                               [o](long i) -> IDispatch* { return new CDisplayRuleObject(o->rules[static_cast<size_t>(i - 1)]); }),
        false);
  }, nullptr);
  AddMethod(30, u"Delete", [this](CDispArgs&, COleVariant&) { Delete(); });
  AddMethod(33, u"Erase", [this](CDispArgs&, COleVariant&) {
    m_object->erased = true;
    m_scene->Repaint();
  });
  AddMethod(34, u"Draw", [this](CDispArgs&, COleVariant&) {
    m_object->erased = false;
    m_scene->Repaint();
  });
  AddMethod(35, u"Move", [this](CDispArgs& a, COleVariant&) { Move(a); });
  AddMethod(38, u"Extent", [this](CDispArgs& a, COleVariant& r) { Extent(a, r); });
  AddProperty(
      49, u"Priority", [o](CDispArgs&, COleVariant& r) { r = COleVariant(o->priority); },
      [this](CDispArgs&, const COleVariant& v) {
        m_object->priority = v.ToLong();
        m_scene->Repaint();
      });
  AddProperty(52, u"RelatedObject", [](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(nullptr); }, nullptr);
  AddProperty(1002, u"SubdrawingFile", [o](CDispArgs&, COleVariant& r) { r = COleVariant(CString(o->file)); }, nullptr);
  AddSubdrawingMembers();
}

void CDisplayGraphicObject::AddSubdrawingMembers() {
  auto o = m_object;
  AddProperty(1003, u"SubdrawingView", [this](CDispArgs&, COleVariant& r) {
    if (!m_object->inner) {
      r = COleVariant::FromDispatch(nullptr);
      return;
    }
    const QPoint at = m_object->points.empty() ? QPoint() : m_object->points[0];
    const QTransform inner(m_object->scaleX, 0, 0, m_object->scaleY, at.x(), at.y());
    r = COleVariant::FromDispatch(new CDisplayViewObject(m_scene, m_object->inner, inner * m_toWorld), false);
  }, nullptr);
  AddProperty(1006, u"Mappings", [this](CDispArgs&, COleVariant& r) {
    auto scene = m_scene;
    auto object = m_object;
    r = COleVariant::FromDispatch(
        new CDisplayCollection([object] { return static_cast<long>(object->mappings.size()); },
                               [scene, object](long i) -> IDispatch* {
                                 return new CDisplayMappingObject(scene, object->mappings[static_cast<size_t>(i - 1)]);
                               }),
        false);
  }, nullptr);
  AddProperty(
      1008, u"XScaleFactor", [o](CDispArgs&, COleVariant& r) { r = COleVariant(o->scaleX); },
      [this](CDispArgs&, const COleVariant& v) {
        const double s = v.ToDouble();
        if (s == 0.0 || !std::isfinite(s)) throw COleException(E_INVALIDARG);
        m_object->scaleX = s;
        m_scene->Repaint();
      });
  AddProperty(
      1009, u"YScaleFactor", [o](CDispArgs&, COleVariant& r) { r = COleVariant(o->scaleY); },
      [this](CDispArgs&, const COleVariant& v) {
        const double s = v.ToDouble();
        if (s == 0.0 || !std::isfinite(s)) throw COleException(E_INVALIDARG);
        m_object->scaleY = s;
        m_scene->Repaint();
      });
}

HRESULT CDisplayGraphicObject::QueryInterface(REFIID iid, void** object) {
  if (iid == CDisplaySymbolObject::Interface() && CDisplaySymbolObject::Answers(*m_object)) {
    if (object == nullptr) return E_POINTER;
    *object = static_cast<IDispatch*>(new CDisplaySymbolObject(m_object));
    return S_OK;
  }
  if (iid != CDisplayBindingObject::Interface() || !CDisplayBindingObject::IsBound(*m_object)) {
    return CDispatchObject::QueryInterface(iid, object);
  }
  if (object == nullptr) return E_POINTER;
  *object = static_cast<IDispatch*>(new CDisplayBindingObject(m_scene, m_object));
  return S_OK;
}

QRectF CDisplayGraphicObject::WorldExtent() const {
  const QRect e = m_object->Extent();
  if (e.isNull()) return QRectF();
  return m_toWorld.mapRect(QRectF(QPointF(e.left(), e.top()), QPointF(e.right(), e.bottom()))).normalized();
}

void CDisplayGraphicObject::Move(CDispArgs& args) {
  double dx = args.Long(0);
  double dy = args.Long(1);
  const long system = args.Long(2);
  if (!CViewTransform::IsKnownSystem(system)) throw COleException(E_INVALIDARG);
  if (system != CViewTransform::World) {
    // Pixels to world: client y grows downwards, the other two systems upwards.
    const double s = m_scene->view.AbsoluteScaleFactor();
    dx /= s;
    dy = (system == CViewTransform::Client ? -dy : dy) / s;
  }
  // The offset is in the display's world; objects of an embedded drawing move in their own units.
  const double sx = m_toWorld.m11();
  const double sy = m_toWorld.m22();
  const int ix = static_cast<int>(std::lround(sx != 0.0 ? dx / sx : dx));
  const int iy = static_cast<int>(std::lround(sy != 0.0 ? dy / sy : dy));
  m_object->MoveBy(ix, iy);
  m_scene->Repaint();
}

void CDisplayGraphicObject::Extent(CDispArgs& args, COleVariant& result) {
  const long system = args.Long(4);
  const QRectF box = WorldExtent();
  if (box.isNull() || !CViewTransform::IsKnownSystem(system)) {
    result = Bool(false);
    return;
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  m_scene->view.Transform(box.left(), box.top(), CViewTransform::World, &x1, &y1, system);
  m_scene->view.Transform(box.right(), box.bottom(), CViewTransform::World, &x2, &y2, system);
  args.SetLong(0, std::lround(x1));
  args.SetLong(1, std::lround(y1));
  args.SetLong(2, std::lround(x2));
  args.SetLong(3, std::lround(y2));
  result = Bool(true);
}

void CDisplayGraphicObject::Delete() {
  auto& objects = m_owner->objects;
  const auto it = std::find(objects.begin(), objects.end(), m_object);
  if (it == objects.end()) return;  // deleted before
  objects.erase(it);
  m_scene->Repaint();
}
