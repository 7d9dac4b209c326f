#pragma once
// The process's window handles. A handle encodes this process's id and a slot (platform/core/Handles.h);
// slots are reused last-freed-last so a stale handle rarely names a new window at once.
//
// Thread-safe. Lookup may be called from any thread, but the returned object may only be used on its owner
// thread (the thread that created the window).

#include "platform/core/Handles.h"
#include "platform/text/String.h"

#include <memory>
#include <vector>

class CWnd;
class CMessageQueue;

class CWindowRegistry {
 public:
  // Gives `wnd` a handle owned by the calling thread; nullptr when all slots are taken.
  static HWND Register(CWnd* wnd);
  static void Unregister(HWND hwnd);
  // Swaps the object behind a handle (a control object taking over an existing control).
  static void Rebind(HWND hwnd, CWnd* wnd);

  static CWnd* Lookup(HWND hwnd);
  static std::shared_ptr<CMessageQueue> QueueOf(HWND hwnd);
  static bool IsLocal(HWND hwnd);
  // The process number this process's handles carry (platform::ipc::ProcessNumber).
  static std::uint32_t CurrentProcessId();

  // Top-level windows of this process with their titles, in creation order; kept in step by CWnd.
  static void SetTopLevel(HWND hwnd, bool topLevel, const CString& title);
  static std::vector<std::pair<HWND, CString>> TopLevelWindows();
  // Whether a top-level window is shown (published with the list, so that other processes can tell);
  // kept in step by the window's show and hide events.
  static void SetVisible(HWND hwnd, bool visible);
  static bool IsVisible(HWND hwnd);
};
