/*
 * Registers a factory that makes a bar object on each request and, when a parent is given, its
 * widget as well.
 */
#include "substitutes/bar/BarControlFactory.h"

#include "platform/com/ClassRegistry.h"
#include "platform/text/String.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarWidget.h"

void RegisterBarControlFactories() {
  platform::com::RegisterClassFactory(barctl::BarClsid(), CString(u"ActiveBar3.ActiveBar3"),
                                      [](QWidget* parent, platform::com::CreatedObject* out) -> HRESULT {
                                        CActiveBarControl* bar = CActiveBarControl::Create();
                                        // No Release follows, so the reference from Create passes
                                        // on with the object.
                                        out->object = static_cast<IDispatch*>(bar);
                                        out->widget = parent != nullptr ? bar->CreateWidget(parent) : nullptr;
                                        return S_OK;
                                      });
}
