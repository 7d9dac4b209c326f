#pragma once
// CStartFailure: how a start that ends with an error tells why. One line on stderr ("corvane: the start
// failed: ..."), for whoever started the program from a shell or a script, and, where a display exists, a
// message box with the same reason, for the user at the screen. A failure in reading or writing the
// installation names a drive of the machine's drive table whose folder is missing in both as the cause; a
// failure of the start's own (its options, a window they name, an object of the program) never does. Main
// thread.

#include "platform/text/String.h"

class CStartFailure {
 public:
  // What failed: the start's own steps, or the work on the installation's files (its copy, a window's layout,
  // a new window's start on them), which a missing drive makes fail.
  enum class Source { kStart, kInstallation };

  // Writes the line and, with `showBox` and a display, shows the box; `what` names what failed. A failure
  // that was shown in a box of its own already passes FALSE.
  static void Report(const CString& what, BOOL showBox, Source source);
};
