// The command-line split on any UTF-16 text, and the quoting it promises: arguments quoted one by one and
// joined with blanks split back into the same arguments.
#include "FuzzSupport.h"
#include "platform/shell/CommandLine.h"

namespace {

// Inputs split into at least one argument.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const CString text = fuzz::Utf16(data, size);
  platform::shell::SplitCommandLine(text);
  const std::vector<CString> arguments = platform::shell::SplitArguments(text);
  if (!arguments.empty()) reached();

  // The input's pieces between NULs, taken as arguments of their own.
  std::vector<CString> pieces;
  for (const QString& piece : text.qstr().split(QChar(0))) pieces.push_back(CString(piece));
  QString joined;
  for (const CString& piece : pieces) {
    if (!joined.isEmpty()) joined += QLatin1Char(' ');
    joined += platform::shell::QuoteArgument(piece).qstr();
  }
  if (platform::shell::SplitArguments(CString(joined)) != pieces) __builtin_trap();
  return 0;
}
