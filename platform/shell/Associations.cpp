#include "platform/shell/Associations.h"

#include "platform/core/PlatformConfig.h"

#include <QFile>
#include <QStringList>

namespace platform {
namespace shell {
namespace {

QString SectionOf(const QString& line) { return line.mid(1, line.size() - 2).trimmed(); }

}  // namespace

CString Associations::Lookup(const CString& key, const CString& verb) {
  QFile file(platform::MachineFolder() + "/associations");
  // Read as written: lines end at a line feed and a carriage return before it goes with the trimming; a
  // carriage return anywhere else stays part of the text (a text-mode read would drop it and join the
  // characters around it into another command).
  if (!file.open(QIODevice::ReadOnly)) return CString();
  const QString wantedVerb = verb.IsEmpty() ? QString("open") : verb.qstr().trimmed();
  QString section = "open";
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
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
