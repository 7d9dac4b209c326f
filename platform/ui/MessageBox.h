#pragma once
// Message boxes: a modal box with a text, a title, a button set, an icon and a default button; the result is
// the id of the button that closed it (IDOK 1 .. IDCONTINUE 11). The title and the button captions can be
// given before the box shows. Any thread may show a box: a worker thread's box runs on the application's main
// thread while the worker waits.
//
// Test seam: with an answerer set, no box is shown; the answerer gets what would have been shown and returns
// the result. Every box (answered or shown) is recorded.

#include "platform/text/String.h"
#include "platform/ui/UiDefs.h"

#include <functional>
#include <utility>
#include <vector>

// The box with the platform's captions; a null caption gives the application's name.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
// The box owned by the main window, titled with the application's name.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);

namespace platform::ui {

struct MessageBoxButton {
  int id;          // the result when it closes the box
  CString caption;
};

struct MessageBoxRequest {
  HWND owner = nullptr;
  CString text;
  CString caption;
  UINT style = MB_OK;
  // The buttons in the order shown; empty: the button set of `style` with the platform's captions.
  std::vector<MessageBoxButton> buttons;
};

// The buttons of a style's button set, in order, with the platform's English captions; a set above 6 gives OK.
std::vector<MessageBoxButton> DefaultButtons(UINT style);
// Shows the box (or asks the answerer) and returns the id of the closing button.
int ShowMessageBox(const MessageBoxRequest& request);
// The application's name (the default title).
CString ApplicationTitle();

// While one lives (UI thread), a notice (a box with OK alone: it asks nothing) that comes while another box waits
// does not open inside that box: it waits its turn (KeptCloses.h: KeepInTurn), opens once the box is answered, in
// the order it came, and the call returns IDOK at once. For a step that goes on while a box waits (a start's first
// display) but must not open a box of its own inside it.
class NoticesInTurn {
 public:
  NoticesInTurn();
  ~NoticesInTurn();
  NoticesInTurn(const NoticesInTurn&) = delete;
  NoticesInTurn& operator=(const NoticesInTurn&) = delete;
};

using MessageBoxAnswerer = std::function<int(const MessageBoxRequest&)>;
// Sets (or with an empty function removes) the answerer. Thread-safe.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
// The boxes shown or answered since the last clear (the latest 256), with the buttons as they were captioned.
std::vector<MessageBoxRequest> ShownMessageBoxes();
void ClearShownMessageBoxes();

}  // namespace platform::ui
