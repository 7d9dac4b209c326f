/*
 * Keeps a fixed table with one slot for each live window and turns handles into window objects and
 * message queues. Register takes a slot from the front of the free list, Unregister empties it and
 * puts it at the back, and the other calls reach it through SlotOf. One mutex guards the whole
 * table. A change to a top-level window is followed by publishing the complete list again, after
 * the lock is released, because PublishedWindows takes the same mutex, which is not recursive.
 */
#include "platform/ui/WindowRegistry.h"

#include "platform/ipc/ProcessNumber.h"
#include "platform/ui/IpcBridge.h"
#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <deque>
#include <tuple>
#include <mutex>
#include <unistd.h>

namespace {

struct Slot {
  CWnd* wnd = nullptr;
  // Shared, so a queue handed out by QueueOf outlives the slot being emptied by another thread.
  std::shared_ptr<CMessageQueue> queue;
  bool topLevel = false;
  bool visible = false;
  // Drawn from Table::order when the window becomes top-level. Slots are reused, so slot numbers
  // do not tell which window came first.
  std::uint64_t topLevelOrder = 0;
  CString title;
};

struct Table {
  std::mutex mutex;
  Slot entries[platform::kHwndSlotMask + 1];
  std::deque<std::uint32_t> freeSlots;
  std::uint64_t order = 0;
  Table() {
    // Slot 0 is never used (handle 0 would be no window); the top slot is kept free as well.
    for (std::uint32_t s = 1; s < platform::kHwndSlotMask; ++s) freeSlots.push_back(s);
  }
};

Table& TheTable() {
  static Table table;
  return table;
}

// The caller must hold the table's mutex, also while it uses the result. A handle of another
// process gives null even when its slot number is in use here, and so does a slot without a
// window.
Slot* SlotOf(Table& t, HWND hwnd) {
  if (!hwnd || platform::HandleProcess(hwnd) != CWindowRegistry::CurrentProcessId()) return nullptr;
  Slot& s = t.entries[platform::HandleSlot(hwnd)];
  return s.wnd ? &s : nullptr;
}

// This process's top-level windows with their titles and visibility, in creation order.
std::vector<platform::ui::detail::PublishedTopLevel> PublishedWindows() {
  std::vector<std::pair<std::uint64_t, platform::ui::detail::PublishedTopLevel>> found;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (std::uint32_t slot = 1; slot < platform::kHwndSlotMask; ++slot) {
      const Slot& s = t.entries[slot];
      if (s.wnd && s.topLevel) {
        found.push_back({s.topLevelOrder, {platform::MakeHandle(CWindowRegistry::CurrentProcessId(), slot), s.title,
                                           s.visible}});
      }
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<platform::ui::detail::PublishedTopLevel> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

}  // namespace

std::uint32_t CWindowRegistry::CurrentProcessId() { return platform::ipc::ProcessNumber::Own(); }

HWND CWindowRegistry::Register(CWnd* wnd) {
  // The calling thread's queue becomes the one QueueOf returns for this handle. It is fetched
  // before the lock, so the queue lookup does not run under the table's mutex.
  auto queue = CMessageQueue::ForCurrentThread();
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.freeSlots.empty()) return nullptr;
  // With slots 1 and 2 taken and 1 then freed, the next window gets 3; slot 1 waits behind all the
  // others that were free.
  const std::uint32_t slot = t.freeSlots.front();
  t.freeSlots.pop_front();
  t.entries[slot].wnd = wnd;
  t.entries[slot].queue = std::move(queue);
  t.entries[slot].topLevel = false;
  return platform::MakeHandle(CurrentProcessId(), slot);
}

void CWindowRegistry::Unregister(HWND hwnd) {
  bool wasTopLevel = false;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    Slot* s = SlotOf(t, hwnd);
    if (!s) return;
    // Read before the reset below, which clears the flag.
    wasTopLevel = s->topLevel;
    *s = Slot();
    t.freeSlots.push_back(platform::HandleSlot(hwnd));
  }
  if (wasTopLevel) platform::ui::detail::PublishTopLevelWindows(PublishedWindows());
}

void CWindowRegistry::Rebind(HWND hwnd, CWnd* wnd) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Only the object changes: the queue, title, visibility and place in the order stay with the
  // handle.
  if (Slot* s = SlotOf(t, hwnd)) s->wnd = wnd;
}

CWnd* CWindowRegistry::Lookup(HWND hwnd) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot* s = SlotOf(t, hwnd);
  return s ? s->wnd : nullptr;
}

std::shared_ptr<CMessageQueue> CWindowRegistry::QueueOf(HWND hwnd) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot* s = SlotOf(t, hwnd);
  return s ? s->queue : nullptr;
}

bool CWindowRegistry::IsLocal(HWND hwnd) { return Lookup(hwnd) != nullptr; }

void CWindowRegistry::SetTopLevel(HWND hwnd, bool topLevel, const CString& title) {
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    Slot* s = SlotOf(t, hwnd);
    if (!s) return;
    // Nothing new for other processes, so nothing is published.
    if (s->topLevel == topLevel && s->title == title) return;
    // Only the step from not top-level to top-level draws a number, so a new title keeps the
    // window's place in the list.
    if (topLevel && !s->topLevel) s->topLevelOrder = ++t.order;
    s->topLevel = topLevel;
    s->title = title;
  }
  platform::ui::detail::PublishTopLevelWindows(PublishedWindows());
}

void CWindowRegistry::SetVisible(HWND hwnd, bool visible) {
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    Slot* s = SlotOf(t, hwnd);
    if (!s || s->visible == visible) return;
    s->visible = visible;
    // The flag is stored for a child window as well, but only top-level windows are in the
    // published list. Should the window become top-level later, SetTopLevel publishes the stored
    // flag.
    if (!s->topLevel) return;
  }
  platform::ui::detail::PublishTopLevelWindows(PublishedWindows());
}

bool CWindowRegistry::IsVisible(HWND hwnd) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  const Slot* s = SlotOf(t, hwnd);
  return s && s->visible;
}

std::vector<std::pair<HWND, CString>> CWindowRegistry::TopLevelWindows() {
  std::vector<std::tuple<std::uint64_t, HWND, CString>> found;
  {
    Table& t = TheTable();
    std::lock_guard<std::mutex> lock(t.mutex);
    for (std::uint32_t slot = 1; slot < platform::kHwndSlotMask; ++slot) {
      const Slot& s = t.entries[slot];
      if (s.wnd && s.topLevel) found.emplace_back(s.topLevelOrder, platform::MakeHandle(CurrentProcessId(), slot), s.title);
    }
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
  std::vector<std::pair<HWND, CString>> out;
  for (auto& f : found) out.emplace_back(std::get<1>(f), std::get<2>(f));
  return out;
}
