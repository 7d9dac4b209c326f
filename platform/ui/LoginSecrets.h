#pragma once
// The -login secret ranges of a command line, "-login <user> <password> ...": every argument after the user
// (the first positional value after the option) up to the password (the next positional value after the
// user, whatever it looks like: a display file, a list keyword or "process" in that place is the password),
// options between them included; without a positional value after the user, every argument after it (a
// password that begins with "-" or "/" is taken for an option). Every user of the machine can read a process's argument vector
// (/proc/<pid>/cmdline): the program's first step overwrites these arguments there, and the parse of the
// arguments takes its password from the same positions (CCommandLineInfo::m_loginSecret).
//
// The program users start is a small static first stage that takes the ranges out of its vector at once and
// runs the workplace program with that vector, the ranges' places left empty; it hands their texts over in a
// sealed memory file whose descriptor kSealedSecretsVariable names. Loading the workplace program's libraries
// takes tens of milliseconds on a busy machine, before its own first step could wipe them.
//
// Nothing here uses the toolkit, a static object that needs constructing or the C++ heap: the first step
// runs before any of them is ready, and the first stage links without them. Not thread-safe; the first step
// and SetProgramArguments run before any thread is started.

namespace platform::ui {

// Whether an argument that begins with `first` is an option: "-" or "/". Every test of whether an argument
// is an option (IsOptionArgument, the first step's) decides by this one.
constexpr bool IsOptionLead(char32_t first) { return first == U'-' || first == U'/'; }

// An argument's part in a -login secret range.
enum class LoginSecret : unsigned char { kNone, kBetween, kPassword };

// The part of each of `count` arguments (UTF-8, without the program name) in a -login secret range, written
// to parts[0..count). Each -login option has its own range; where two meet (a later -login's user may be an
// earlier one's password), the password's part wins.
void FindLoginSecrets(int count, const char* const* arguments, LoginSecret* parts);

// The program's first step: overwrites every argument of a -login secret range in the process's own vector
// (argv[1] to argv[argc - 1]) with zero bytes, after copying it for SetProgramArguments. Called once.
void WipeLoginSecrets(int argc, char** argv);

// The environment variable that names the first stage's sealed file to the workplace program.
constexpr char kSealedSecretsVariable[] = "CORVANE_LOGIN_SECRETS";

// The first stage: copies the text of every argument of a -login secret range of argv into a new memory
// file, sealed against any change, and overwrites the argument with zero bytes. Returns the file's
// descriptor, left open for the program the stage then runs; -1 when there is no range. On a failure it
// returns -1 with *failed naming the call that failed (errno tells why); the ranges are wiped all the same.
int SealLoginSecrets(int argc, char** argv, const char** failed);

// What the workplace program's first step found of a first stage's hand-over.
enum class SealedSecrets : unsigned char {
  kNone,    // no kSealedSecretsVariable: a start without the first stage, or one without a range
  kTaken,   // the texts kept for SetProgramArguments, as WipeLoginSecrets keeps them
  kFaulty,  // the variable names no sealed file that holds ranges emptied in this vector: the program must end
};

// The first step of the workplace program started by the first stage: takes the texts that the sealed file
// named by kSealedSecretsVariable holds for the emptied arguments of argv, closes the file and removes the
// variable. Called once, first; WipeLoginSecrets is called unless it took them.
SealedSecrets TakeSealedLoginSecrets(int argc, char** argv);

// The text argv[index] had before WipeLoginSecrets wiped it; null for any argument it did not wipe or when
// `argv` is another vector.
const char* WipedArgumentText(char** argv, int index);

// Overwrites and frees the copies that WipeLoginSecrets kept.
void ForgetWipedArguments();

}  // namespace platform::ui
