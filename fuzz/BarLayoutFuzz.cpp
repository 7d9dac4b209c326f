// The bar-layout reader: any bytes, read as each kind of file; a failed read gives back all it made (the
// leak check of the run sees anything left over). A file that reads is written back, must read again and
// must then write the same bytes: nothing read may be lost or changed on the way through.
#include "FuzzSupport.h"
#include "substitutes/bar/BarLayoutFile.h"

#include <iterator>

namespace {

// The reader refuses a file whose end record does not match the records before it, and a mutation almost
// never keeps the counts and the checksum right: the end record is made to match, so that mutated records
// are read through to the end. An input without an end record as its last line stays as it is.
QByteArray WithEndRecordRepaired(const QByteArray& bytes) {
  if (!bytes.endsWith('\n')) return bytes;
  const qsizetype endLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
  if (endLine == 0 || !QByteArrayView(bytes).sliced(endLine).startsWith("end\t")) return bytes;
  int bands = 0;
  int tools = 0;
  // The first line is the header; any later line whose first field is "band" or "tool" counts.
  for (qsizetype pos = bytes.indexOf('\n') + 1; pos < endLine; pos = bytes.indexOf('\n', pos) + 1) {
    const QByteArrayView line = QByteArrayView(bytes).sliced(pos, bytes.indexOf('\n', pos) - pos);
    if (line == "band" || line.startsWith("band\t")) ++bands;
    if (line == "tool" || line.startsWith("tool\t")) ++tools;
  }
  const QByteArray body = bytes.left(endLine);
  return body + "end\t" + QByteArray::number(bands) + '\t' + QByteArray::number(tools) + '\t' +
         QByteArray::number(CBarLayoutFile::Checksum(body), 16).rightJustified(8, '0') + '\n';
}

constexpr CBarLayoutFile::Kind kKinds[] = {CBarLayoutFile::Kind::Layout, CBarLayoutFile::Kind::Changes,
                                           CBarLayoutFile::Kind::MenuUsage};
// Inputs read as a file of each kind, in the order above.
fuzz::Reach reached[] = {fuzz::Reach("layout"), fuzz::Reach("changes"), fuzz::Reach("menuusage")};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QByteArray bytes = WithEndRecordRepaired(fuzz::Bytes(data, size));
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    const CBarLayoutFile::Kind kind = kKinds[i];
    CBarLayoutFile file;
    QString error;
    if (!file.Read(bytes, kind, &error)) continue;
    reached[i]();
    const QByteArray written = file.Write();
    if (!file.Read(written, kind, &error) || file.Write() != written) __builtin_trap();
  }
  return 0;
}
