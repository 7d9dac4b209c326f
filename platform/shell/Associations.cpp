#include "platform/shell/Associations.h"

#include "platform/core/PlatformConfig.h"

#include <QFile>
#include <QTextStream>

namespace platform {
namespace shell {
namespace {

QString SectionOf(const QString& line) { return line.mid(1, line.size() - 2).trimmed(); }

}  // namespace

CString Associations::Lookup(const CString& key, const CString& verb) {
  QFile file(platform::MachineFolder() + "/associations");
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return CString();
  const QString wantedVerb = verb.IsEmpty() ? QString("open") : verb.qstr().trimmed();
  QString section = "open";
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      section = SectionOf(line);
      continue;
    }
    const int equals = line.indexOf(u'=');
    if (equals <= 0 || section.compare(wantedVerb, Qt::CaseInsensitive) != 0) continue;
    if (line.left(equals).trimmed().compare(key.qstr(), Qt::CaseInsensitive) != 0) continue;
    return CString(line.mid(equals + 1).trimmed());
  }
  return CString();
}

}  // namespace shell
}  // namespace platform
