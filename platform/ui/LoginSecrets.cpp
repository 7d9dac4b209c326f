#include "platform/ui/LoginSecrets.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ui::LoginPart;

// What WipeLoginSecrets kept: plain pointers, constant-initialised, so they are ready before the first step.
char** g_wipedFrom = nullptr;
char** g_kept = nullptr;  // indexed like argv, null where nothing was wiped
int g_keptCount = 0;

bool IsOption(const char* argument) {
  return argument[0] != '\0' && platform::ui::IsOptionLead(static_cast<unsigned char>(argument[0]));
}

// The bytes (UTF-8) of a dash that documents, chats and word processors put where "-" was typed, at the
// start of `text`: a hyphen, a non-breaking hyphen, a figure dash, an en dash, an em dash, a horizontal bar
// (U+2010 to U+2015), a minus sign (U+2212), a small em dash (U+FE58), a small hyphen-minus (U+FE63) or a
// fullwidth hyphen-minus (U+FF0D); 0 for anything else.
int DashLength(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (p[0] == 0xE2 && p[1] == 0x80 && p[2] >= 0x90 && p[2] <= 0x95) return 3;
  if (p[0] == 0xE2 && p[1] == 0x88 && p[2] == 0x92) return 3;
  if (p[0] == 0xEF && p[1] == 0xB9 && (p[2] == 0x98 || p[2] == 0xA3)) return 3;
  if (p[0] == 0xEF && p[1] == 0xBC && p[2] == 0x8D) return 3;
  return 0;
}

// `text` after the leads it begins with: "-", a dash (DashLength) and, with `slash`, "/".
const char* SkipLeads(const char* text, bool slash) {
  for (;;) {
    if (*text == '-' || (slash && *text == '/')) {
      ++text;
    } else if (const int dash = DashLength(text)) {
      text += dash;
    } else {
      return text;
    }
  }
}

// The text after `word` (small ASCII letters) when `text` begins with it by the option words' case rule
// (FoldOptionCase); null when it does not. A byte outside ASCII is never one of the word's letters.
const char* AfterWord(const char* text, const char* word) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (const char* w = word; *w != '\0'; ++w, ++p) {
    if (platform::ui::FoldOptionCase(*p) != static_cast<unsigned char>(*w)) return nullptr;
  }
  return reinterpret_cast<const char*>(p);
}

bool IsWord(const char* text, const char* word) {
  const char* rest = AfterWord(text, word);
  return rest && *rest == '\0';
}

// The text after `word` when `text` begins like it: as AfterWord, but a run of bytes outside ASCII stands for
// any one letter; null when it does not. A run, not a character: the parse reads the arguments decoded, an
// invalid byte as a replacement character, and a run of such bytes stays one run of characters outside ASCII
// there.
const char* AfterLike(const char* text, const char* word) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (const char* w = word; *w != '\0'; ++w) {
    if (*p >= 0x80) {
      while (*p >= 0x80) ++p;
      continue;
    }
    if (platform::ui::FoldOptionCase(*p) != static_cast<unsigned char>(*w)) return nullptr;
    ++p;
  }
  return reinterpret_cast<const char*>(p);
}

bool BeginsLike(const char* text, const char* word) { return AfterLike(text, word) != nullptr; }

bool BeginsLikeLoginWord(const char* text) { return BeginsLike(text, "login") || BeginsLike(text, "setlogin"); }

// The end of the longest option word that begins like "login" or "setlogin" and that `text` begins like
// (AfterLike); null when there is none.
const char* AfterLoginWord(const char* text) {
  const char* end = nullptr;
  for (const char* word :
       {"login", "loginonce", "loginscript", "loginscriptwithargs", "loginrunvso", "loginruntoolid", "setlogin"}) {
    const char* after = AfterLike(text, word);
    if (after && (!end || after > end)) end = after;
  }
  return end;
}

