#include "substitutes/display/DisplayViewObject.h"

#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "substitutes/display/DisplayAttributesObject.h"
#include "substitutes/display/DisplayCollection.h"
#include "substitutes/display/DisplayDataSourceObject.h"
#include "substitutes/display/DisplayDispatchReader.h"
#include "substitutes/display/DisplayFileParser.h"
#include "substitutes/display/DisplayGraphicObject.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

CDisplayViewObject::CDisplayViewObject(std::shared_ptr<CDisplayScene> scene, std::shared_ptr<CDisplayDocument> doc,
                                       const QTransform& toWorld)
    : m_scene(std::move(scene)), m_doc(std::move(doc)), m_toWorld(toWorld) {
  AddProperty(5, u"Objects", [this](CDispArgs&, COleVariant& r) {
    // Local copies for the lambdas: the collection holds the document and scene itself and stays
    // usable after this view object is gone. The transform is copied as well.
    auto doc = m_doc;
    auto scene = m_scene;
    const QTransform toWorld = m_toWorld;
    r = COleVariant::FromDispatch(
        new CDisplayCollection([doc] { return static_cast<long>(doc->objects.size()); },
                               [doc, scene, toWorld](long i) -> IDispatch* {
                                 // Clients count from 1, the vector from 0: item 1 is objects[0].
                                 // Each request makes a new wrapper, so two wrappers can stand for
                                 // the same object.
                                 return new CDisplayGraphicObject(scene, doc, doc->objects[static_cast<size_t>(i - 1)],
                                                                  toWorld);
                               }),
        false);
  }, nullptr);
  AddProperty(7, u"DataSources", [this](CDispArgs&, COleVariant& r) {
    auto doc = m_doc;
    auto scene = m_scene;
    r = COleVariant::FromDispatch(
        new CDisplayCollection(
            [doc] { return static_cast<long>(doc->dataSources.size()); },
            [doc, scene](long i) -> IDispatch* {
              return new CDisplayDataSourceObject(scene, doc->dataSources[static_cast<size_t>(i - 1)]);
            },
            [doc, scene](const QString& name) -> IDispatch* {
              // An unknown name yields a null dispatch and no exception.
              auto source = doc->FindDataSource(name);
              return source ? new CDisplayDataSourceObject(scene, source) : nullptr;
            }),
        false);
  }, nullptr);
  AddProperty(12, u"Attributes", [this](CDispArgs&, COleVariant& r) {
    // The pointer leads into the document, so the document is handed over along with it.
    r = COleVariant::FromDispatch(new CDisplayAttributesObject(m_doc, &m_doc->attributes), false);
  }, nullptr);
  AddMethod(54, u"AddRectangle", [this](CDispArgs& a, COleVariant& r) { AddRectangle(a, r); });
  AddMethod(56, u"AddSubdrawing", [this](CDispArgs& a, COleVariant& r) { AddSubdrawing(a, r); });
  // Accepted so that callers can invoke it, but it does nothing.
  AddMethod(78, u"ClearCache", [](CDispArgs&, COleVariant&) {});
  AddMethod(81, u"PriorityResolution", [this](CDispArgs& a, COleVariant&) {
    // Argument 0 is the key and argument 1 the value; a second call with the same key replaces the
    // first value.
    m_scene->priorityResolution[a.Long(0)] = a.Double(1);
    m_scene->Repaint();
  });
  AddProperty(86, u"WindowActive", [this](CDispArgs&, COleVariant& r) {
    r = COleVariant(static_cast<short>(m_scene->windowActive ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL);
  }, [this](CDispArgs&, const COleVariant& v) { m_scene->windowActive = v.ToBool(); });
}

IDispatch* CDisplayViewObject::NewObject(const CDisplayDocument::ObjectPtr& object) const {
  return new CDisplayGraphicObject(m_scene, m_doc, object, m_toWorld);
}

QPoint CDisplayViewObject::ToDocument(long x, long y, long system) const {
  // Checked up front because Transform only returns false for an unknown system. wx and wy would
  // then still hold x and y, and these would pass for world coordinates.
  if (!CViewTransform::IsKnownSystem(system)) throw COleException(E_INVALIDARG);
  double wx = x;
  double wy = y;
  m_scene->view.Transform(x, y, system, &wx, &wy, CViewTransform::World);
  // m_toWorld leads from document to world units, so its inverse leads back. With a scale of 2 and
  // a shift of 100, world x 300 becomes document x 100.
  const QPointF local = m_toWorld.inverted().map(QPointF(wx, wy));
  return QPoint(static_cast<int>(std::lround(local.x())), static_cast<int>(std::lround(local.y())));
}

// Copies colour, line style and line width from a client's attribute object, read by DISPID. What
// is missing there keeps the value the object already has; a null attribute object changes
// nothing.
void CDisplayViewObject::ApplyLineAttributes(IDispatch* attributes, CDisplayDocument::Object* object) const {
  if (attributes == nullptr) return;
  const COleVariant color = CDisplayDispatchReader::Get(attributes, 1);
  if (color.vt == VT_DISPATCH) {
    const int index = CDisplayDispatchReader::ColorIndexOf(color.pdispVal);
    // A negative index means no usable colour was found, and the object's colour stays.
    if (index >= 0) {
      object->color = CDisplayDocument::ColorRef::Index(index);
      // Set for subdrawings only; for other types the assignment clears the flag.
      object->recolored = object->type == CDisplayDocument::Subdrawing;
    }
  }
  const COleVariant style = CDisplayDispatchReader::Get(attributes, 3);
  // Out-of-range numbers are pulled to the nearest limit and not refused: style 7 becomes 4, and
  // width 0 below becomes 1.
  if (style.vt != VT_EMPTY) object->lineStyle = std::clamp(static_cast<int>(style.ToLong()), 0, 4);
  const COleVariant width = CDisplayDispatchReader::Get(attributes, 4);
  if (width.vt != VT_EMPTY) object->lineWidth = std::clamp(static_cast<int>(width.ToLong()), 1, 20);
}

void CDisplayViewObject::AddRectangle(CDispArgs& args, COleVariant& result) {
  // Arguments 0 to 3 are two opposite corners in any order, and argument 4 is the coordinate
  // system of both.
  const QPoint a = ToDocument(args.Long(0), args.Long(1), args.Long(4));
  const QPoint b = ToDocument(args.Long(2), args.Long(3), args.Long(4));
  auto object = std::make_shared<CDisplayDocument::Object>();
  object->type = CDisplayDocument::Rectangle;
  // Sorted per axis after the conversion, since a change of system can flip y. Corners (30, 5) and
  // (10, 20) are stored as (10, 5) and (30, 20).
  object->points = {QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                    QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()))};
  ApplyLineAttributes(args.Count() > 5 ? args.Dispatch(5) : nullptr, object.get());
  m_doc->objects.push_back(object);
  m_scene->Repaint();
  result = COleVariant::FromDispatch(NewObject(object), false);
}

void CDisplayViewObject::AddSubdrawing(CDispArgs& args, COleVariant& result) {
  const QPoint at = ToDocument(args.Long(0), args.Long(1), args.Long(3));
  const QString file = args.String(2).qstr();
  auto object = std::make_shared<CDisplayDocument::Object>();
  object->type = CDisplayDocument::Subdrawing;
  object->points = {at};
  object->file = file;
  // Loading comes before the append, so a file that fails to load leaves the document unchanged.
  // The parser also gets the folder of this document's own file. Its error is turned into a
  // dispatch exception, which carries the text to the client.
  try {
    CDisplayFileParser parser;
    object->inner = parser.Load(file, QFileInfo(m_doc->file).absolutePath());
  } catch (const CDisplayFileParser::Error& e) {
    throw COleDispatchException(E_FAIL, CString(e.Text()));
  }
  ApplyLineAttributes(args.Count() > 4 ? args.Dispatch(4) : nullptr, object.get());
  m_doc->objects.push_back(object);
  m_scene->Repaint();
  result = COleVariant::FromDispatch(NewObject(object), false);
}
