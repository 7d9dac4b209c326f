#pragma once
// The login values of a command line and their secret ranges, read alike by the program's first step (which
// wipes the ranges from the argument vector), the first stage (which hands them over sealed), the parse
// (CCmdLine takes its login values from here) and the stored open-display commands (which drop them).
//
// A display value is a positional value the parse takes for a display: a display file (ending in ".v"), a
// list keyword, "process", or the positional value directly after a list keyword (its preconfiguration); it
// is never a login value, wherever it stands. For each "-login" option: the user is the first positional
// value after it that is no display value; the password's place is the next positional value after the
// user, whatever it looks like, and every argument between them is hidden (an option there keeps its
// effect). With a login value after that place (the application, then the role) the place holds the
// password; without one, a display value there is the display or list to open after the dialog login (the
// user then names the application), and anything else is a password typed without its application, which
// the parse drops. Without a positional value after the user, every argument after it is hidden (a password
// that begins with "-" or "/" is taken for an option). A mistyped login option (IsMistypedLoginOption) and
// every argument after it are hidden: the start shows the usage text and ends.
//
// Every user of the machine can read a process's argument vector (/proc/<pid>/cmdline): the hidden
// arguments leave it in the program's first step and are never traced. The program users start is a small
// static first stage that takes them out of its vector at once and runs the workplace program with that
// vector, their places left empty; it hands their texts over in a sealed memory file whose descriptor
// kSealedSecretsVariable names. Loading the workplace program's libraries takes tens of milliseconds on a
// busy machine, before its own first step could wipe them.
//
// Nothing here uses the toolkit, a static object that needs constructing or the C++ heap: the first step
// runs before any of them is ready, and the first stage links without them. Not thread-safe; the first step
// and SetProgramArguments run before any thread is started.

namespace platform::ui {

// Whether an argument that begins with `first` is an option: "-" or "/". Every test of whether an argument
// is an option (IsOptionArgument, the first step's) decides by this one.
constexpr bool IsOptionLead(char32_t first) { return first == U'-' || first == U'/'; }

// An argument's part in the login values of a command line.
enum class LoginPart : unsigned char {
  kNone,  // an option or another value, a display value among them
  kUser,  // the login values as the parse records them, in this order
  kApplication,
  kRole,
  kBetween,   // an option between the user and the password's place, or after a user without it
  kPassword,  // the password's place, when it holds the password
  kDisplay,   // the password's place, when it holds the display or list to open after the dialog login
  kMistyped,  // a mistyped login option or an argument after it
};

// Whether an argument of this part is hidden: wiped from the argument vector and never traced.
constexpr bool IsSecretPart(LoginPart part) { return part >= LoginPart::kBetween; }

// The part of each of `count` arguments (UTF-8, without the program name), written to parts[0..count).
// Each -login option has its own range; where two meet (a later -login's user may be an earlier one's
// password), the password's part wins.
void FindLoginParts(int count, const char* const* arguments, LoginPart* parts);

// Whether a positional value names a display by itself: a display file, a list keyword or "process".
bool IsDisplayText(const char* text);
// Whether a text is one of the ten list keywords, in any case.
bool IsListKeywordText(const char* text);
// Whether an option's text (without its "-" or "/") begins with "login" or "setlogin" in any case and is no
// option the parse accepts: "login", "loginonce", "loginscript", "loginscriptwithargs", "setlogin" exactly,
// or a text that begins with "loginrunvso" or "loginruntoolid". The parse refuses it (CCmdLine::OptionWordOf).
bool IsMistypedLoginOption(const char* optionText);

// The program's first step: overwrites every hidden argument (IsSecretPart) in the process's own vector
// (argv[1] to argv[argc - 1]) with zero bytes, after copying it for SetProgramArguments. Called once.
void WipeLoginSecrets(int argc, char** argv);

// The environment variable that names the first stage's sealed file to the workplace program.
constexpr char kSealedSecretsVariable[] = "CORVANE_LOGIN_SECRETS";

// The first stage: copies the text of every hidden argument of argv into a new memory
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
