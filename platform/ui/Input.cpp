#include "platform/ui/Input.h"

#include "platform/ui/UiClock.h"
#include "platform/ui/WidgetBridge.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace {

class InputTracker : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(e);
        modifiers = k->modifiers();
        const UINT vk = CWidgetBridge::VirtualKeyOf(*k);
        if (vk && e->type() == QEvent::KeyPress) down.insert(vk);
        if (vk && e->type() == QEvent::KeyRelease && !k->isAutoRepeat()) down.erase(vk);
        lastInput = platform::ui::ClockNowMs();
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        modifiers = m->modifiers();
        buttons = m->buttons();
        lastInput = platform::ui::ClockNowMs();
        break;
      }
      default:
        break;
    }
    return false;
  }
  Qt::KeyboardModifiers modifiers;
  Qt::MouseButtons buttons;
  std::set<UINT> down;
  std::int64_t lastInput = platform::ui::ClockNowMs();
};

InputTracker* g_tracker = nullptr;

bool IsDown(int vk) {
  if (!g_tracker) return false;
  switch (vk) {
    case VK_CONTROL: return g_tracker->modifiers & Qt::ControlModifier;
    case VK_SHIFT: return g_tracker->modifiers & Qt::ShiftModifier;
    case VK_MENU: return g_tracker->modifiers & Qt::AltModifier;
    case VK_LBUTTON: return g_tracker->buttons & Qt::LeftButton;
    case VK_RBUTTON: return g_tracker->buttons & Qt::RightButton;
    default: return g_tracker->down.count(static_cast<UINT>(vk)) != 0;
  }
}

struct GlobalBlock {
  std::vector<char> bytes;
};
std::atomic<bool> g_allocFails{false};

std::mutex g_clipMutex;
HWND g_clipOwner = nullptr;
bool g_clipOpen = false;
HGLOBAL g_clipText = nullptr;  // what GetClipboardData last handed out (freed on the next call)

}  // namespace

namespace platform::ui {
void EnsureInputTracking() {
  if (g_tracker || !QCoreApplication::instance()) return;
  g_tracker = new InputTracker;
  g_tracker->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(g_tracker);
}
void SetGlobalAllocFailsForTest(bool fail) { g_allocFails = fail; }
}  // namespace platform::ui

short GetKeyState(int virtualKey) { return IsDown(virtualKey) ? static_cast<short>(0x8000) : 0; }
short GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }

BOOL IsWaitCursorShown() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return FALSE;
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::WaitCursor ? TRUE : FALSE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  const QPoint p = QCursor::pos();
  point->x = p.x();
  point->y = p.y();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  return TRUE;
}

BOOL GetLastInputInfo(LASTINPUTINFO* info) {
  if (!info) return FALSE;
  info->dwTime = static_cast<DWORD>(g_tracker ? g_tracker->lastInput : 0);
  return TRUE;
}

DWORD GetTickCount() { return static_cast<DWORD>(platform::ui::ClockNowMs()); }
ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(platform::ui::ClockNowMs()); }

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (g_allocFails) return nullptr;
  auto* block = new GlobalBlock;
  block->bytes.assign(bytes, 0);
  (void)flags;
  return reinterpret_cast<HGLOBAL>(block);
}

void* GlobalLock(HGLOBAL memory) {
  auto* block = reinterpret_cast<GlobalBlock*>(memory);
  if (!block) return nullptr;
  return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) { return memory ? TRUE : FALSE; }

HGLOBAL GlobalFree(HGLOBAL memory) {
  delete reinterpret_cast<GlobalBlock*>(memory);
  return nullptr;
}

std::size_t GlobalSize(HGLOBAL memory) {
  auto* block = reinterpret_cast<GlobalBlock*>(memory);
  return block ? block->bytes.size() : 0;
}

BOOL OpenClipboard(HWND owner) {
  std::lock_guard<std::mutex> lock(g_clipMutex);
  if (g_clipOpen) return FALSE;
  g_clipOpen = true;
  g_clipOwner = owner;
  return TRUE;
}

BOOL CloseClipboard() {
  std::lock_guard<std::mutex> lock(g_clipMutex);
  if (!g_clipOpen) return FALSE;
  g_clipOpen = false;
  g_clipOwner = nullptr;
  return TRUE;
}

BOOL EmptyClipboard() {
  std::lock_guard<std::mutex> lock(g_clipMutex);
  if (!g_clipOpen) return FALSE;
  if (QClipboard* cb = QGuiApplication::clipboard()) cb->clear();
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE memory) {
  std::lock_guard<std::mutex> lock(g_clipMutex);
  auto* block = reinterpret_cast<GlobalBlock*>(memory);
  if (!g_clipOpen || !block) return nullptr;
  QString text;
  if (format == CF_UNICODETEXT) {
    const auto* chars = reinterpret_cast<const char16_t*>(block->bytes.data());
    const std::size_t max = block->bytes.size() / sizeof(char16_t);
    std::size_t n = 0;
    while (n < max && chars[n]) ++n;
    text = QString::fromUtf16(chars, static_cast<qsizetype>(n));
  } else if (format == CF_TEXT) {
    text = QString::fromLatin1(block->bytes.data(), static_cast<qsizetype>(strnlen(block->bytes.data(), block->bytes.size())));
  } else {
    return nullptr;
  }
  if (QClipboard* cb = QGuiApplication::clipboard()) cb->setText(text);
  // The clipboard owns the memory now.
  delete block;
  return memory;
}

HANDLE GetClipboardData(UINT format) {
  std::lock_guard<std::mutex> lock(g_clipMutex);
  if (!g_clipOpen || format != CF_UNICODETEXT) return nullptr;
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb || !cb->mimeData() || !cb->mimeData()->hasText()) return nullptr;
  const QString text = cb->text();
  delete reinterpret_cast<GlobalBlock*>(g_clipText);
  auto* block = new GlobalBlock;
  block->bytes.resize((text.size() + 1) * sizeof(char16_t), 0);
  std::memcpy(block->bytes.data(), text.utf16(), text.size() * sizeof(char16_t));
  g_clipText = reinterpret_cast<HGLOBAL>(block);
  return g_clipText;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_UNICODETEXT && format != CF_TEXT) return FALSE;
  QClipboard* cb = QGuiApplication::clipboard();
  return cb && cb->mimeData() && cb->mimeData()->hasText();
}
