#pragma once
// CControlHost: a control created from the class registry as a child window of a parent widget, with a
// window name (the widget's object name), a child id and a rectangle in parent coordinates. It holds the
// control's IDispatch (one reference) and its widget; destroying the host destroys the widget and then
// releases the object. UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/text/String.h"

#include <QPointer>
#include <QWidget>
#include <QRect>
#include <memory>

class QWidget;

class CControlHost {
 public:
  // Creates control `clsid` under `parent`. Null (and the reason in *error) when the class is not
  // registered, the factory fails or the object has no dispatch interface. A factory that gives no widget
  // gets an empty one, so every hosted control has a window.
  static std::unique_ptr<CControlHost> Create(REFCLSID clsid, const CString& windowName, const QRect& rect,
                                              QWidget* parent, UINT id, bool visible, HRESULT* error = nullptr);
  ~CControlHost();
  CControlHost(const CControlHost&) = delete;
  CControlHost& operator=(const CControlHost&) = delete;

  IDispatch* GetDispatch() const { return m_dispatch; }  // borrowed
  QWidget* GetWidget() const { return m_widget.data(); }  // null once Qt destroyed it with its parent
  UINT GetDlgCtrlID() const { return m_id; }
  const CLSID& GetClsid() const { return m_clsid; }

  // The child id a hosted widget carries (0 for other widgets).
  static UINT ControlIdOf(const QWidget* widget);

 private:
  CControlHost(const CLSID& clsid, IDispatch* dispatch, QWidget* widget, UINT id);

  CLSID m_clsid;
  IDispatch* m_dispatch;
  QPointer<QWidget> m_widget;
  UINT m_id;
};