// The option words whose values or ranges the readers read, each exactly (IsWord).
struct KindWord {
  const char* word;
  platform::ui::OptionKind kind;
};
constexpr KindWord kKindWords[] = {{"login", platform::ui::OptionKind::kLogin},
                                   {"setlogin", platform::ui::OptionKind::kSetLogin},
                                   {"loginonce", platform::ui::OptionKind::kLoginOnce},
                                   {"layout", platform::ui::OptionKind::kLayout},
                                   {"loginscript", platform::ui::OptionKind::kLoginScript},
                                   {"loginscriptwithargs", platform::ui::OptionKind::kLoginScriptWithArgs},
                                   {"logoutscript", platform::ui::OptionKind::kLogoutScript}};

// Whether an argument is a mistyped login option (OptionKindOf), which the reading of the places takes for a
// positional value (FindLoginParts).
bool IsMistyped(const char* argument) {
  return platform::ui::OptionKindOf(argument) == platform::ui::OptionKind::kMistypedLogin;
}

// Whether an argument is an option to the reading of the places: an option, but a mistyped login option.
bool IsPlaceOption(const char* argument) { return IsOption(argument) && !IsMistyped(argument); }

// Whether an argument is a -login option: "-login" or "/login", any case.
bool IsLoginOption(const char* argument) {
  return platform::ui::OptionKindOf(argument) == platform::ui::OptionKind::kLogin;
}

// Whether an argument is a login option, which has a range: "-login", "-setlogin" or "-loginonce", any case.
bool IsRangeOption(const char* argument) {
  const platform::ui::OptionKind kind = platform::ui::OptionKindOf(argument);
  return kind == platform::ui::OptionKind::kLogin || kind == platform::ui::OptionKind::kSetLogin ||
         kind == platform::ui::OptionKind::kLoginOnce;
}

// Whether a text equals an ASCII word in any case (FoldOptionCase).
bool EqualsIgnoringCase(const char* text, const char* word) {
  for (; *word != '\0'; ++text, ++word) {
    const auto c = static_cast<unsigned char>(*text);
    if (platform::ui::FoldOptionCase(c) != platform::ui::FoldOptionCase(static_cast<unsigned char>(*word))) {
      return false;
    }
  }
  return *text == '\0';
}

// Whether a text names a display file: it ends with ".v", any case.
bool IsDisplayFileText(const char* text) {
  const std::size_t length = std::strlen(text);
  return length >= 2 && text[length - 2] == '.' &&
         platform::ui::FoldOptionCase(static_cast<unsigned char>(text[length - 1])) == 'v';
}

const char* const kListKeywordTexts[] = {"ALARMLIST_TEMP1",  "ALARMLIST_TEMP2",  "EVENTLIST",
                                         "BLOCKINGLIST",     "TRENDS_GRAPHICAL", "TRENDS_TABULAR",
                                         "REPORTS_GRAPHICAL", "REPORTS_TABULAR", "UALLIST",
                                         "SIGNALLIST"};

// Whether the parse takes the argument before positional value `index` for a list keyword whose
// preconfiguration this value is: a positional list keyword the parse read as one (not a password, nor a
// value after a mistyped login option).
bool FollowsListKeyword(const char* const* arguments, const LoginPart* parts, int index) {
  if (index == 0) return false;
  const char* before = arguments[index - 1];
  return !IsOption(before) && platform::ui::IsListKeywordText(before) && parts[index - 1] != LoginPart::kPassword &&
         !platform::ui::IsMistypedPart(parts[index - 1]);
}

// Whether positional value `index` is a display value with the parts decided so far: a display file, a list
// keyword, "process" or a list keyword's preconfiguration. Such a value is never a login value.
bool IsDisplayValue(const char* const* arguments, const LoginPart* parts, int index) {
  return platform::ui::IsDisplayText(arguments[index]) || FollowsListKeyword(arguments, parts, index);
}

