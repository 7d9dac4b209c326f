/*
 * Reads and writes the sectioned text format of an installation's files. Load fetches the bytes
 * and hands them to Parse, which builds its sections aside and installs them only once the whole
 * text is accepted. Callers then look entries up per section or change them and call Save.
 */
#include "substitutes/basesystem/ConfigFile.h"

#include "platform/fs/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

QString CConfigFile::Section::Value(const QString& key, const QString& fallback) const {
  const Entry* e = Find(key);
  return e ? e->value : fallback;
}

bool CConfigFile::Section::Has(const QString& key) const { return Find(key) != nullptr; }

// Returns a pointer into the entries vector, so it is valid only until that vector changes. Parse
// admits no duplicate keys, which makes the first match the only one in a parsed section.
const CConfigFile::Entry* CConfigFile::Section::Find(const QString& key) const {
  for (const Entry& e : entries)
    if (e.key.compare(key, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

bool CConfigFile::Load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QString("%1: cannot be read (%2)").arg(path, file.errorString());
    return false;
  }
  return Parse(file.readAll(), path, error);
}

QString CConfigFile::Fault(int line, const QString& what) const {
  // A damaged file may hold a line of megabytes: the report quotes its start, enough to find it.
  constexpr int kLongest = 200;
  const QString shown = what.size() > kLongest ? what.left(kLongest) + QStringLiteral("...") : what;
  return QString("%1:%2: %3").arg(m_origin).arg(line).arg(shown);
}

bool CConfigFile::Parse(const QByteArray& text, const QString& origin, QString* error) {
  // Set before parsing because Fault prefixes it to its reports; it therefore changes even when
  // the text is refused and the old sections stay.
  m_origin = origin;
  std::vector<Section> sections;
  const QString all = QString::fromUtf8(text);
  // Decoding turns invalid bytes into U+FFFD. A file that really contains that character is
  // refused as well.
  if (all.contains(QChar::ReplacementCharacter)) {
    // The line of the first byte that is not UTF-8, so that the file can be mended there.
    const QList<QByteArray> raw = text.split('\n');
    int bad = 0;
    while (bad < raw.size() && !QString::fromUtf8(raw[bad]).contains(QChar::ReplacementCharacter)) ++bad;
    *error = Fault(bad + 1, "not UTF-8 text");
    return false;
  }
  const QStringList lines = all.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    const int lineNo = i + 1;
    // Trimming also removes a carriage return, so files with CRLF line ends read the same.
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (line.startsWith('[')) {
      if (!line.endsWith(']')) {
        *error = Fault(lineNo, "section header without closing ']'");
        return false;
      }
      const QString inner = line.mid(1, line.size() - 2).trimmed();
      if (inner.isEmpty()) {
        *error = Fault(lineNo, "empty section header");
        return false;
      }
      Section s;
      const int blank = inner.indexOf(' ');
      // The first blank ends the kind: "[Signal Main Pump]" gives the kind "signal" and the name
      // "Main Pump".
      s.kind = (blank < 0 ? inner : inner.left(blank)).toLower();
      s.name = blank < 0 ? QString() : inner.mid(blank + 1).trimmed();
      s.line = lineNo;
      sections.push_back(s);
      continue;
    }
    const int eq = line.indexOf('=');
    // Covers a missing '=' (-1) and an empty key (0). Only the first '=' splits, so "a = b = c"
    // has the value "b = c".
    if (eq <= 0) {
      *error = Fault(lineNo, QString("expected 'key = value', found \"%1\"").arg(line));
      return false;
    }
    if (sections.empty()) {
      *error = Fault(lineNo, "entry before the first section");
      return false;
    }
    Entry e{line.left(eq).trimmed(), line.mid(eq + 1).trimmed(), lineNo};
    if (sections.back().Has(e.key)) {
      *error = Fault(lineNo, QString("key \"%1\" given twice in one section").arg(e.key));
      return false;
    }
    sections.back().entries.push_back(e);
  }
  m_sections = std::move(sections);
  return true;
}

// Comments are not stored by Parse, so a file that is loaded and saved loses them.
bool CConfigFile::Save(const QString& path) const {
  QByteArray out;
  for (const Section& s : m_sections) {
    if (!out.isEmpty()) out += '\n';
    out += '[' + s.kind.toUtf8() + (s.name.isEmpty() ? QByteArray() : ' ' + s.name.toUtf8()) + "]\n";
    for (const Entry& e : s.entries) out += e.key.toUtf8() + " = " + e.value.toUtf8() + '\n';
  }
  return platform::fs::WriteFileAtomic(path, out);
}
