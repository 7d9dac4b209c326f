#pragma once
// The login values of a command line and their secret ranges, read alike by the program's first step (which
// wipes the ranges from the argument vector), the first stage (which hands them over sealed), the parse
// (CCmdLine takes its login values from here) and the stored open-display commands (which drop them).
//
// A display value is a positional value the parse takes for a display: a display file (ending in ".v"), a
// list keyword, "process", or the positional value directly after a list keyword (its preconfiguration); it
// is never a login value, wherever it stands. Nor is an option's own file: the positional value right after
// "-layout", "-loginscript", "-loginscriptwithargs" or "-logoutscript" that is no display file or list
// keyword, which is that option's file wherever it stands and never hidden. For each "-login" option: the
// user is the first positional value after it that is neither; the password's place is the next positional
// value after the user that is no own file, whatever it looks like, and every argument between them is
// hidden (an option there keeps its effect). With a login value after that place (the application, then the role) the place holds the
// password; without one, a display value there is the display or list to open after the dialog login (the
// user then names the application), and anything else is a password typed without its application, which
// the parse drops. Without a positional value after the user, every argument after it is hidden (a password
// that begins with "-" or "/" is taken for an option, which keeps its effect).
//
// A mistyped login option (IsMistypedLoginOption) is no option the parse takes: the places are read first,
// with every mistyped login option a positional value, and one in the user's, the password's or the
// application's place of a -login is that value, whatever it looks like ("-login OPERATOR --login DEMO" logs
// in with the password "--login"). Any other mistyped login option and every argument after it are hidden:
// the start shows the usage text and ends; the text names the option only where it stands in no login range.
//
// Every login option ("-login", "-setlogin", "-loginonce") has a range, read as a -login's: its user, the
// password's place and up to two login values after that place (an application and a role), with
// everything that stands between them but an option's own file, and the preconfiguration of every list
// keyword that stands after the option up to the range's end (before the user too). A -setlogin takes only
// its user and application, the first two values of its range, and a -loginonce no value; their ranges hold
// no -login value. What an operator types after them may be a login, password included: the whole range is
// hidden all the same, and a value of it that neither takes is nobody's.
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

#include <cstddef>