// Whether positional value `index` is the file of the -layout, -loginscript, -loginscriptwithargs or
// -logoutscript option right before it: any value but a display file or a list keyword. The option's own
// value, never a login value nor hidden, wherever it stands. A mistyped login option is no file.
bool IsOwnFile(const char* const* arguments, int index) {
  if (index == 0 || IsOption(arguments[index]) || IsMistyped(arguments[index])) return false;
  switch (platform::ui::OptionKindOf(arguments[index - 1])) {
    case platform::ui::OptionKind::kLayout:
    case platform::ui::OptionKind::kLoginScript:
    case platform::ui::OptionKind::kLoginScriptWithArgs:
    case platform::ui::OptionKind::kLogoutScript:
      return !platform::ui::IsListKeywordText(arguments[index]) && !IsDisplayFileText(arguments[index]);
    default:
      return false;
  }
}

// Whether an argument can be no login value: an option, a display value or an option's own file. A mistyped
// login option is read as any other value: a list keyword's preconfiguration right after one, else a value.
bool IsNoLoginValue(const char* const* arguments, const LoginPart* parts, int index) {
  if (IsMistyped(arguments[index])) return FollowsListKeyword(arguments, parts, index);
  return IsOption(arguments[index]) || IsDisplayValue(arguments, parts, index) || IsOwnFile(arguments, index);
}

// Whether an argument is free for the values of a -setlogin or a -loginonce: it can be a login value and is
// no -login's.
bool IsFreeValue(const char* const* arguments, const LoginPart* parts, int index) {
  return !IsNoLoginValue(arguments, parts, index) && !platform::ui::IsLoginValuePart(parts[index]);
}

// The first positional value at or after `from` (below `end`) that is no option's own file; `end` when there
// is none.
int NextPositional(int end, const char* const* arguments, int from) {
  while (from < end && (IsPlaceOption(arguments[from]) || IsOwnFile(arguments, from))) ++from;
  return from;
}

// The user of the login option at `option`: the first argument after it that can be a login value (and, for
// a -setlogin or -loginonce, is no -login's); `end` when there is none.
int RangeUser(int end, const char* const* arguments, const LoginPart* parts, int option) {
  const bool login = IsLoginOption(arguments[option]);
  int user = option + 1;
  while (user < end && (login ? IsNoLoginValue(arguments, parts, user) : !IsFreeValue(arguments, parts, user))) {
    ++user;
  }
  return user;
}

// Hides an argument that has no part yet, but an option's own file.
void Hide(const char* const* arguments, LoginPart* parts, int index) {
  if (parts[index] == LoginPart::kNone && !IsOwnFile(arguments, index)) parts[index] = LoginPart::kInRange;
}

// Marks the password of the -login option at `option`: the password's place is the next positional value
// after the user that is no option's own file, whatever it looks like, and the options between are hidden.
// With a login value after that place (the application), the place holds the password; without one, a
// display file, list keyword or "process" there is the display to open after the dialog login (hidden all
// the same: it may be a password typed without its application), and anything else is a password without an
// application, which the parse drops.
void MarkLoginPassword(int end, const char* const* arguments, LoginPart* parts, int option) {
  const int user = RangeUser(end, arguments, parts, option);
  if (user >= end) return;
  const int place = NextPositional(end, arguments, user + 1);
  for (int i = user + 1; i < place; ++i) Hide(arguments, parts, i);
  if (place >= end || parts[place] == LoginPart::kPassword) return;
  // Whether a login value follows, read with the place as the password (so that no value after it is its
  // preconfiguration).
  parts[place] = LoginPart::kPassword;
  bool valueFollows = false;
  for (int i = place + 1; i < end && !valueFollows; ++i) valueFollows = !IsNoLoginValue(arguments, parts, i);
  if (!valueFollows && !IsMistyped(arguments[place]) && platform::ui::IsDisplayText(arguments[place])) {
    parts[place] = LoginPart::kDisplay;
  }
}

