/*
 * Turns Qt touch events into WM_GESTURE messages and answers the gesture calls a handler makes.
 * DeliverTouchGestures puts a bridge on the application; the bridge follows each touch, stores the
 * details of every step as a record and sends the record's handle to the window. The handler reads
 * it with GetGestureInfo while the message is being handled, since the bridge closes the handle
 * right afterwards. Records, gesture configurations and the test status are shared by all windows
 * and have no lock.
 */
#include "platform/ui/Gestures.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QInputDevice>
#include <QLineF>
#include <QMouseEvent>
#include <QPointer>
#include <QTouchEvent>
#include <QWidget>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

// What an HGESTUREINFO points to: the address of the record is the handle.
struct GestureInfoRecord {
  GESTUREINFO info;
};

namespace {

// Negative: the real input devices are asked. From 0 up it replaces what they would report.
int g_digitizerForTest = -1;
std::map<HWND, std::vector<GESTURECONFIG>> g_configs;

// Owns the open records. They are held by pointer so that their addresses, which are the handles,
// stay the same when the vector grows or loses an entry.
std::vector<std::unique_ptr<GestureInfoRecord>>& OpenRecords() {
  static std::vector<std::unique_ptr<GestureInfoRecord>> records;
  return records;
}

// Counts the touch screens and, with points given, raises it to the largest number of touches one
// of them supports. It is never lowered, so the caller starts it at 0.
int TouchScreens(int* points) {
  int count = 0;
  for (const QInputDevice* device : QInputDevice::devices()) {
    if (device->type() != QInputDevice::DeviceType::TouchScreen) continue;
    ++count;
    if (points) {
      if (const auto* pointing = qobject_cast<const QPointingDevice*>(device)) {
        *points = std::max(*points, pointing->maximumPoints());
      }
    }
  }
  return count;
}

// Turns the touch points of one window's widgets into gesture messages for it. The touch is taken whole by
// the bridge; a one-finger touch that does not move is handed on as a left click.
class TouchBridge : public QObject {
 public:
  explicit TouchBridge(HWND window) : m_window(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd &&
        type != QEvent::TouchCancel) {
      return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    CWnd* target = CWnd::FromHandle(m_window);
    // The filter sees the events of the whole application. Top-level windows are compared, so a
    // touch on any widget in the target's top-level window counts, while one in a separate dialog
    // passes on.
    if (!widget || !target || !target->GetWidget() || widget->window() != target->GetWidget()->window()) return false;
    // Taken here, so that the whole touch (not only its begin) reaches the bridge; a one-finger tap is
    // handed on as a click.
    event->accept();
    Handle(static_cast<QTouchEvent*>(event));
    return true;
  }

 private:
  void Send(DWORD id, DWORD flags, QPointF location, std::uint64_t argument) {
    GESTUREINFO info;
    info.dwID = id;
    info.dwFlags = flags;
    info.hwndTarget = m_window;
    info.ptsLocation.x = static_cast<short>(std::lround(location.x()));
    info.ptsLocation.y = static_cast<short>(std::lround(location.y()));
    info.ullArguments = argument;
    HGESTUREINFO handle = platform::ui::NewGestureInfo(info);
    ::SendMessage(m_window, WM_GESTURE, id, reinterpret_cast<LPARAM>(handle));
    // Whoever handled it may have closed it already.
    CloseGestureInfoHandle(handle);
  }

  // A left click at a screen point, as a mouse would give it.
  static void Click(QPointF global) {
    QWidget* under = QApplication::widgetAt(global.toPoint());
    if (!under) return;
    const QPointF local = under->mapFromGlobal(global);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(under, &press);
    // The buttons still held are given as none, as the state after the left button has gone up.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(under, &release);
  }

  // Follows one touch from event to event, with m_current as the running gesture (0: none). A
  // change between one finger and more ends the running gesture and begins the other within the
  // same event.
  void Handle(QTouchEvent* event) {
    const QList<QEventPoint>& points = event->points();
    const bool ending = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel;
    DWORD id = 0;
    QPointF location;
    std::uint64_t argument = 0;
    if (points.size() >= 2) {
      id = GID_ZOOM;
      // Only the first two points count. Fingers at (0, 0) and (30, 40) give the centre (15, 20)
      // and the distance 50 as the argument; a pan's argument stays 0.
      const QPointF a = points[0].globalPosition();
      const QPointF b = points[1].globalPosition();
      location = (a + b) / 2;
      argument = static_cast<std::uint64_t>(std::lround(QLineF(a, b).length()));
    } else if (points.size() == 1) {
      id = GID_PAN;
      location = points[0].globalPosition();
    }
    if (id == 0) return;
    if (m_current != 0 && (m_current != id || ending)) {
      // A two-finger touch that ends where it began is a tap.
      if (m_current == GID_ZOOM && !m_moved) Send(GID_TWOFINGERTAP, 0, m_lastLocation, 0);
      // The end carries the values of the previous event, because the current ones may already
      // belong to the other gesture.
      Send(m_current, GF_END, m_lastLocation, m_lastArgument);
      if (ending && m_current == GID_PAN && !m_moved) Click(m_lastLocation);
      m_current = 0;
    }
    if (ending) return;
    if (m_current == 0) {
      ::SendMessage(m_window, WM_GESTURENOTIFY, 0, 0);
      m_current = id;
      m_moved = false;
      m_startArgument = argument;
      m_startLocation = location;
      Send(id, GF_BEGIN, location, argument);
    } else {
      // Up to 4 pixels of change still count as holding still: a distance going from 50 to 54 does
      // not, 55 does count as movement. The casts come first because the unsigned difference would
      // wrap when the fingers close in. Once set, m_moved stays set until the next gesture begins,
      // so returning to the start does not make a tap.
      if (std::abs(static_cast<double>(argument) - static_cast<double>(m_startArgument)) > 4 ||
          QLineF(location, m_startLocation).length() > 4) {
        m_moved = true;
      }
      Send(id, 0, location, argument);
    }
    // Also stored after a begin, so that a touch ending without any update has a place for its tap
    // or click.
    m_lastLocation = location;
    m_lastArgument = argument;
  }