namespace platform::ui {

// Whether an argument that begins with `first` is an option: "-" or "/". Every test of whether an argument
// is an option (IsOptionArgument, the first step's) decides by this one. A dash typed for "-" (an en or em
// dash, a minus sign, a fullwidth hyphen-minus, ...) begins no option; before a login word it begins a
// mistyped login option (OptionKindOf).
constexpr bool IsOptionLead(char32_t first) { return first == U'-' || first == U'/'; }

// The one case rule of option words, for every reader of a command line (the first step, the first stage,
// the parse): an ASCII capital letter counts as its small letter, and every other character only as itself.
// Option words are ASCII, so no character outside ASCII ever matches one of their letters: the capital
// dotted I (U+0130) is no "i" and the Kelvin sign no "k", whatever a Unicode mapping makes of them.
constexpr char32_t FoldOptionCase(char32_t c) { return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c; }

// An argument's part in the login values of a command line.
enum class LoginPart : unsigned char {
  kNone,  // an argument of no login range
  kUser,  // the -login values as the parse records them, in this order
  kApplication,
  kRole,
  kInRange,   // any other argument of a login range, which the parse reads as it reads any argument
  kPassword,  // a -login's password's place, when it holds the password
  kDisplay,   // a -login's password's place, when it holds the display or list to open after the dialog login
  kMistyped,  // a mistyped login option that stands in no login range, or an argument after a mistyped one
  kMistypedInRange,  // a mistyped login option that stands in a login range, which the usage text never names
};

// Whether an argument of this part is hidden: wiped from the argument vector and never traced.
constexpr bool IsSecretPart(LoginPart part) { return part != LoginPart::kNone; }

// Whether an argument of this part is a -login value (the display in the password's place included): a value
// whatever it looks like, never an option, also where it begins with "-" or "/".
constexpr bool IsLoginValuePart(LoginPart part) {
  return part == LoginPart::kUser || part == LoginPart::kApplication || part == LoginPart::kRole ||
         part == LoginPart::kPassword || part == LoginPart::kDisplay;
}

// Whether an argument of this part is a mistyped login option, or comes after one: the start ends with the usage.
constexpr bool IsMistypedPart(LoginPart part) {
  return part == LoginPart::kMistyped || part == LoginPart::kMistypedInRange;
}

// What an argument is to the readers of a command line: no option, an option whose values or range they
// read, a mistyped login option (IsMistypedLoginOption; also a positional value that begins with a dash
// typed for "-" and then reads as one: "—login", "–setlogin"), or any other option. OptionKindOf
// decides for the first step, the first stage and the parse (CCmdLine::OptionWordOf asks it for the words it
// names, and the parse refuses a positional mistyped login option as it refuses the others).
enum class OptionKind : unsigned char {
  kNotOption,
  kOther,
  kLogin,
  kSetLogin,
  kLoginOnce,
  kLayout,
  kLoginScript,  // "-loginscript" and "-loginscriptwithargs", which share their file
  kLoginScriptWithArgs,
  kLogoutScript,
  kMistypedLogin,
};
OptionKind OptionKindOf(const char* argument);
// The option word of a kind that names one ("login", "layout", ...); null for the others.
const char* OptionKindWord(OptionKind kind);

// The positional values the parse records besides the login values, each a bit of an argument's values
// (FindOptionValues). A password (LoginPart::kPassword) and the arguments at or after a mistyped login
// option are none of them.
enum OptionValue : unsigned char {
  kStartDisplayValue = 1,        // a display file or a list keyword: the start display (the last one given)
  kPreconfigurationValue = 2,    // the positional value directly after such a list keyword
  kProcessValue = 4,             // "process", in any case
  kLayoutValue = 8,              // the file of the first -layout before it
  kLoginScriptValue = 16,        // the file of the first -loginscript or -loginscriptwithargs before it
  kLogoutScriptValue = 32,       // the file of the first -logoutscript before it
  kSetLoginUserValue = 64,       // the first and second values after the first -setlogin
  kSetLoginApplicationValue = 128,
};

// The part of each of `count` arguments (UTF-8, without the program name), written to parts[0..count).
// Each -login option has its own range; where two meet (a later -login's user may be an earlier one's
// password), the password's part wins. A mistyped login option in a -login's user, password or application
// place has that part; any other one has a mistyped part (IsMistypedPart), and so has every argument after it.
void FindLoginParts(int count, const char* const* arguments, LoginPart* parts);

// Which option each of `count` arguments is the value of (OptionValue bits, written to values[0..count)),
// with the parts FindLoginParts found. Every such option takes the next positional value after it that no
// other reading takes: a display value (a display file, a list keyword and its preconfiguration) is the
// start display's, "process" is no value of a login option, an option's own file is the file of every file
// option that has none yet, and an argument of a login range (IsSecretPart) is the value of no other option
// than the login options (-setlogin takes the first two values of its range that are no -login's): a value
// that may be a password never reaches a file name, which a new window's command line and the trace carry.
// Each option keeps the first value it got.
void FindOptionValues(int count, const char* const* arguments, const LoginPart* parts, unsigned char* values);

// Whether a positional value names a display by itself: a display file, a list keyword or "process".
bool IsDisplayText(const char* text);
// Whether a text is one of the ten list keywords, in any case.
bool IsListKeywordText(const char* text);
// Whether an option's text (without its "-" or "/") begins like "login" or "setlogin" and is no option the
// parse accepts, or holds a login option as its value ("layout:-login", "title=–login": a "-" or a dash
// typed for it, then a text that begins like a login word, after the first ":" or "="): "login", "loginonce", "loginscript", "loginscriptwithargs", "setlogin" exactly, or a text
// that begins with "loginrunvso" or "loginruntoolid" (FoldOptionCase decides letter case). Beginning like a
// word, a run of characters outside ASCII stands for any one letter of it ("-LOGİN", "-lögin"): no option
// word holds such a character, and it may be a login option's letter typed in another case or script. So is
// every such text after more option leads ("--login", "--loginonce", "-/setlogin"), the habit of other
// programs' long options: no option word begins with a lead; a dash typed for "-" counts as a lead. The
// parse refuses it (CCmdLine::OptionWordOf).
bool IsMistypedLoginOption(const char* optionText);

// The length of the beginning of a mistyped login option (OptionKindOf) that names it, for the usage text:
// its leads and the longest login word it begins like ("--login", "—loginonce"; "-layout:-login" for a
// login option written as a value); 0 for any other argument. What follows (a value, perhaps a password
// typed without a space) is left out.
std::size_t MistypedLoginNameLength(const char* argument);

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
