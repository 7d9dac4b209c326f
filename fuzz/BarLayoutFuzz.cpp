// The bar-layout reader: any bytes, read as each kind of file; a failed read gives back all it made (the
// leak check of the run sees anything left over).
#include "FuzzSupport.h"
#include "substitutes/bar/BarLayoutFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  for (const auto kind : {CBarLayoutFile::Kind::Layout, CBarLayoutFile::Kind::Changes,
                          CBarLayoutFile::Kind::MenuUsage}) {
    CBarLayoutFile file;
    QString error;
    // A file that reads is written back and must read again.
    if (file.Read(bytes, kind, &error) && !file.Read(file.Write(), kind, &error)) __builtin_trap();
  }
  return 0;
}
