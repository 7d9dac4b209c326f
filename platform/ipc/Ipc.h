#pragma once
// Registered window messages and their delivery between the workplace processes of one log-on session.
//
// A registered name gets the same id (0xC000..0xFFFF) in every process of the session; names compare
// ignoring letter case. Messages travel over one Unix domain datagram socket per process in the session's
// runtime folder. Sending never blocks: a full queue drops the message (traced), a peer that has exited is
// dropped silently and its endpoint removed. Only peers of the same user are accepted.
//
// All functions are thread-safe. The delivery handler runs on the thread that set it, from its Qt event loop.

#include "platform/core/Handles.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The id of a registered message name; 0 when the name is empty or the id range is used up.
UINT RegisterWindowMessage(LPCTSTR name);

namespace platform::ipc {

// Processes are named by their number in the session (ProcessNumber: the process id, unless a process of
// another pid namespace has that number), which their windows' handles carry.

// Queues one message for the window `target` of process `number` (HWND_BROADCAST: every top-level window of
// that process). Returns false only when the message could not be queued (peer gone, queue full).
bool PostToProcess(std::uint32_t number, HWND target, UINT msg, WPARAM wParam, LPARAM lParam);

// Queues one message for every top-level window of every other workplace process of the session.
void BroadcastToOthers(UINT msg, WPARAM wParam, LPARAM lParam);

using DeliveryHandler = std::function<void(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)>;
// Starts this process's endpoint (once) and routes received messages to `handler` on the calling thread
// (which must run a Qt event loop). `target` is HWND_BROADCAST for broadcasts. An empty handler stops delivery.
void SetDeliveryHandler(DeliveryHandler handler);

// Queues one broadcast message for this process's own delivery handler (on its thread), without the endpoint
// file: false where no handler receives messages.
bool PostToSelf(UINT msg, WPARAM wParam, LPARAM lParam);

struct ForeignWindow {
  HWND hwnd;
  std::uint32_t pid;  // the process's number in the session
  CString title;
  bool visible = true;
};
// Replaces this process's published list of top-level windows (written atomically); without visibility
// every window counts as visible.
void PublishTopLevelWindows(const std::vector<std::pair<HWND, CString>>& windowsAndTitles);
void PublishTopLevelWindowStates(const std::vector<WindowDirectory::Published>& windows);
// The published top-level windows of every live process of the session (this one included).
std::vector<ForeignWindow> ListSessionTopLevelWindows();

// True while the process is a live workplace process of the session: it runs and has its message endpoint
// (a process that is closing keeps it until it ends, after its windows are gone).
bool IsSessionProcess(std::uint32_t number);

}  // namespace platform::ipc
