#pragma once
// One INI file in memory: its lines exactly as read, its encoding, and an index of sections and keys.
//
// Lookups follow the profile rules: section and key names match ignoring letter case, the first section and
// the first key of a name win, names and values are trimmed of surrounding blanks, and one pair of
// surrounding double or single quotes is removed from a value. A line ends at CRLF, LF or a lone CR. A
// header is "[name]" ("[name" without "]" is none); a section with an empty name is not listed. In files of
// 8-bit units (Windows-1252, UTF-8) a NUL ends a value. Lines that are neither section headers nor
// "key=value" lines (comments, blank and odd lines) are kept as they stand. Every line is written back with
// CRLF. Not thread-safe; the profile functions share documents as immutable values.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace platform {
namespace profile {

class IniDocument {
 public:
  enum class Encoding { Ansi, Utf16Le, Utf8 };

  // Decodes a file's bytes: "FF FE" first means UTF-16LE, "EF BB BF" UTF-8, anything else 8-bit
  // Windows-1252.
  static IniDocument Parse(const QByteArray& bytes);
  // The file's bytes in the document's encoding (UTF-16LE and UTF-8 with their byte-order marks).
  QByteArray Serialize() const;

  Encoding encoding() const { return m_encoding; }
  void setEncoding(Encoding encoding) { m_encoding = encoding; }

  // The value of section/key; false when the section or the key is absent.
  bool FindValue(QStringView section, QStringView key, QString* value) const;
  // Every section name in file order, empty names left out.
  QStringList SectionNames() const;
  // Whether SectionNames holds `name` (compared exactly, or ignoring letter case), without building it.
  bool HasSection(const QString& name, bool caseSensitive) const;
  // The key names of the section in file order; false when the section is absent.
  bool KeyNames(const QString& section, QStringList* keys) const;

  // Replaces the value of the section's first key of that name (the key keeps its spelling), or adds the
  // key after the section's last line that is not blank, or adds the section with the key at the end.
  // False (and nothing changed) when the key's line already reads exactly so.
  bool SetValue(const QString& section, const QString& key, const QString& value);
  // Each returns false (and changes nothing) when there was nothing to delete.
  bool DeleteKey(const QString& section, const QString& key);
  bool DeleteSection(const QString& section);

 private:
  // A line of the text, by position, without its end.
  struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
  };
  // A key line, by position in the text: parsing a large file allocates nothing per key or line.
  struct KeyEntry {
    int line = 0;
    qsizetype nameStart = 0;
    qsizetype nameLength = 0;
    qsizetype valueStart = 0;
    qsizetype valueLength = 0;
  };
  struct Section {
    QString name;
    int headerLine = 0;
    int endLine = 0;   // first line after the section
    int firstKey = 0;  // the section's keys are m_keys[firstKey, endKey)
    int endKey = 0;
    // Sections with many keys have m_keyIndex[firstKey, endKey) filled: (hash of the folded key name, key
    // number), sorted; equal names hash equally, so a name's keys are found among its hash's.
    bool indexed = false;
  };

  static constexpr int kLinearSearchLimit = 16;

  void Reindex();
  // The text's bytes in the document's encoding.
  QByteArray Encode(const QString& text) const;
  void IndexKeys(const Section& section);
  // Replaces `count` lines from `first` by `replacement` and reindexes.
  void ReplaceLines(int first, int count, const QStringList& replacement);
  const Section* FindSection(QStringView name) const;
  const KeyEntry* FindKey(const Section& section, QStringView name) const;
  int LastFilledLine(const Section& section) const;
  QStringView LineAt(int line) const;
  QStringView NameOf(const KeyEntry& key) const;
  QStringView ValueOf(const KeyEntry& key) const;

  Encoding m_encoding = Encoding::Ansi;
  QString m_text;  // the decoded file, line ends as read
  bool m_crlfOnly = true;  // every line of m_text ends with CRLF, as it is written back
  std::vector<Line> m_lines;
  std::vector<Section> m_sections;
  std::vector<KeyEntry> m_keys;
  std::vector<std::pair<size_t, int>> m_keyIndex;
  std::vector<std::pair<size_t, int>> m_sectionIndex;  // (hash of the folded name, section), sorted
};

}  // namespace profile
}  // namespace platform
