#include "platform/ui/LoginSecrets.h"

#include <cstdlib>
#include <cstring>

namespace {

using platform::ui::LoginSecret;

// What WipeLoginSecrets kept: plain pointers, constant-initialised, so they are ready before the first step.
char** g_wipedFrom = nullptr;
char** g_kept = nullptr;  // indexed like argv, null where nothing was wiped
int g_keptCount = 0;

bool IsOption(const char* argument) {
  return argument[0] != '\0' && platform::ui::IsOptionLead(static_cast<unsigned char>(argument[0]));
}

// Whether an option's text (without its "-" or "/") is the word "login" in any case. The parse lower-cases
// an option one character for one, which turns the capital dotted I (U+0130) into "i": it counts here too.
bool IsLoginWord(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (const char* w = "login"; *w != '\0'; ++w) {
    if (*w == 'i' && p[0] == 0xC4 && p[1] == 0xB0) {
      p += 2;
      continue;
    }
    // Only the letter itself and its capital give the lower-case letter when bit 5 is set.
    if ((*p | 0x20) != static_cast<unsigned char>(*w)) return false;
    ++p;
  }
  return *p == '\0';
}

// The first positional value at or after `from`; `count` when there is none.
int NextPositional(int count, const char* const* arguments, int from) {
  while (from < count && IsOption(arguments[from])) ++from;
  return from;
}

// No bytes for a few pointers at the very start: the program cannot run, and must not run on with the
// password on its command line.
void NeedMemory(const void* block) {
  if (!block) std::abort();
}

}  // namespace

namespace platform::ui {

void FindLoginSecrets(int count, const char* const* arguments, LoginSecret* parts) {
  for (int i = 0; i < count; ++i) parts[i] = LoginSecret::kNone;
  for (int option = 0; option < count; ++option) {
    if (!IsOption(arguments[option]) || !IsLoginWord(arguments[option] + 1)) continue;
    const int user = NextPositional(count, arguments, option + 1);
    if (user >= count) continue;
    const int password = NextPositional(count, arguments, user + 1);
    for (int i = user + 1; i < password; ++i) {
      if (parts[i] == LoginSecret::kNone) parts[i] = LoginSecret::kBetween;
    }
    if (password < count) parts[password] = LoginSecret::kPassword;
  }
}

void WipeLoginSecrets(int argc, char** argv) {
  if (argc < 2 || !argv || g_kept) return;
  const int count = argc - 1;
  auto* parts = static_cast<LoginSecret*>(std::calloc(static_cast<std::size_t>(count), sizeof(LoginSecret)));
  NeedMemory(parts);
  FindLoginSecrets(count, argv + 1, parts);
  char** kept = nullptr;
  for (int i = 0; i < count; ++i) {
    if (parts[i] == LoginSecret::kNone) continue;
    if (!kept) {
      kept = static_cast<char**>(std::calloc(static_cast<std::size_t>(argc), sizeof(char*)));
      NeedMemory(kept);
    }
    char* text = argv[i + 1];
    kept[i + 1] = strdup(text);
    NeedMemory(kept[i + 1]);
    explicit_bzero(text, std::strlen(text));
  }
  std::free(parts);
  if (!kept) return;
  g_wipedFrom = argv;
  g_kept = kept;
  g_keptCount = argc;
}

const char* WipedArgumentText(char** argv, int index) {
  if (!g_kept || argv != g_wipedFrom || index < 0 || index >= g_keptCount) return nullptr;
  return g_kept[index];
}

void ForgetWipedArguments() {
  if (!g_kept) return;
  for (int i = 0; i < g_keptCount; ++i) {
    if (!g_kept[i]) continue;
    explicit_bzero(g_kept[i], std::strlen(g_kept[i]));
    std::free(g_kept[i]);
  }
  std::free(g_kept);
  g_kept = nullptr;
  g_wipedFrom = nullptr;
  g_keptCount = 0;
}

}  // namespace platform::ui
