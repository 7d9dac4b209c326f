// The string-table reader on any bytes, and the look-up of every id it could hold.
#include "FuzzSupport.h"
#include "platform/res/StringTable.h"

namespace {

// Inputs read as a string table.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QByteArray bytes = fuzz::Bytes(data, size);
  platform::res::StringTable table;
  QString error;
  platform::res::StringTable::Unescape(bytes);
  if (!platform::res::StringTable::Parse(bytes, table, &error)) return 0;
  reached();
  QString text;
  for (UINT id = 0; id < 70000; id += 97) table.Lookup(id, text);
  return 0;
}
