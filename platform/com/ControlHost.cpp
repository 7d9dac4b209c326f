/*
 * Creates a control from its class id, places its widget in a parent window and owns both the
 * widget and a dispatch reference until destruction. The control id is stored on the widget as a
 * property, so it can be read back from the widget alone.
 */
#include "platform/com/ControlHost.h"

#include "platform/com/ClassRegistry.h"

#include <QVariant>
#include <QWidget>

namespace {

const char kControlIdProperty[] = "corvaneControlId";

}  // namespace

CControlHost::CControlHost(const CLSID& clsid, IDispatch* dispatch, QWidget* widget, UINT id)
    : m_clsid(clsid), m_dispatch(dispatch), m_widget(widget), m_id(id) {}

std::unique_ptr<CControlHost> CControlHost::Create(REFCLSID clsid, const CString& windowName, const QRect& rect,
                                                   QWidget* parent, UINT id, bool visible, HRESULT* error) {
  HRESULT ignored = S_OK;
  // Binding to a local when the caller passes no error pointer lets the steps below write hr
  // without checking.
  HRESULT& hr = error != nullptr ? *error : ignored;
  if (parent == nullptr) {
    hr = E_INVALIDARG;
    return nullptr;
  }
  platform::com::CreatedObject created;
  hr = platform::com::CreateClassObject(clsid, parent, &created);
  if (FAILED(hr)) return nullptr;
  IDispatch* dispatch = nullptr;
  hr = created.object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  created.object->Release();
  if (FAILED(hr)) {
    delete created.widget;
    return nullptr;
  }
  // A control that supplied no widget gets a plain one, so it still has a place, name and id in
  // the parent.
  QWidget* widget = created.widget != nullptr ? created.widget : new QWidget(parent);
  if (widget->parentWidget() != parent) widget->setParent(parent);
  widget->setObjectName(windowName.qstr());
  widget->setProperty(kControlIdProperty, QVariant::fromValue(static_cast<uint>(id)));
  widget->setGeometry(rect);
  // Visibility comes last because Qt hides a widget when setParent moves it.
  widget->setVisible(visible);
  hr = S_OK;
  return std::unique_ptr<CControlHost>(new CControlHost(clsid, dispatch, widget, id));
}

CControlHost::~CControlHost() {
  delete m_widget.data();
  if (m_dispatch != nullptr) m_dispatch->Release();
}

UINT CControlHost::ControlIdOf(const QWidget* widget) {
  if (widget == nullptr) return 0;
  // A widget without the property gives an invalid QVariant, which converts to 0, the same answer
  // as for null.
  return widget->property(kControlIdProperty).toUInt();
}