// Hides the range of the login option at `option`, once the -login values are marked: from its user to the
// last of the password's place and the two login values after it (or, without a positional value after the
// user, to the end), and the preconfiguration of each list keyword after the option up to there. An option's
// own file stays shown. The range of a -setlogin or -loginonce holds no -login value.
void HideRange(int end, const char* const* arguments, LoginPart* parts, int option) {
  const bool login = IsLoginOption(arguments[option]);
  const int user = RangeUser(end, arguments, parts, option);
  if (user >= end) return;
  int last = NextPositional(end, arguments, user + 1);
  if (last >= end) last = end - 1;
  for (int i = last + 1, values = 0; i < end && values < 2; ++i) {
    if (login ? IsNoLoginValue(arguments, parts, i) : !IsFreeValue(arguments, parts, i)) continue;
    last = i;
    ++values;
  }
  for (int i = user; i <= last; ++i) Hide(arguments, parts, i);
  for (int i = option + 1; i <= last && i + 1 < end; ++i) {
    if (!IsOption(arguments[i + 1]) && FollowsListKeyword(arguments, parts, i + 1)) Hide(arguments, parts, i + 1);
  }
}

// The parts of the arguments before `end` (those after it are left as they are): each -login's password's
// place, the -login values as the parse fills them, and every login option's range.
void ReadPlaces(int end, const char* const* arguments, LoginPart* parts) {
  for (int i = 0; i < end; ++i) parts[i] = LoginPart::kNone;
  for (int option = 0; option < end; ++option) {
    if (IsLoginOption(arguments[option])) MarkLoginPassword(end, arguments, parts, option);
  }
  // The login values as the parse fills them from the first -login on: every other positional value that
  // is no display value nor an option's own file, in order (user, application, role: LoginPart's order; the
  // parts after them are hidden ones).
  bool login = false;
  LoginPart next = LoginPart::kUser;
  for (int i = 0; i < end && next != LoginPart::kInRange; ++i) {
    if (IsPlaceOption(arguments[i])) {
      login = login || IsLoginOption(arguments[i]);
    } else if (login && parts[i] == LoginPart::kNone && !IsNoLoginValue(arguments, parts, i)) {
      parts[i] = next;
      next = static_cast<LoginPart>(static_cast<unsigned char>(next) + 1);
    }
  }
  for (int option = 0; option < end; ++option) {
    if (IsRangeOption(arguments[option])) HideRange(end, arguments, parts, option);
  }
}

// The places in which a mistyped login option is the value the place takes: a -login's user, password and
// application, which the operator may have typed in any form. Elsewhere (a role, an argument between the
// values, outside every range) it is the mistyped option it looks like.
bool TakesMistyped(LoginPart part) {
  return part == LoginPart::kUser || part == LoginPart::kPassword || part == LoginPart::kApplication;
}

// No bytes for a few pointers at the very start: the program cannot run, and must not run on with the
// password on its command line.
void NeedMemory(bool got) {
  if (!got) std::abort();
}

// Overwrites and frees kept copies (indexed like argv, `count` of them).
void Forget(char** kept, int count) {
  for (int i = 0; i < count; ++i) {
    if (!kept[i]) continue;
    explicit_bzero(kept[i], std::strlen(kept[i]));
    std::free(kept[i]);
  }
  std::free(kept);
}

// The sealed file cannot be changed, grown or shrunk by anybody, nor its seals changed: what the program
// reads is what the first stage wrote.
constexpr int kSeals = F_SEAL_SEAL | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// An argument's record in the sealed file: its index in argv in decimal digits, a zero byte, its text and a
// zero byte.
bool WriteRecord(int fd, int index, const char* text) {
  char digits[12];
  char* first = digits + sizeof digits;
  *--first = '\0';
  do {
    *--first = static_cast<char>('0' + index % 10);
    index /= 10;
  } while (index > 0);
  return WriteAll(fd, first, static_cast<std::size_t>(digits + sizeof digits - first)) &&
         WriteAll(fd, text, std::strlen(text) + 1);
}

