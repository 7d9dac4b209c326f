// The display-file loader: the input is both the display and the drawing it may embed ("inner.sd"), so
// embedding, cycles and the load budget are reached as well as every statement.
#include "FuzzSupport.h"
#include "substitutes/display/DisplayFileParser.h"

namespace {

// Inputs read as a display (parsed without an error).
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QByteArray bytes = fuzz::Bytes(data, size);
  const QString folder = fuzz::WorkFolder();
  if (!fuzz::WriteFile(folder + "/inner.sd", bytes)) return 0;
  CDisplayFileParser parser;
  try {
    auto doc = parser.Parse(QString::fromUtf8(bytes), folder + "/display.v");
    reached();
    doc->HomeExtent();
    std::vector<CDisplayDocument::VariablePtr> bound;
    doc->CollectSignalVariables(&bound);
  } catch (const CDisplayFileParser::Error&) {
  }
  try {
    parser.Load(QStringLiteral("inner.sd"), folder);
  } catch (const CDisplayFileParser::Error&) {
  }
  return 0;
}
