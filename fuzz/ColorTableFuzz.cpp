// A colour table file of any content read over the palette: a refused file leaves the palette as it was; a
// read one gives every index a colour, and the palette written out as a table of both forms reads back the
// same.
#include "FuzzSupport.h"
#include "substitutes/display/ColorTable.h"

namespace {

bool SamePalette(const CColorTable& a, const CColorTable& b) {
  for (int i = -1; i <= 256; ++i) {
    if (a.Color(i) != b.Color(i)) return false;
  }
  return true;
}

// Inputs read as a colour table.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QString path = fuzz::WorkFolder() + "/table.clut";
  if (!fuzz::WriteFile(path, fuzz::Bytes(data, size))) return 0;
  CColorTable table;
  const CColorTable before;
  QString error;
  if (!table.Load(path, &error)) {
    if (error.isEmpty() || !SamePalette(table, before) || table.LoadCount() != 0) __builtin_trap();
    return 0;
  }
  reached();
  QByteArray written = "# written back\n";
  for (int i = 0; i < 256; ++i) {
    const QColor c = table.Color(i);
    if (!c.isValid()) __builtin_trap();
    written += i % 2 ? QByteArray::number(i) + " " + c.name().toLatin1() + "\n"
                     : QByteArray::number(i) + "  " + QByteArray::number(c.red()) + " " +
                           QByteArray::number(c.green()) + " " + QByteArray::number(c.blue()) + "\n";
  }
  if (!fuzz::WriteFile(path, written)) return 0;
  CColorTable again;
  if (!again.Load(path, &error) || !SamePalette(table, again)) __builtin_trap();
  return 0;
}
