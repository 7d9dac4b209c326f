#pragma once
// CStartFailure: how a start that ends with an error tells why. One line on stderr ("corvane: the start
// failed: ..."), for whoever started the program from a shell or a script, and, where a display exists, a
// message box with the same reason, for the user at the screen. A drive of the machine's drive table whose
// folder is missing is named in both as the cause. Main thread.

#include "platform/text/String.h"

class CStartFailure {
 public:
  // Writes the line and, with `showBox` and a display, shows the box; `what` names what failed. A failure
  // that was shown in a box of its own already passes FALSE.
  static void Report(const CString& what, BOOL showBox);
};