bool ReadAll(int fd, char* data, std::size_t size) {
  for (std::size_t at = 0; at < size;) {
    const ssize_t got = ::pread(fd, data + at, size - at, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += static_cast<std::size_t>(got);
  }
  return true;
}

// The copies, indexed like argv, of the records of `content`; null unless every record names an argument
// that argv holds empty, each at most once, and they fill `content` to its end.
char** ParseRecords(const char* content, std::size_t size, int argc, char** argv) {
  auto* kept = static_cast<char**>(std::calloc(static_cast<std::size_t>(argc), sizeof(char*)));
  bool sound = kept != nullptr && size > 0;
  for (std::size_t at = 0; sound && at < size;) {
    long index = 0;
    int digits = 0;
    for (; at < size && digits < 9 && content[at] >= '0' && content[at] <= '9'; ++at, ++digits) {
      index = index * 10 + (content[at] - '0');
    }
    sound = digits > 0 && at < size && content[at] == '\0' && index >= 1 && index < argc && argv[index][0] == '\0' &&
            !kept[index];
    if (!sound) break;
    const char* text = content + ++at;
    sound = std::memchr(text, '\0', size - at) != nullptr;
    if (!sound) break;
    kept[index] = strdup(text);
    sound = kept[index] != nullptr;
    at += std::strlen(text) + 1;
  }
  if (sound) return kept;
  if (kept) Forget(kept, argc);
  return nullptr;
}

// The copies the first stage's sealed file `fd` holds for argv; null when it is not such a file.
char** ReadSealed(int fd, int argc, char** argv) {
  const int seals = ::fcntl(fd, F_GET_SEALS);
  struct stat file {};
  if (seals < 0 || (seals & kSeals) != kSeals || ::fstat(fd, &file) != 0 || file.st_size <= 0) return nullptr;
  const auto size = static_cast<std::size_t>(file.st_size);
  auto* content = static_cast<char*>(std::malloc(size));
  if (!content) return nullptr;
  char** kept = ReadAll(fd, content, size) ? ParseRecords(content, size, argc, argv) : nullptr;
  explicit_bzero(content, size);
  std::free(content);
  return kept;
}

// Calls keep(index, text) for every argument of a -login secret range of argv (argv[1] to argv[argc - 1]),
// then overwrites the argument with zero bytes; false, with nothing done, when there was no memory to find
// the ranges.
template <typename Keep>
bool WipeRanges(int argc, char** argv, Keep&& keep) {
  const int count = argc - 1;
  auto* parts = static_cast<LoginPart*>(std::calloc(static_cast<std::size_t>(count), sizeof(LoginPart)));
  if (!parts) return false;
  platform::ui::FindLoginParts(count, argv + 1, parts);
  for (int i = 0; i < count; ++i) {
    if (!platform::ui::IsSecretPart(parts[i])) continue;
    char* text = argv[i + 1];
    keep(i + 1, text);
    explicit_bzero(text, std::strlen(text));
  }
  std::free(parts);
  return true;
}

// The descriptor a variable's value names: a number above those of the standard streams; -1 otherwise.
int DescriptorNumber(const char* value) {
  char* end = nullptr;
  errno = 0;
  const long fd = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && errno == 0 && fd > 2 && fd < 65536 ? static_cast<int>(fd) : -1;
}

}  // namespace

