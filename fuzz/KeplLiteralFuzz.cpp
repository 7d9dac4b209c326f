// The literal check of a custom KEPL attribute value on any text: it ends within its budgets, and whatever
// it takes cannot leave the list it is put into: outside quoted texts only the characters of numbers,
// names and the list syntax occur, and the parentheses close in order.
#include "FuzzSupport.h"
#include "custom_commands/dialogs/KeplLiteral.h"

namespace {

// Inputs the check took as a literal (whose characters are then checked).
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  // UTF-8, as the seeds and the dictionary are written.
  const CString text(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  if (!IsKeplLiteralValue(text)) return 0;
  reached();
  int depth = 0;
  bool quoted = false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'"') {
      quoted = !quoted;  // a doubled quote closes and opens again
      continue;
    }
    if (quoted) {
      if (c == u'\r' || c == u'\n') __builtin_trap();
      continue;
    }
    const bool word = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    if (c == u'(') ++depth;
    else if (c == u')') --depth;
    else if (!word && c != u' ' && c != u'\t' && c != u',' && c != u'=' && c != u'.' && c != u'+' && c != u'-') __builtin_trap();
    if (depth < 0 || depth > kMaxLiteralDepth) __builtin_trap();
  }
  if (quoted || depth != 0) __builtin_trap();
  return 0;
}
