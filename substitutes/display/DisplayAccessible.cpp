/*
 * Makes the display readable to assistive tools through Qt's accessibility layer. The installed
 * factory gives a display window an interface whose children stand for the control's named
 * objects, in the order the control lists them. That list is fetched anew for each query, and
 * interfaces of objects that have left it are dropped at the same time. Child interfaces are
 * created on first request and remembered by id. When the objects change, the announcement prompts
 * tools to ask again.
 */
#include "substitutes/display/DisplayAccessible.h"

#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace {

using ObjectPtr = CDisplayDocument::ObjectPtr;

// Null once the window is gone or when it has no control, so callers test the result.
CDisplayControl* ControlOf(const QPointer<CDisplayWidget>& widget) { return widget ? widget->Control() : nullptr; }

// One object of the display: its name, and its box on the screen while the display shows it.
class DisplayObjectAccessible : public QAccessibleInterface {
 public:
  // Neither reference keeps its target alive: a tool may hold this interface after the window or
  // the object has gone, and the methods then answer with empty results.
  DisplayObjectAccessible(CDisplayWidget* widget, const ObjectPtr& object) : m_widget(widget), m_object(object) {}

  bool isValid() const override {
    const CDisplayControl* control = ControlOf(m_widget);
    return control != nullptr && control->Shows(m_object.lock());
  }
  // Display objects are no QObjects, which is why InterfaceOf has to register their interfaces
  // itself.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_widget ? m_widget->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return m_widget ? QAccessible::queryAccessibleInterface(m_widget.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    const ObjectPtr object = m_object.lock();
    if (!object) return QString();
    if (t == QAccessible::Name) return object->name;
    if (t == QAccessible::Description && object->type == CDisplayDocument::Text) return object->text;
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const CDisplayControl* control = ControlOf(m_widget);
    const ObjectPtr object = m_object.lock();
    if (control == nullptr || !object) return QRect();
    for (const auto& [shown, box] : control->NamedObjects()) {
      if (shown != object) continue;
      // Clipped to the window, then moved to screen coordinates. In a window at 100, 200 a box at
      // -10, 5 of size 40 x 20 shows as 30 x 20 at 100, 205. A box wholly outside gives an empty
      // rectangle, which state() reports as invisible.
      const QRect visible = box.intersected(m_widget->rect());
      return visible.isEmpty() ? QRect() : QRect(m_widget->mapToGlobal(visible.topLeft()), visible.size());
    }
    return QRect();
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = rect().isEmpty();
    return state;
  }

  // Compares the living object, not a remembered address; once the object is destroyed, no
  // existing object matches.
  bool Is(const ObjectPtr& object) const { return m_object.lock() == object; }

 private:
  QPointer<CDisplayWidget> m_widget;
  std::weak_ptr<CDisplayDocument::Object> m_object;
};

// The display's window: its children are the objects. Their interfaces are kept (the accessibility cache
// owns them) until the object goes from the display.
class DisplayWidgetAccessible : public QAccessibleWidget {
 public:
  explicit DisplayWidgetAccessible(CDisplayWidget* widget) : QAccessibleWidget(widget), m_display(widget) {}

  int childCount() const override { return static_cast<int>(Objects().size()); }
  QString text(QAccessible::Text t) const override {
    const CDisplayControl* control = ControlOf(m_display);
    if (t == QAccessible::Description && control != nullptr) return control->Texts().join('\n');
    return QAccessibleWidget::text(t);
  }
  QAccessibleInterface* child(int index) const override {
    const auto objects = Objects();
    if (index < 0 || index >= static_cast<int>(objects.size())) return nullptr;
    return InterfaceOf(objects[static_cast<size_t>(index)].first);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto objects = Objects();
    for (size_t i = 0; i < objects.size(); ++i) {
      // Looks only among interfaces already handed out and creates none; one that was never given
      // out cannot be the child asked about.
      const auto found = m_ids.find(objects[i].first.get());
      if (found != m_ids.end() && QAccessible::accessibleInterface(found->second) == child) return static_cast<int>(i);
    }
    return -1;
  }
  // The topmost object at the screen point.
  QAccessibleInterface* childAt(int x, int y) const override {
    const auto objects = Objects();
    // Walks backwards because later objects lie on top of earlier ones. The rectangles tested are
    // the clipped ones in screen coordinates, as are x and y.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      QAccessibleInterface* candidate = InterfaceOf(it->first);
      if (candidate && candidate->rect().contains(x, y)) return candidate;
    }
    return nullptr;
  }

 private:
  std::vector<std::pair<ObjectPtr, QRect>> Objects() const {
    const CDisplayControl* control = ControlOf(m_display);
    auto objects = control ? control->NamedObjects() : std::vector<std::pair<ObjectPtr, QRect>>();
    // Done on each fetch, before a caller looks up m_ids, so the lookup finds no entry left by a
    // departed object.
    Forget(objects);
    return objects;
  }
  // Lets go of the interfaces of objects no longer on the display.
  void Forget(const std::vector<std::pair<ObjectPtr, QRect>>& objects) const {
    std::map<const CDisplayDocument::Object*, const ObjectPtr*> listed;
    // Points into the caller's list, which stays unchanged while this map is in use.
    for (const auto& entry : objects) listed[entry.first.get()] = &entry.first;
    for (auto it = m_ids.begin(); it != m_ids.end();) {
      // The cast holds because InterfaceOf is the only place that adds ids, and it registers just
      // this class. The result is null if Qt has already dropped the interface.
      auto* known = static_cast<DisplayObjectAccessible*>(QAccessible::accessibleInterface(it->second));
      const auto found = listed.find(it->first);
      // A matching address is not enough: a new object may occupy the memory of a deleted one, and
      // would then inherit its interface. Is() tells them apart.
      if (known && found != listed.end() && known->Is(*found->second)) {
        ++it;
        continue;
      }
      if (known) QAccessible::deleteAccessibleInterface(it->second);
      it = m_ids.erase(it);
    }
  }
  QAccessibleInterface* InterfaceOf(const ObjectPtr& object) const {
    const auto found = m_ids.find(object.get());
    if (found != m_ids.end()) return QAccessible::accessibleInterface(found->second);
    auto* created = new DisplayObjectAccessible(m_display.data(), object);
    // Registration gives Qt ownership of the interface. The id is stored instead of the pointer
    // because an id can still be looked up after Qt has deleted the interface.
    m_ids[object.get()] = QAccessible::registerAccessibleInterface(created);
    return created;
  }

  QPointer<CDisplayWidget> m_display;
  // Mutable because Qt's query methods are const, yet they fill and prune this map.
  mutable std::map<const CDisplayDocument::Object*, QAccessible::Id> m_ids;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  auto* widget = dynamic_cast<CDisplayWidget*>(object);
  // Null for other widgets lets Qt go on to its other factories.
  return widget ? new DisplayWidgetAccessible(widget) : nullptr;
}

}  // namespace

void InstallDisplayAccessibility() {
  // The static initialiser runs once, so repeated calls install the factory a single time.
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  (void)installed;
}

void AnnounceDisplayObjectsChanged(QWidget* window) {
  // Without an active accessibility client there is nobody to tell, so the events are not built.
  if (window == nullptr || !QAccessible::isActive()) return;
  QAccessibleEvent changed(window, QAccessible::ObjectReorder);
  QAccessible::updateAccessibility(&changed);
  // Sent as well because the window's description is made of the display's texts, which may change
  // with its objects.
  QAccessibleEvent described(window, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&described);
}
