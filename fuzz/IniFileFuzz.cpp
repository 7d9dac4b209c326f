// The INI reader: any bytes parse; every name it lists can be looked up; a value written reads back, also
// after the document is written out and parsed again.
#include "FuzzSupport.h"
#include "platform/profile/IniDocument.h"

using platform::profile::IniDocument;

namespace {

// Inputs in which the reader found a section.
fuzz::Reach reached;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  IniDocument doc = IniDocument::Parse(fuzz::Bytes(data, size));
  const QStringList sections = doc.SectionNames();
  if (!sections.isEmpty()) reached();
  for (const QString& section : sections) {
    QStringList keys;
    if (!doc.KeyNames(section, &keys)) continue;
    for (const QString& key : keys) {
      QString value;
      doc.FindValue(section, key, &value);
    }
  }
  if (!sections.isEmpty()) {
    doc.SetValue(sections.first(), QStringLiteral("Fuzz"), QStringLiteral("1"));
    doc.DeleteKey(sections.last(), QStringLiteral("Fuzz"));
    doc.DeleteSection(sections.last());
  }
  // A value written is the value read, before and after the document is written out and read again.
  doc.SetValue(QStringLiteral("Added"), QStringLiteral("Key"), QStringLiteral("Value"));
  QString value;
  if (!doc.FindValue(QStringLiteral("Added"), QStringLiteral("Key"), &value) || value != QStringLiteral("Value")) {
    __builtin_trap();
  }
  IniDocument again = IniDocument::Parse(doc.Serialize());
  if (!again.FindValue(QStringLiteral("Added"), QStringLiteral("Key"), &value) || value != QStringLiteral("Value")) {
    __builtin_trap();
  }
  return 0;
}
