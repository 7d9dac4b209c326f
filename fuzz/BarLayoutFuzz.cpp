// The bar-layout reader: any bytes, read as each kind of file, bytes without the format's header also as the
// records of a file of each kind, and the input's bar records alone as a layout and as changes; a failed read
// gives back all it made (the leak check of the run sees anything left over). A file that reads is written
// back, must read again and must then write the same bytes: nothing read may be lost or changed on the way
// through.
#include "FuzzSupport.h"
#include "substitutes/bar/BarLayoutFile.h"

#include <iterator>

namespace {

// The end record of the file whose records before it are `body` (its header line first): the counts of its
// band and tool records and the checksum of everything above it.
QByteArray EndRecord(const QByteArray& body) {
  int bands = 0;
  int tools = 0;
  // The first line is the header; any later line whose first field is "band" or "tool" counts.
  for (qsizetype pos = body.indexOf('\n') + 1; pos > 0 && pos < body.size(); pos = body.indexOf('\n', pos) + 1) {
    const qsizetype end = body.indexOf('\n', pos);
    const QByteArrayView line = QByteArrayView(body).sliced(pos, (end < 0 ? body.size() : end) - pos);
    if (line == "band" || line.startsWith("band\t")) ++bands;
    if (line == "tool" || line.startsWith("tool\t")) ++tools;
  }
  return "end\t" + QByteArray::number(bands) + '\t' + QByteArray::number(tools) + '\t' +
         QByteArray::number(CBarLayoutFile::Checksum(body), 16).rightJustified(8, '0') + '\n';
}

// The reader refuses a file whose end record does not match the records before it, and a mutation almost
// never keeps the counts and the checksum right: the end record is made to match, so that mutated records
// are read through to the end. An input without an end record as its last line stays as it is.
QByteArray WithEndRecordRepaired(const QByteArray& bytes) {
  if (!bytes.endsWith('\n')) return bytes;
  const qsizetype endLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
  if (endLine == 0 || !QByteArrayView(bytes).sliced(endLine).startsWith("end\t")) return bytes;
  const QByteArray body = bytes.left(endLine);
  return body + EndRecord(body);
}

// An input that is no whole file (no header of the format) is read as well as the records of a file of each
// kind: its header put before them and its end record after. A mutation of a few records then stays a file
// that reads to its end, where a mutation of a whole file seldom does; the seeds of records alone
// (seeds/BarLayoutFuzz/records-*) keep the records the reader finds hardest to reach, the fonts among them.
QByteArray AsRecordsOf(const QByteArray& bytes, const char* kindName) {
  QByteArray body = QByteArray("CORVANE-BAR-LAYOUT\t1\t") + kindName + '\n' + bytes;
  if (!body.endsWith('\n')) body += '\n';
  return body + EndRecord(body);
}

// The bar's own records of the input ("bar" lines: its settings, its fonts among them), in their order. A
// mutation anywhere else in a file, of a band or a tool, then does not keep them from being read.
QByteArray BarRecordsOf(const QByteArray& bytes) {
  QByteArray records;
  for (qsizetype pos = 0; pos < bytes.size();) {
    qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) end = bytes.size();
    const QByteArrayView line = QByteArrayView(bytes).sliced(pos, end - pos);
    if (line.startsWith("bar\t")) records += line.toByteArray() + '\n';
    pos = end + 1;
  }
  return records;
}

constexpr CBarLayoutFile::Kind kKinds[] = {CBarLayoutFile::Kind::Layout, CBarLayoutFile::Kind::Changes,
                                           CBarLayoutFile::Kind::MenuUsage};
constexpr const char* kKindNames[] = {"layout", "changes", "menuusage"};
// Inputs read as a file of each kind, in the order above; and of those, the inputs whose file held a font.
fuzz::Reach reached[] = {fuzz::Reach("layout"), fuzz::Reach("changes"), fuzz::Reach("menuusage")};
fuzz::Reach reachedFont[] = {fuzz::Reach("layout with a font"), fuzz::Reach("changes with a font")};

// Reads `bytes` as a file of kind `i`; one that reads must write back as it reads.
void ReadAs(const QByteArray& bytes, std::size_t i) {
  const CBarLayoutFile::Kind kind = kKinds[i];
  CBarLayoutFile file;
  QString error;
  if (!file.Read(bytes, kind, &error)) return;
  reached[i]();
  const QByteArray written = file.Write();
  if (i < std::size(reachedFont) && written.contains("\tfont\t")) reachedFont[i]();
  if (!file.Read(written, kind, &error) || file.Write() != written) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QByteArray input = fuzz::Bytes(data, size);
  const QByteArray bytes = WithEndRecordRepaired(input);
  const bool whole = input.startsWith("CORVANE-BAR-LAYOUT");
  const QByteArray barRecords = BarRecordsOf(input);
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    ReadAs(bytes, i);
    if (!whole) ReadAs(AsRecordsOf(input, kKindNames[i]), i);
    if (!barRecords.isEmpty() && barRecords != input && kKinds[i] != CBarLayoutFile::Kind::MenuUsage)
      ReadAs(AsRecordsOf(barRecords, kKindNames[i]), i);
  }
  return 0;
}
