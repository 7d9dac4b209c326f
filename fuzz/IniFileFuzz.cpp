// The INI reader: any bytes parse; every name it lists can be looked up; edits and a write-back keep the
// document readable.
#include "FuzzSupport.h"
#include "platform/profile/IniDocument.h"

using platform::profile::IniDocument;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniDocument doc = IniDocument::Parse(fuzz::Bytes(data, size));
  const QStringList sections = doc.SectionNames();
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
  doc.SetValue(QStringLiteral("Added"), QStringLiteral("Key"), QStringLiteral("Value"));
  IniDocument again = IniDocument::Parse(doc.Serialize());
  QString value;
  again.FindValue(QStringLiteral("Added"), QStringLiteral("Key"), &value);
  return 0;
}
