/*
 * Exposes one drawing object of a display document to COM callers through a dispatch table that
 * all instances share. The wrapper holds no copy of the object's data: getters read the shared
 * document object, and members that change the picture write to it and then have the scene
 * repaint. Native interfaces are answered by separate objects made in QueryInterface. Geometry
 * goes through m_toWorld, which SubdrawingView extends by one embedding, so Move and Extent speak
 * the display's world at any nesting depth.
 */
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

// VARIANT_TRUE is -1, not 1, and VT_BOOL must be named because a short alone makes a VT_I2
// variant.
COleVariant Bool(bool value) { return COleVariant(static_cast<short>(value ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); }

}  // namespace

CDisplayGraphicObject::CDisplayGraphicObject(std::shared_ptr<CDisplayScene> scene, std::shared_ptr<CDisplayDocument> owner,
                                             CDisplayDocument::ObjectPtr object, const QTransform& toWorld)
    : m_scene(std::move(scene)), m_owner(std::move(owner)), m_object(std::move(object)), m_toWorld(toWorld) {
  ShareMembers(Members());
}

const CDispatchClass<CDisplayGraphicObject>& CDisplayGraphicObject::Members() {
  using Self = CDisplayGraphicObject;
  // Built once, on the first call. The handlers capture nothing and receive the instance as self,
  // which is what lets one table serve all objects.
  static const CDispatchClass<Self> table = [] {
    CDispatchClass<Self> t;
    t.AddProperty(1, u"Name", [](Self& self, CDispArgs&, COleVariant& r) { r = COleVariant(CString(self.m_object->name)); },
                  nullptr);
    t.AddProperty(2, u"Type", [](Self& self, CDispArgs&, COleVariant& r) {
      r = COleVariant(static_cast<long>(self.m_object->type));
    }, nullptr);
    t.AddProperty(
        5, u"Color",
        [](Self& self, CDispArgs&, COleVariant& r) {
          const auto& color = self.m_object->color;
          // A negative index means the colour has no palette entry to report, so the default index
          // stands in for it.
          const int index = color.index >= 0 ? color.index : CDisplayDocument::kDefaultColor;
          r = COleVariant::FromDispatch(new CDisplayColorObject(index), false);
        },
        [](Self& self, CDispArgs&, const COleVariant& v) {
          // pdispVal shares its storage with the other variant values, so the type has to be
          // checked before it is read.
          if (v.vt != VT_DISPATCH) throw COleException(DISP_E_TYPEMISMATCH);
          const int index = CDisplayDispatchReader::ColorIndexOf(v.pdispVal);
          if (index < 0) throw COleException(E_INVALIDARG);
          self.m_object->color = CDisplayDocument::ColorRef::Index(index);
          // Only a subdrawing gets this mark; for other types the assignment yields false.
          self.m_object->recolored = self.m_object->type == CDisplayDocument::Subdrawing;
          self.m_scene->Repaint();
        });
    t.AddProperty(14, u"Attributes", [](Self& self, CDispArgs&, COleVariant& r) {
      const auto& o = self.m_object;
      // The second argument points into the object, so the shared pointer goes along with it: the
      // address holds only while the object lives.
      r = COleVariant::FromDispatch(new CDisplayAttributesObject(o, &o->attributes), false);
    }, nullptr);
    t.AddMethod(31, u"NativeAttributes", [](Self& self, CDispArgs&, COleVariant& r) {
      const auto& o = self.m_object;
      r = COleVariant::FromDispatch(CDisplaySymbolObject::NewNativeAttributes(o, &o->attributes), false);
    });
    t.AddProperty(17, u"Detectable", [](Self& self, CDispArgs&, COleVariant& r) { r = Bool(self.m_object->detectable); },
                  nullptr);
    t.AddProperty(
        19, u"DrawState", [](Self& self, CDispArgs&, COleVariant& r) { r = COleVariant(self.m_object->drawState); },
        [](Self& self, CDispArgs&, const COleVariant& v) { self.m_object->drawState = v.ToLong(); });
    t.AddProperty(20, u"Rules", [](Self& self, CDispArgs&, COleVariant& r) {
      // The lambdas capture the object and not self, because the collection can outlive this
      // wrapper. Indexes are one-based: item 1 is rules[0].
      auto o = self.m_object;
      r = COleVariant::FromDispatch(
          new CDisplayCollection([o] { return static_cast<long>(o->rules.size()); },
                                 [o](long i) -> IDispatch* { return new CDisplayRuleObject(o->rules[static_cast<size_t>(i - 1)]); }),
          false);
    }, nullptr);
    t.AddMethod(30, u"Delete", [](Self& self, CDispArgs&, COleVariant&) { self.Delete(); });
    // Erase only sets a flag and Draw clears it again; the object stays in its document, unlike
    // after Delete.
    t.AddMethod(33, u"Erase", [](Self& self, CDispArgs&, COleVariant&) {
      self.m_object->erased = true;
      self.m_scene->Repaint();
    });
    t.AddMethod(34, u"Draw", [](Self& self, CDispArgs&, COleVariant&) {
      self.m_object->erased = false;
      self.m_scene->Repaint();
    });
    t.AddMethod(35, u"Move", [](Self& self, CDispArgs& a, COleVariant&) { self.Move(a); });
    t.AddMethod(38, u"Extent", [](Self& self, CDispArgs& a, COleVariant& r) { self.Extent(a, r); });
    t.AddProperty(
        49, u"Priority", [](Self& self, CDispArgs&, COleVariant& r) { r = COleVariant(self.m_object->priority); },
        [](Self& self, CDispArgs&, const COleVariant& v) {
          self.m_object->priority = v.ToLong();
          self.m_scene->Repaint();
        });
    t.AddProperty(52, u"RelatedObject", [](Self&, CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(nullptr); },
                  nullptr);
    t.AddProperty(1002, u"SubdrawingFile", [](Self& self, CDispArgs&, COleVariant& r) {
      r = COleVariant(CString(self.m_object->file));
    }, nullptr);
    AddSubdrawingMembers(t);
    return t;
  }();
  return table;
}

