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
void PublishTopLevelWindows(const std::vector<std::pair<HWND, CString>>& windows);
// Starts delivery of incoming messages on the application's main thread (once per process).
void EnsureDeliveryHandler();

struct SessionWindow {
  HWND hwnd;
  std::uint32_t pid;
  CString title;
};
std::vector<SessionWindow> ListSessionTopLevelWindows();

}  // namespace platform::ui::detail
