/*
 * Ties class ids to functions that create the display engine's automation objects, so that the
 * class registry can build them on request. The control and the colour selector take a parent
 * widget and also report their own window, while the colour and line-attribute objects ignore the
 * parent. Accessibility support is installed before the first factory is registered, so it is in
 * place before the registry can create a control from here.
 */
#include "substitutes/display/DisplayEngineFactories.h"

#include "platform/com/ClassRegistry.h"
#include "platform/text/String.h"
#include "substitutes/display/ColorSelectorControl.h"
#include "substitutes/display/DisplayAccessible.h"
#include "substitutes/display/DisplayColorObject.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayGraphicAttributesObject.h"

namespace {

HRESULT CreateControl(QWidget* parent, platform::com::CreatedObject* out) {
  auto* control = new CDisplayControl(parent);
  // The cast selects the IDispatch base, whose address may differ from that of the control itself.
  out->object = static_cast<IDispatch*>(control);
  // A control created without a parent keeps its window to itself.
  out->widget = parent != nullptr ? control->Widget() : nullptr;
  return S_OK;
}

}  // namespace

void RegisterDisplayEngineFactories() {
  InstallDisplayAccessibility();
  platform::com::RegisterClassFactory(CColorSelectorControl::Clsid(), CString(),
                                      [](QWidget* parent, platform::com::CreatedObject* out) {
                                        auto* selector = new CColorSelectorControl(parent);
                                        out->object = static_cast<IDispatch*>(selector);
                                        // The same rule as in CreateControl: the window is
                                        // reported only when a parent was given.
                                        out->widget = parent != nullptr ? selector->Widget() : nullptr;
                                        return S_OK;
                                      });
  platform::com::RegisterClassFactory(CDisplayControl::Clsid(), CString(), CreateControl);
  platform::com::RegisterClassFactory(CDisplayColorObject::Clsid(), CString(),
                                      [](QWidget*, platform::com::CreatedObject* out) {
                                        // out->widget is not written here, so it keeps the value
                                        // the caller gave it.
                                        out->object = static_cast<IDispatch*>(new CDisplayColorObject());
                                        return S_OK;
                                      });
  platform::com::RegisterClassFactory(CDisplayGraphicAttributesObject::Clsid(), CString(),
                                      [](QWidget*, platform::com::CreatedObject* out) {
                                        out->object = static_cast<IDispatch*>(new CDisplayGraphicAttributesObject());
                                        return S_OK;
                                      });
}
