#pragma once
// What a later start with a window name does, inside the test's process: it queues its texts with the instance
// handler and waits until the name's window takes them. The start runs on a thread of its own, as it would in
// its own process; once its hand-over is queued (behind what others queued before), `deliver` runs on the
// calling thread (the notice that names the window, sent to the window under test). The start's answer: S_OK
// once the window took the texts, kWindowNameNotTaken where it did not within `waitMs`.

#include "platform/com/OleVariant.h"
#include "platform/core/Types.h"

#include <functional>

struct IDispatch;

namespace testenv {

HRESULT HandOverAsLaterStart(IDispatch* handler, const CString& name, LONG instanceId, const COleVariant& texts,
                             const std::function<void()>& deliver, DWORD waitMs = 5000);

}  // namespace testenv
