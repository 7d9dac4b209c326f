#pragma once
// The application lock of an automation server: it counts the objects the process serves to others (every
// object exported on the bus holds one lock until its last outside reference is gone; a document that takes
// part in automation takes one for its life). A process that was started for automation is not under the
// user's control: when its last lock is given back it stops creating objects and ends its message loop with
// exit code 0, so a server never outlives the clients it was started for. A process under the user's
// control (the default) keeps running.
// Any thread may lock and unlock; the loop that ends is the main thread's.

#include "platform/core/Types.h"

void AfxOleLockApp();
void AfxOleUnlockApp();
// TRUE when no lock is held.
BOOL AfxOleCanExitApp();
// FALSE marks a process started for automation (the start switches "/Automation" and "/Embedding").
void AfxOleSetUserCtrl(BOOL userControl);
BOOL AfxOleGetUserCtrl();
