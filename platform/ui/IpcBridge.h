#pragma once
// The window system's link to the inter-process message transport: messages to windows of other processes,
// broadcasts, incoming deliveries and the published list of top-level windows.

#include "platform/core/Handles.h"
#include "platform/text/String.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform::ui::detail {

bool PostToProcess(std::uint32_t pid, HWND target, UINT msg, WPARAM wParam, LPARAM lParam);
void BroadcastToOthers(UINT msg, WPARAM wParam, LPARAM lParam);
struct PublishedTopLevel {
  HWND hwnd;
  CString title;
  bool visible;
};
void PublishTopLevelWindows(const std::vector<PublishedTopLevel>& windows);
// Starts delivery of incoming messages on the application's main thread (once per process).
void EnsureDeliveryHandler();

struct SessionWindow {
  HWND hwnd;
  std::uint32_t pid;
  CString title;
  bool visible;
};
std::vector<SessionWindow> ListSessionTopLevelWindows();
// The title another process published for its top-level window (read from that process's record only).
bool FindSessionWindowTitle(HWND hwnd, CString* title);

// Showing and raising a top-level window of another process: the platform's own registered message, sent to
// that window with an SW_ command or kRaiseWindowCommand as wParam, which the owning process runs on receipt.
// A raise carries as lParam the X server's time of the operator input that asked for it (0: none), by which
// the owning process decides whether the window gets the keyboard.
constexpr WPARAM kRaiseWindowCommand = 0x100;
constexpr const char16_t* kWindowCommandMessageName = u"CorvanePlatformWindowCommand";
UINT WindowCommandMessage();
void RunWindowCommand(HWND target, WPARAM command, LPARAM time = 0);

}  // namespace platform::ui::detail