  // Kept as a handle and looked up for each event, not as a pointer to the window object.
  HWND m_window;
  DWORD m_current = 0;
  bool m_moved = false;
  std::uint64_t m_startArgument = 0;
  QPointF m_startLocation;
  QPointF m_lastLocation;
  std::uint64_t m_lastArgument = 0;
};

}  // namespace

// The handle is only compared with the open records, never followed, so one that matches none
// gives FALSE and leaves info as it was.
BOOL GetGestureInfo(HGESTUREINFO handle, GESTUREINFO* info) {
  if (!info) return FALSE;
  for (const auto& record : OpenRecords()) {
    if (record.get() != handle) continue;
    *info = record->info;
    return TRUE;
  }
  return FALSE;
}

BOOL CloseGestureInfoHandle(HGESTUREINFO handle) {
  auto& records = OpenRecords();
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (it->get() != handle) continue;
    records.erase(it);
    return TRUE;
  }
  return FALSE;
}

// On entry count is the number of entries, each naming the gesture it asks for in dwID; on return
// it is the number filled in. Entries are filled where they stand: with two asked for and only the
// second kept, count becomes 1 and the first is unchanged. A window without configurations gives
// TRUE and 0.
BOOL GetGestureConfig(HWND window, DWORD, DWORD, UINT* count, GESTURECONFIG* configs, UINT) {
  if (!count || !configs) return FALSE;
  const auto found = g_configs.find(window);
  UINT written = 0;
  for (UINT i = 0; i < *count; ++i) {
    if (found == g_configs.end()) break;
    for (const GESTURECONFIG& kept : found->second) {
      if (kept.dwID == configs[i].dwID) {
        configs[i] = kept;
        ++written;
      }
    }
  }
  *count = written;
  return TRUE;
}

// Merges into what the window has: an entry with a known dwID replaces the old one, a new one is
// added, and those not named stay. Each dwID is thus kept once per window.
BOOL SetGestureConfig(HWND window, DWORD, UINT count, const GESTURECONFIG* configs, UINT) {
  if (!window || !configs) return FALSE;
  std::vector<GESTURECONFIG>& kept = g_configs[window];
  for (UINT i = 0; i < count; ++i) {
    bool replaced = false;
    for (GESTURECONFIG& old : kept) {
      if (old.dwID == configs[i].dwID) {
        old = configs[i];
        replaced = true;
      }
    }
    if (!replaced) kept.push_back(configs[i]);
  }
  return TRUE;
}

namespace platform::ui {

int GetTouchSystemMetric(int index) {
  int points = 0;
  // A test status stands for one screen with 10 touches, or for none when it is 0; points is
  // filled only when the devices are asked.
  const int screens = g_digitizerForTest >= 0 ? (g_digitizerForTest != 0 ? 1 : 0) : TouchScreens(&points);
  if (index == SM_DIGITIZER) {
    if (g_digitizerForTest >= 0) return g_digitizerForTest;
    return screens > 0 ? (NID_READY | NID_MULTI_INPUT) : 0;
  }
  if (index == SM_MAXIMUMTOUCHES) return g_digitizerForTest >= 0 ? (screens ? 10 : 0) : points;
  return 0;
}

void SetDigitizerStatusForTest(int status) { g_digitizerForTest = status; }

// The caller has to cast the result back to the exact type of the named function before calling
// it; other names give null.
void* LookUpGestureFunction(const char* name) {
  const QByteArray wanted(name);
  if (wanted == "GetGestureInfo") return reinterpret_cast<void*>(&::GetGestureInfo);
  if (wanted == "CloseGestureInfoHandle") return reinterpret_cast<void*>(&::CloseGestureInfoHandle);
  if (wanted == "GetGestureConfig") return reinterpret_cast<void*>(&::GetGestureConfig);
  if (wanted == "SetGestureConfig") return reinterpret_cast<void*>(&::SetGestureConfig);
  return nullptr;
}

HGESTUREINFO NewGestureInfo(const GESTUREINFO& info) {
  auto record = std::make_unique<GestureInfoRecord>();
  record->info = info;
  // Taken before the move, which leaves the local pointer empty. The record stays open until
  // CloseGestureInfoHandle is called with this handle.
  HGESTUREINFO handle = record.get();
  OpenRecords().push_back(std::move(record));
  return handle;
}

void DeliverTouchGestures(HWND window) {
  CWnd* target = CWnd::FromHandle(window);
  QWidget* widget = target ? target->GetWidget() : nullptr;
  if (!widget || !qApp) return;
  widget->setAttribute(Qt::WA_AcceptTouchEvents);
  // Only children that exist now are set to accept touches, so the call belongs after the window's
  // controls are made.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setAttribute(Qt::WA_AcceptTouchEvents);
  auto* bridge = new TouchBridge(window);
  // The widget owns the bridge; when it is destroyed the bridge goes too, and Qt drops a destroyed
  // filter by itself.
  bridge->setParent(widget);
  qApp->installEventFilter(bridge);
}

}  // namespace platform::ui
