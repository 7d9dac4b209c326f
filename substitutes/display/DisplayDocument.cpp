/*
 * Answers questions about a loaded display: which variable a name means, whether a rule holds,
 * what area the objects cover. Lookups go through the lists in order, match the exact case and
 * give null when nothing fits. Extents, mappings and the collection of signal variables descend
 * into the documents that subdrawings embed. Inner variables hold copies of outer values, so
 * PropagateMappings has to run again after a mapped variable changes.
 */
#include "substitutes/display/DisplayDocument.h"

#include <cmath>

CDisplayDocument::VariablePtr CDisplayDocument::DataSource::Find(const QString& wanted) const {
  for (const auto& v : variables) {
    if (v->name == wanted) return v;
  }
  return nullptr;
}

CDisplayDocument::AttributePtr CDisplayDocument::Attributes::Find(const QString& wanted) const {
  for (const auto& a : items) {
    if (a->name == wanted) return a;
  }
  return nullptr;
}

CDisplayDocument::AttributePtr CDisplayDocument::Attributes::Set(const QString& name, const QString& value) {
  // An existing attribute is changed in place, so holders of its pointer see the new value and
  // names stay unique.
  if (AttributePtr existing = Find(name)) {
    existing->value = value;
    return existing;
  }
  items.push_back(std::make_shared<Attribute>(Attribute{name, value}));
  return items.back();
}

namespace {

// Numbers compare as numbers, anything else as text.
int Compare(const QVariant& a, const QVariant& b) {
  bool okA = false;
  bool okB = false;
  const double x = a.toDouble(&okA);
  const double y = b.toDouble(&okB);
  // 9 against 10 gives -1 here, while as text "9" would sort after "10". One side that is no
  // number makes both compare as text.
  if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
  return QString::compare(a.toString(), b.toString());
}

}  // namespace

bool CDisplayDocument::Rule::Holds() const {
  if (condition == ConditionAlways) return true;
  // This comes before the operators, so that not even OpNe holds on a start value that is not
  // live.
  if (!variable || !variable->available) return false;
  const int c = Compare(variable->value, operand);
  switch (op) {
    case OpEq: return c == 0;
    case OpNe: return c != 0;
    case OpLt: return c < 0;
    case OpGt: return c > 0;
    case OpLe: return c <= 0;
    case OpGe: return c >= 0;
  }
  return false;
}

QRect CDisplayDocument::Object::Extent() const {
  if (points.empty()) return QRect();
  if (type == Subdrawing) {
    const QRect in = inner ? inner->ObjectsExtent() : QRect();
    // An empty inner drawing still covers its anchor point, a box of 1 by 1 that does not count as
    // null.
    if (in.isNull()) return QRect(points[0], points[0]);
    // Inner coordinates are scaled first and then moved to the anchor: left 100 at scale 0.5 with
    // the anchor at 1000 gives 1050.
    const int x1 = points[0].x() + static_cast<int>(std::lround(in.left() * scaleX));
    const int x2 = points[0].x() + static_cast<int>(std::lround(in.right() * scaleX));
    const int y1 = points[0].y() + static_cast<int>(std::lround(in.top() * scaleY));
    const int y2 = points[0].y() + static_cast<int>(std::lround(in.bottom() * scaleY));
    // A negative scale swaps the edges, so the corners are put in order again.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
  }
  if (type == Text || type == Value) {
    // A rough box: the text's height and about 0.6 of it per character.
    const QString shown = type == Text ? text : QStringLiteral("0000000");
    // A value object is measured as seven characters whatever it shows: 200 * 0.6 * 7 = 840 wide.
    const int width = std::max(1, static_cast<int>(textHeight * 0.6 * std::max(1, static_cast<int>(shown.size()))));
    return QRect(points[0], QPoint(points[0].x() + width, points[0].y() + textHeight));
  }
  int x1 = points[0].x(), x2 = x1, y1 = points[0].y(), y2 = y1;
  for (const QPoint& p : points) {
    x1 = std::min(x1, p.x());
    x2 = std::max(x2, p.x());
    y1 = std::min(y1, p.y());
    y2 = std::max(y2, p.y());
  }
  return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

void CDisplayDocument::Object::MoveBy(int dx, int dy) {
  for (QPoint& p : points) p += QPoint(dx, dy);
}

CDisplayDocument::DataSourcePtr CDisplayDocument::FindDataSource(const QString& wanted) const {
  for (const auto& d : dataSources) {
    if (d->name == wanted) return d;
  }
  return nullptr;
}

CDisplayDocument::VariablePtr CDisplayDocument::FindVariable(const QString& reference) const {
  const int dot = reference.indexOf(QLatin1Char('.'));
  if (dot > 0) {
    if (DataSourcePtr source = FindDataSource(reference.left(dot))) {
      // A failed qualified lookup falls through to the loop below, so a variable whose own name
      // contains a dot is still found.
      if (VariablePtr v = source->Find(reference.mid(dot + 1))) return v;
    }
  }
  for (const auto& d : dataSources) {
    if (VariablePtr v = d->Find(reference)) return v;
  }
  return nullptr;
}

QRect CDisplayDocument::ObjectsExtent() const {
  QRect all;
  for (const auto& o : objects) {
    const QRect e = o->Extent();
    if (e.isNull()) continue;
    all = all.isNull() ? e : all.united(e);
  }
  return all;
}

QRect CDisplayDocument::HomeExtent() const {
  if (!extent.isNull()) return extent;
  const QRect objectsBox = ObjectsExtent();
  // Corners are inclusive, so a single horizontal line has height 1; such a flat box gives no area
  // to show and the world limits are used.
  if (!objectsBox.isNull() && objectsBox.width() > 1 && objectsBox.height() > 1) return objectsBox;
  return QRect(QPoint(kWorldMin, kWorldMin), QPoint(kWorldMax, kWorldMax));
}

void CDisplayDocument::PropagateMappings() {
  for (const auto& o : objects) {
    if (o->type != Subdrawing || !o->inner) continue;
    for (const auto& m : o->mappings) {
      if (!m->viewVariable || !m->mappedVariable) continue;
      m->viewVariable->value = m->mappedVariable->value;
      m->viewVariable->available = m->mappedVariable->available;
    }
    // Descending after the copy lets one call carry a value through all levels.
    o->inner->PropagateMappings();
  }
}

void CDisplayDocument::CollectSignalVariables(std::vector<VariablePtr>* out) const {
  for (const auto& d : dataSources) {
    for (const auto& v : d->variables) {
      if (!v->signal.isEmpty()) out->push_back(v);
    }
  }
  for (const auto& o : objects) {
    if (o->type == Subdrawing && o->inner) o->inner->CollectSignalVariables(out);
  }
}
