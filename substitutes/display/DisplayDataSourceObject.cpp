/*
 * Presents one data source of a display to automation. Reading Variables builds a new collection,
 * whose callbacks count and look up the source's variables at the time of each call.
 */
#include "substitutes/display/DisplayDataSourceObject.h"

#include "substitutes/display/DisplayCollection.h"
#include "substitutes/display/DisplayVariableObject.h"

CDisplayDataSourceObject::CDisplayDataSourceObject(std::shared_ptr<CDisplayScene> scene,
                                                   CDisplayDocument::DataSourcePtr source)
    : m_scene(std::move(scene)), m_source(std::move(source)) {
  AddProperty(1, u"Name", [this](CDispArgs&, COleVariant& r) { r = COleVariant(CString(m_source->name)); }, nullptr);
  AddProperty(11, u"Variables", [this](CDispArgs&, COleVariant& r) {
    // The callbacks hold these shared pointers and not this, so a collection stays usable after
    // the object that made it is gone.
    auto scene = m_scene;
    auto source = m_source;
    r = COleVariant::FromDispatch(
        new CDisplayCollection(
            [source] { return static_cast<long>(source->variables.size()); },
            [scene, source](long i) -> IDispatch* {
              // Item numbers start at 1, so i = 1 reads variables[0].
              return new CDisplayVariableObject(scene, source->variables[static_cast<size_t>(i - 1)]);
            },
            [scene, source](const QString& name) -> IDispatch* {
              auto v = source->Find(name);
              return v ? new CDisplayVariableObject(scene, v) : nullptr;
            }),
        false);
  }, nullptr);
}
