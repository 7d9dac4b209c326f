#pragma once
// CDmsLauncher: the distribution-management launcher ("ROVIrovero.Launcher"). Each call starts the launcher's
// stand-in program (its registered local-server path) with the matching command-line verbs and records the
// call; a call for a package kind other than "NE", "WS" or "SA" fails. UI thread only.

#include "substitutes/basesystem/ServerObject.h"

class CDmsLauncher : public CServerObject {
 public:
  CDmsLauncher();

 private:
  // Starts the registered launcher program with the text on its standard input; false when it is not
  // registered or cannot start.
  bool Run(const QStringList& arguments, const CString& standardInput = CString());
};
