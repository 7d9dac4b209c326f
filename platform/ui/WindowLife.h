#pragma once
// Whether a window object that a caller works in is still there after a nested loop (a box, a dialog) has
// returned: taken before the loop, asked after it, so that the caller never goes on in a window that ended
// meanwhile. The window's destruction (DestroyWindow) or the object's deletion ends it. UI thread only.

#include <memory>

class CWnd;

class CWindowLife {
 public:
  explicit CWindowLife(const CWnd* wnd);
  // The object is there and its window was not destroyed since this was taken (a window destroyed before
  // counts as ended).
  bool Alive() const { return m_alive && *m_alive; }

  // Called as the window of `wnd` is destroyed and as the object goes (Wnd.cpp).
  static void End(const CWnd* wnd);

 private:
  std::shared_ptr<const bool> m_alive;
};
