// A stand-in for a companion program of the base system (the distribution-management launcher, the network
// editor): it records how it was started, one line "<name> <arguments>" appended to
// "<runtime folder>/standin-calls.log", and exits. A text given on its standard input (the base system's
// session identifier) is recorded at the end of the line as "[stdin <text>]". The launcher detects and
// starts it like the real program.

#include "StandInLog.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  return standin::RecordStart() ? 0 : 1;
}
