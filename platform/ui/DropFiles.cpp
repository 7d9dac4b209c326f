/*
 * Drop handles here are numbers, not pointers: keys into a table guarded by one mutex. MakeDrop
 * stores the names and the point under a fresh number, the queries look the number up, and
 * DragFinish erases it. A stale or made-up handle therefore misses in the table and is never
 * dereferenced.
 */
#include "platform/ui/DropFiles.h"

#include "platform/ui/Wnd.h"

#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

namespace {

struct DropRecord {
  std::vector<CString> files;
  POINT point;
  bool inClient = false;
};

std::mutex g_dropMutex;
std::map<std::uintptr_t, DropRecord> g_drops;
// Starts at 1, so that no drop gets a null handle.
std::uintptr_t g_nextDrop = 1;  // never reused, so a finished handle stays dead

// The caller holds g_dropMutex, and for as long as it uses the record: DragFinish may erase it
// once the lock is free.
const DropRecord* Find(HDROP drop) {
  auto it = g_drops.find(reinterpret_cast<std::uintptr_t>(drop));
  return it == g_drops.end() ? nullptr : &it->second;
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (!wnd) return;
  if (accept) wnd->ModifyStyleEx(0, WS_EX_ACCEPTFILES);
  else wnd->ModifyStyleEx(WS_EX_ACCEPTFILES, 0);
  // The style bit alone brings no drops: Qt offers them only to widgets that accept them.
  if (QWidget* w = wnd->GetWidget()) w->setAcceptDrops(accept != FALSE);
}

UINT DragQueryFile(HDROP drop, UINT index, LPTSTR buffer, UINT size) {
  std::lock_guard<std::mutex> lock(g_dropMutex);
  const DropRecord* record = Find(drop);
  if (!record) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(record->files.size());
  if (index >= record->files.size()) return 0;
  const CString& name = record->files[index];
  const UINT length = static_cast<UINT>(name.GetLength());
  if (!buffer) return length;
  // No room even for the terminating zero, and size - 1 below would wrap round to a huge count.
  if (size == 0) return 0;
  // A name of 10 characters with size 5 copies 4, puts the zero at buffer[4] and returns 4.
  const UINT n = std::min(length, size - 1);
  std::copy(name.GetString(), name.GetString() + n, buffer);
  buffer[n] = 0;
  return n;
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
  std::lock_guard<std::mutex> lock(g_dropMutex);
  const DropRecord* record = Find(drop);
  if (!record || !point) return FALSE;
  *point = record->point;
  // The point has been filled in even when this is FALSE for a drop outside the client area.
  return record->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> lock(g_dropMutex);
  g_drops.erase(reinterpret_cast<std::uintptr_t>(drop));
}

namespace platform::ui {

HDROP MakeDrop(std::vector<CString> files, POINT point, bool inClient) {
  std::lock_guard<std::mutex> lock(g_dropMutex);
  const std::uintptr_t id = g_nextDrop++;
  DropRecord& record = g_drops[id];
  record.files = std::move(files);
  record.point = point;
  record.inClient = inClient;
  return reinterpret_cast<HDROP>(id);
}

}  // namespace platform::ui
