#pragma once
// The program users start: "corvane", the workplace's small first stage beside this program's file, which
// becomes this program's executable with the arguments it is given, the program name among them. Windows
// this program opens in new processes (Main > New Window, the instance a -login start logs in) are started
// from it too, so that every window carries the one name users know: the argument vector's program name
// (which pidof reads) is the stage's, and the process, its window class and its accessibility name follow it
// (the workplace program sets them in its first steps, for a start that did not come through the stage).

#include <QString>

namespace platform::shell {

constexpr char kUserProgramName[] = "corvane";

// The program users start, beside this program's file; this program's own file when there is none beside it
// (a test program).
QString UserProgram();

// Whether `program` runs this program's executable: the executable itself, or the first stage beside it,
// which runs nothing else.
bool RunsThisProgram(const QString& program);

}  // namespace platform::shell