void CDisplayGraphicObject::AddSubdrawingMembers(CDispatchClass<CDisplayGraphicObject>& t) {
  using Self = CDisplayGraphicObject;
  t.AddProperty(1003, u"SubdrawingView", [](Self& self, CDispArgs&, COleVariant& r) {
    const auto& object = self.m_object;
    if (!object->inner) {
      r = COleVariant::FromDispatch(nullptr);
      return;
    }
    // Maps the embedded drawing's coordinates to those of the drawing that holds it: scale first,
    // then shift to the first point. With both factors 2 and the point (100, 50), the inner point
    // (10, 5) lands on (120, 60).
    const QPoint at = object->points.empty() ? QPoint() : object->points[0];
    const QTransform inner(object->scaleX, 0, 0, object->scaleY, at.x(), at.y());
    // Qt applies the left factor first, so a point goes from the inner drawing to this one and
    // then to the world. Swapping the factors would scale by the outer mapping before the inner
    // placement and misplace nested drawings.
    r = COleVariant::FromDispatch(new CDisplayViewObject(self.m_scene, object->inner, inner * self.m_toWorld), false);
  }, nullptr);
  t.AddProperty(1006, u"Mappings", [](Self& self, CDispArgs&, COleVariant& r) {
    auto scene = self.m_scene;
    auto object = self.m_object;
    r = COleVariant::FromDispatch(
        new CDisplayCollection([object] { return static_cast<long>(object->mappings.size()); },
                               [scene, object](long i) -> IDispatch* {
                                 return new CDisplayMappingObject(scene, object->mappings[static_cast<size_t>(i - 1)]);
                               }),
        false);
  }, nullptr);
  t.AddProperty(
      1008, u"XScaleFactor", [](Self& self, CDispArgs&, COleVariant& r) { r = COleVariant(self.m_object->scaleX); },
      [](Self& self, CDispArgs&, const COleVariant& v) { PutScale(self, v, &CDisplayDocument::Object::scaleX); });
  t.AddProperty(
      1009, u"YScaleFactor", [](Self& self, CDispArgs&, COleVariant& r) { r = COleVariant(self.m_object->scaleY); },
      [](Self& self, CDispArgs&, const COleVariant& v) { PutScale(self, v, &CDisplayDocument::Object::scaleY); });
}

