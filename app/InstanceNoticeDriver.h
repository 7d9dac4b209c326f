#pragma once
// CInstanceNoticeDriver: the main frame's side of the instance handler: the keyed notices that instances
// leave for each other ("SkylUserInput", "NoteMarkersChanged"), the window-name hand-over and the tracing
// state. Calls go by member name; a failed call raises COleException with its code (the message loop's
// exception handling takes it), as every call of the instance handler does. Borrows the application's
// reference. UI thread only.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleVariant.h"

#include <vector>

class CInstanceNoticeDriver : public COleDispatchDriver {
 public:
  explicit CInstanceNoticeDriver(IDispatch* instanceHandler) : COleDispatchDriver(instanceHandler, FALSE) {}

  // Leaves the texts (the key first) under the notice's name; the handler tells the other instances.
  void PublishNotice(const CString& name, const std::vector<CString>& texts);
  // The texts left under the key (the key itself not among them).
  COleVariant ReadNotice(LONG key);
  // A display or list handed to a window name: its texts, and whether they stood in the start's login range
  // (the owner hides them as that start does).
  // `bytes`: what it takes of the bound on what waits for the window.
  struct HandedOver {
    std::vector<CString> texts;
    BOOL hidden = FALSE;
    LONG bytes = 0;
  };
  // Takes every hand-over that waits for the name while the instance holds it, oldest first, at once. The
  // window tells what its own list holds before the take (`heldCount` hand-overs of `heldBytes`), which the
  // handler counts, with what it takes, in the bound on what waits for the window.
  std::vector<HandedOver> TakeWindowNameHandOvers(const CString& name, LONG instanceId, LONG heldCount,
                                                  LONG heldBytes);
  void SetTracing(LONG on, LONG flag);

  // The texts of a VT_ARRAY | VT_BSTR variant from its lower bound on; FALSE for any other variant.
  static BOOL TextsOf(const VARIANT& value, std::vector<CString>& texts);
};
