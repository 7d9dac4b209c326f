#include "platform/ui/KeptCloses.h"

#include "platform/trace/Trace.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WinApi.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::ui {
namespace {

// The direct child of `object` of type T (neither type declares its own meta-object, so no findChild).
template <typename T>
T* ChildOf(const QObject* object) {
  for (QObject* child : object->children()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

// The closes kept while one waiting dialog is open; a child of the dialog, so it goes with it.
class CloseKeeper : public QObject {
 public:
  explicit CloseKeeper(QWidget* dialog) : QObject(dialog), m_dialog(dialog) { dialog->installEventFilter(this); }
  ~CloseKeeper() override { Deliver(); }

  void Keep(QWidget* window) {
    for (const QPointer<QWidget>& kept : m_windows) {
      if (kept == window) return;
    }
    TRACE(u"A close of window \"%s\" is kept until \"%s\" has gone\n", CString(window->windowTitle()),
          CString(m_dialog ? m_dialog->windowTitle() : QString()));
    m_windows.emplace_back(window);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_dialog && event->type() == QEvent::Hide) Deliver();
    return false;
  }

 private:
  // Each window gets its close as its title bar sends it, through its own queue: it is handled once the
  // program is back in a message loop, never inside the dialog's end.
  void Deliver() {
    std::vector<QPointer<QWidget>> windows;
    windows.swap(m_windows);
    for (const QPointer<QWidget>& window : windows) {
      if (!window) continue;
      auto* bridge = ChildOf<CWidgetBridge>(window);
      if (!bridge || !bridge->Handle()) continue;
      TRACE(u"The kept close goes to window \"%s\"\n", CString(window->windowTitle()));
      ::PostMessage(bridge->Handle(), WM_CLOSE, 0, 0);
    }
  }

  QPointer<QWidget> m_dialog;
  std::vector<QPointer<QWidget>> m_windows;
};

bool OwnedBy(const QWidget* window, const QWidget* owner) {
  for (const QWidget* w = window; w; w = w->parentWidget()) {
    if (w == owner) return true;
  }
  return false;
}

// A close for the window with this id, just before the toolkit hands it on (or drops it).
void OnCloseRequested(xcb_window_t id) {
  QWindow* modal = QGuiApplication::modalWindow();
  if (!modal) return;
  QWidget* target = nullptr;
  QWidget* dialog = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    QWindow* window = widget->windowHandle();
    if (!window) continue;
    if (window == modal) dialog = widget;
    if (window->handle() && window->winId() == id) target = widget;
  }
  if (!target || !dialog || OwnedBy(target, dialog)) return;
  if (auto* keeper = ChildOf<CloseKeeper>(dialog)) keeper->Keep(target);
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Sees each WM_DELETE_WINDOW the X server brings before the toolkit handles it; changes nothing about it.
class CloseRequestWatcher : public QAbstractNativeEventFilter {
 public:
  CloseRequestWatcher(xcb_atom_t protocols, xcb_atom_t deleteWindow)
      : m_protocols(protocols), m_deleteWindow(deleteWindow) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->format != 32 || client->type != m_protocols || client->data.data32[0] != m_deleteWindow) return false;
    OnCloseRequested(client->window);
    return false;
  }

 private:
  xcb_atom_t m_protocols;
  xcb_atom_t m_deleteWindow;
};

// Installed once, on the X server only: elsewhere (offscreen) no window system sends closes.
void EnsureCloseRequestWatcher() {
  static bool tried = false;
  if (tried) return;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  tried = true;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const xcb_atom_t protocols = InternAtom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = InternAtom(connection, "WM_DELETE_WINDOW");
  if (protocols == XCB_ATOM_NONE || deleteWindow == XCB_ATOM_NONE) return;
  static CloseRequestWatcher watcher(protocols, deleteWindow);
  app->installNativeEventFilter(&watcher);
}

}  // namespace

void KeepBlockedCloses(QWidget* dialog) {
  if (!dialog || !dialog->isWindow()) return;
  EnsureCloseRequestWatcher();
  if (!ChildOf<CloseKeeper>(dialog)) new CloseKeeper(dialog);
}

}  // namespace platform::ui