namespace platform::ui {

bool IsListKeywordText(const char* text) {
  for (const char* keyword : kListKeywordTexts) {
    if (EqualsIgnoringCase(text, keyword)) return true;
  }
  return false;
}

bool IsDisplayText(const char* text) {
  return IsDisplayFileText(text) || IsListKeywordText(text) || IsWord(text, "process");
}

OptionKind OptionKindOf(const char* argument) {
  // A dash typed for "-" makes no option; before a login word it makes a mistyped login option.
  if (!IsOption(argument)) {
    return DashLength(argument) > 0 && IsMistypedLoginOption(argument) ? OptionKind::kMistypedLogin
                                                                       : OptionKind::kNotOption;
  }
  const char* text = argument + 1;
  if (IsMistypedLoginOption(text)) return OptionKind::kMistypedLogin;
  for (const KindWord& w : kKindWords) {
    if (IsWord(text, w.word)) return w.kind;
  }
  return OptionKind::kOther;
}

const char* OptionKindWord(OptionKind kind) {
  for (const KindWord& w : kKindWords) {
    if (w.kind == kind) return w.word;
  }
  return nullptr;
}

bool IsMistypedLoginOption(const char* optionText) {
  // After more leads ("--login", "-—login"), any text that begins like a login word: no option word
  // begins with a lead.
  const char* rest = SkipLeads(optionText, true);
  if (rest != optionText) return BeginsLikeLoginWord(rest);
  // A login option written as an option's value ("-layout:-login", "-title=–login"); no value of an
  // option begins so. Not after "/", which begins many a path.
  for (const char separator : {':', '='}) {
    const char* value = std::strchr(optionText, separator);
    if (!value) continue;
    rest = SkipLeads(++value, false);
    if (rest != value && BeginsLikeLoginWord(rest)) return true;
  }
  if (!BeginsLikeLoginWord(optionText)) return false;
  for (const char* word : {"login", "loginonce", "loginscript", "loginscriptwithargs", "setlogin"}) {
    if (IsWord(optionText, word)) return false;
  }
  // The login-run options carry their values after the word ("-loginrunvso:file,object").
  return !AfterWord(optionText, "loginrunvso") && !AfterWord(optionText, "loginruntoolid");
}

std::size_t MistypedLoginNameLength(const char* argument) {
  if (OptionKindOf(argument) != OptionKind::kMistypedLogin) return 0;
  // The text after the option's lead ("-" or "/"); a dash typed for "-" is one of the leads SkipLeads takes.
  const char* text = IsOption(argument) ? argument + 1 : argument;
  const char* word = SkipLeads(text, true);
  if (word == text) {
    for (const char separator : {':', '='}) {
      const char* value = std::strchr(text, separator);
      if (!value) continue;
      const char* rest = SkipLeads(++value, false);
      if (rest != value && BeginsLikeLoginWord(rest)) {
        word = rest;
        break;
      }
    }
  }
  const char* end = AfterLoginWord(word);
  return static_cast<std::size_t>((end ? end : text) - argument);
}

void FindLoginParts(int count, const char* const* arguments, LoginPart* parts) {
  // The places first, every mistyped login option read as a positional value; the first one that is no
  // -login's user, password or application then ends the reading, and the places are read again up to it (a
  // place before it, read from the arguments before it, stays). A mistyped login option may hold a login in
  // any argument after it, also past other options as a -login's range runs; the start then shows the usage
  // text and ends, so nothing after it is needed.
  int end = count;
  LoginPart stop = LoginPart::kMistyped;
  for (;;) {
    ReadPlaces(end, arguments, parts);
    int first = 0;
    while (first < end && !(IsMistyped(arguments[first]) && !TakesMistyped(parts[first]))) ++first;
    if (first == end) break;
    // One that stands in a login range (in the role's place, between its values) may be a password.
    stop = parts[first] == LoginPart::kNone ? LoginPart::kMistyped : LoginPart::kMistypedInRange;
    end = first;
  }
  for (int i = end; i < count; ++i) parts[i] = LoginPart::kMistyped;
  if (end < count) parts[end] = stop;
}

void FindOptionValues(int count, const char* const* arguments, const LoginPart* parts, unsigned char* values) {
  // Whether each option stands before the argument, and whether it has its value.
  bool layout = false, loginScript = false, logoutScript = false, setLogin = false;
  bool layoutTaken = false, loginScriptTaken = false, logoutScriptTaken = false;
  int setLoginTaken = 0;
  for (int i = 0; i < count; ++i) {
    values[i] = 0;
    const char* argument = arguments[i];
    switch (OptionKindOf(argument)) {
      case OptionKind::kNotOption: break;
      case OptionKind::kLayout: layout = true; continue;
      case OptionKind::kLoginScript:
      case OptionKind::kLoginScriptWithArgs: loginScript = true; continue;
      case OptionKind::kLogoutScript: logoutScript = true; continue;
      case OptionKind::kSetLogin: setLogin = true; continue;
      default: continue;
    }
    if (parts[i] == LoginPart::kPassword || IsMistypedPart(parts[i])) continue;
    unsigned char value = 0;
    if (FollowsListKeyword(arguments, parts, i)) value |= kPreconfigurationValue;
    if (IsListKeywordText(argument) || IsDisplayFileText(argument)) value |= kStartDisplayValue;
    const bool process = IsWord(argument, "process");
    if (process) value |= kProcessValue;
    // A display value, and the display in a -login password's place, are no other option's value.
    if (value & (kStartDisplayValue | kPreconfigurationValue) || parts[i] == LoginPart::kDisplay) {
      values[i] = value;
      continue;
    }
    // -setlogin takes its user and application alone: no -login value, no option's own file.
    if (setLogin && setLoginTaken < 2 && IsFreeValue(arguments, parts, i)) {
      value |= setLoginTaken++ == 0 ? kSetLoginUserValue : kSetLoginApplicationValue;
    }
    const auto take = [&value, &parts, i](bool active, bool& taken, OptionValue bit) {
      if (!active || taken || IsSecretPart(parts[i])) return;
      value |= bit;
      taken = true;
    };
    take(layout, layoutTaken, kLayoutValue);
    take(loginScript, loginScriptTaken, kLoginScriptValue);
    take(logoutScript, logoutScriptTaken, kLogoutScriptValue);
    values[i] = value;
  }
}

void WipeLoginSecrets(int argc, char** argv) {
  if (argc < 2 || !argv || g_kept) return;
  char** kept = nullptr;
  const bool found = WipeRanges(argc, argv, [&](int index, const char* text) {
    if (!kept) {
      kept = static_cast<char**>(std::calloc(static_cast<std::size_t>(argc), sizeof(char*)));
      NeedMemory(kept != nullptr);
    }
    kept[index] = strdup(text);
    NeedMemory(kept[index] != nullptr);
  });
  NeedMemory(found);
  if (!kept) return;
  g_wipedFrom = argv;
  g_kept = kept;
  g_keptCount = argc;
}

int SealLoginSecrets(int argc, char** argv, const char** failed) {
  *failed = nullptr;
  if (argc < 2 || !argv) return -1;
  int fd = -1;
  int error = 0;
  const auto fail = [&](const char* call) {
    *failed = call;
    error = errno;
  };
  const bool found = WipeRanges(argc, argv, [&](int index, const char* text) {
    if (*failed) return;
    if (fd < 0) fd = memfd_create("corvane-login", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
      fail("memfd_create");
    } else if (!WriteRecord(fd, index, text)) {
      fail("write");
    }
  });
  if (!found) fail("calloc");
  // Not even the user's other processes may open the file through /proc while the program it is handed to
  // loads (its memory is closed to them only from its first step); the open descriptor still reads it.
  if (fd >= 0 && !*failed) {
    if (::fchmod(fd, 0) != 0) {
      fail("fchmod");
    } else if (::fcntl(fd, F_ADD_SEALS, kSeals) != 0) {
      fail("fcntl F_ADD_SEALS");
    } else if (::fcntl(fd, F_SETFD, 0) != 0) {
      fail("fcntl F_SETFD");
    }
  }
  if (!*failed) return fd;
  if (fd >= 0) ::close(fd);
  errno = error;
  return -1;
}

SealedSecrets TakeSealedLoginSecrets(int argc, char** argv) {
  const char* value = std::getenv(kSealedSecretsVariable);
  if (!value) return SealedSecrets::kNone;
  const int fd = DescriptorNumber(value);
  ::unsetenv(kSealedSecretsVariable);
  char** kept = fd >= 0 && argc >= 2 && argv && !g_kept ? ReadSealed(fd, argc, argv) : nullptr;
  if (fd >= 0) ::close(fd);
  if (!kept) return SealedSecrets::kFaulty;
  g_wipedFrom = argv;
  g_kept = kept;
  g_keptCount = argc;
  return SealedSecrets::kTaken;
}

const char* WipedArgumentText(char** argv, int index) {
  if (!g_kept || argv != g_wipedFrom || index < 0 || index >= g_keptCount) return nullptr;
  return g_kept[index];
}

void ForgetWipedArguments() {
  if (!g_kept) return;
  Forget(g_kept, g_keptCount);
  g_kept = nullptr;
  g_wipedFrom = nullptr;
  g_keptCount = 0;
}

}  // namespace platform::ui
