#pragma once
// The top-level windows each workplace process has published, so that other processes can find and address
// them. One small file per process, named by its number in the session (ProcessNumber) and replaced
// atomically on every publish; it names the process's mark, so the file of a process that has ended is
// ignored (and removed) even when its number is held by another process since, in any pid namespace. (A
// file without a mark, of a program that names its process by its id and start time, is checked so.)
// What was read is kept: a file is read again only when it was replaced, the folder listed again only when
// a file came or went.
//
// Thread-safe.

#include "platform/text/String.h"

#include <cstdint>
#include <utility>
#include <vector>

struct HWND__;

namespace platform::ipc {

class WindowDirectory {
 public:
  struct Entry {
    HWND__* hwnd;
    std::uint32_t pid;  // the process's number
    CString title;
    bool visible = true;
  };
  struct Published {
    HWND__* hwnd;
    CString title;
    bool visible = true;
  };
  // Replaces this process's list (an empty list removes the file). A window published without its
  // visibility counts as visible.
  static bool PublishStates(const std::vector<Published>& windows);
  static bool Publish(const std::vector<std::pair<HWND__*, CString>>& windowsAndTitles);
  // Files this process has written by publishing since it started: a list published as it stands already
  // (its file still there) writes nothing. Tests count with the difference.
  static long long WriteCount();
  // Every live process's windows; a window whose handle names another process than its file is skipped.
  static std::vector<Entry> List();
  // One window, looked up in its own process's file only; false when that process published no such window.
  static bool Find(HWND__* hwnd, Entry* found);
  // The kernel's start time of a process (clock ticks since boot); 0 when the process does not exist.
  static unsigned long long ProcessStartTime(std::uint32_t pid);
};

}  // namespace platform::ipc
