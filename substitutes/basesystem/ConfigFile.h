#pragma once
// CConfigFile: one file of a base-system installation. UTF-8 text of sections and entries:
//   # comment
//   [kind name]        a section; the name may be empty
//   key = value        an entry of the section above (keys compare ignoring case, values keep their case)
// Reading stops at the first fault and reports "<file>:<line>: <what>"; nothing is kept from a damaged file.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class CConfigFile {
 public:
  struct Entry {
    QString key;
    QString value;
    int line = 0;
  };
  struct Section {
    QString kind;  // lower case
    QString name;
    int line = 0;
    std::vector<Entry> entries;
    // The value of a key; `fallback` when the key is absent.
    QString Value(const QString& key, const QString& fallback = QString()) const;
    bool Has(const QString& key) const;
    const Entry* Find(const QString& key) const;
  };

  // Reads the file; false with `error` set when it cannot be read or is damaged.
  bool Load(const QString& path, QString* error);
  // Parses text that came from `origin` (a file name shown in errors).
  bool Parse(const QByteArray& text, const QString& origin, QString* error);
  // Writes the sections back in this format (atomically); false when the file cannot be written.
  bool Save(const QString& path) const;

  const std::vector<Section>& Sections() const { return m_sections; }
  std::vector<Section>& Sections() { return m_sections; }
  QString Origin() const { return m_origin; }
  // "<origin>:<line>: <what>", the form of every fault report; a long `what` is cut to its first 200
  // characters.
  QString Fault(int line, const QString& what) const;

 private:
  QString m_origin;
  std::vector<Section> m_sections;
};