// The member pointer selects the axis, so both scale properties share one check.
void CDisplayGraphicObject::PutScale(CDisplayGraphicObject& self, const COleVariant& value,
                                     double CDisplayDocument::Object::*scale) {
  const double s = value.ToDouble();
  // Zero would collapse the drawing and leave its mapping without an inverse, and NaN or infinity
  // would spoil the coordinates mapped through it. Negative factors are accepted and mirror the
  // drawing.
  if (s == 0.0 || !std::isfinite(s)) throw COleException(E_INVALIDARG);
  (*self.m_object).*scale = s;
  self.m_scene->Repaint();
}

HRESULT CDisplayGraphicObject::QueryInterface(REFIID iid, void** object) {
  // Each successful query for a native interface makes a new companion object that works on the
  // same m_object. There is no AddRef here: the caller takes over the new object's initial
  // reference.
  if (iid == CDisplaySymbolObject::Interface() && CDisplaySymbolObject::Answers(*m_object)) {
    if (object == nullptr) return E_POINTER;
    *object = static_cast<IDispatch*>(new CDisplaySymbolObject(m_object));
    return S_OK;
  }
  // For an object without bound data the binding interface is left to the base class, like any
  // other id.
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
  // Built from the corner points because QRect counts the last pixel in its width: corners at x 10
  // and 30 give a QRect width of 21, while the box here is 20 wide.
  return m_toWorld.mapRect(QRectF(QPointF(e.left(), e.top()), QPointF(e.right(), e.bottom()))).normalized();
}

void CDisplayGraphicObject::Move(CDispArgs& args) {
  double dx = args.Long(0);
  double dy = args.Long(1);
  const long system = args.Long(2);
  // Checked before the conversion, which would otherwise treat an unknown system as pixels.
  if (!CViewTransform::IsKnownSystem(system)) throw COleException(E_INVALIDARG);
  if (system != CViewTransform::World) {
    // Pixels to world: client y grows downwards, the other two systems upwards.
    const double s = m_scene->view.AbsoluteScaleFactor();
    dx /= s;
    // At 0.5 pixels per world unit, a client dy of 10 becomes -20 in the world.
    dy = (system == CViewTransform::Client ? -dy : dy) / s;
  }
  // The offset is in the display's world; objects of an embedded drawing move in their own units.
  const double sx = m_toWorld.m11();
  // Only the scale terms matter, since an offset is unaffected by translation. With m22 at 2, the
  // world offset -20 becomes -10 in the drawing's units; a zero factor skips the division.
  const double sy = m_toWorld.m22();
  // Objects move in whole units, so a small offset can round away: a world offset of 1 in a
  // drawing scaled by 4 is 0.25 and moves nothing.
  const int ix = static_cast<int>(std::lround(sx != 0.0 ? dx / sx : dx));
  const int iy = static_cast<int>(std::lround(sy != 0.0 ? dy / sy : dy));
  m_object->MoveBy(ix, iy);
  m_scene->Repaint();
}

void CDisplayGraphicObject::Extent(CDispArgs& args, COleVariant& result) {
  // Arguments 0 to 3 are outputs and 4 is the input. When the result is false, the outputs are
  // left untouched.
  const long system = args.Long(4);
  const QRectF box = WorldExtent();
  if (box.isNull() || !CViewTransform::IsKnownSystem(system)) {
    result = Bool(false);
    return;
  }
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // The corners are converted one by one and not sorted afterwards. As client y grows downwards,
  // the smaller world y comes back as the larger client y.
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
  // Compares pointers, so an object with equal content is never taken for this one. Erasing drops
  // only the document's reference; wrappers and collections that share the object can go on using
  // it.
  const auto it = std::find(objects.begin(), objects.end(), m_object);
  if (it == objects.end()) return;  // deleted before
  objects.erase(it);
  m_scene->Repaint();
}
