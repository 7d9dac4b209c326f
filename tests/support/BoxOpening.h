#pragma once
// Answers a real message box of the test's own process from its loop: `act` runs once the box is the active
// modal window. A box the action left open is closed after 5 s, so that a test never hangs on it.

#include <functional>

class QMessageBox;

namespace testenv {

void WhenBoxOpens(std::function<void(QMessageBox*)> act);

}  // namespace testenv
