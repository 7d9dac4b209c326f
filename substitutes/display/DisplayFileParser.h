#pragma once
// CDisplayFileParser: reads a display or embedded-drawing file of the format in docs/display-format.md into
// a CDisplayDocument, loading embedded drawings (nested up to kMaxDepth, no cycles). Every embedding makes
// its own copy of the embedded drawing, so a load has a budget: at most kMaxObjects objects and variables
// and kMaxCharacters characters of text read, counted over every embedding; beyond it the load fails with
// "file:line: too many objects". A load either gives a complete document or throws
// CDisplayFileParser::Error naming the file and line; nothing half-loaded is returned. Not thread-safe; one
// parser per load.

#include "substitutes/display/DisplayDocument.h"

#include <QHash>

#include <stdexcept>

class CDisplayFileParser {
 public:
  class Error : public std::runtime_error {
   public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& Text() const { return m_text; }
    int Line() const { return m_line; }
    QString File() const { return m_file; }
    Error(const QString& file, int line, const QString& what)
        : Error(line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what)
                         : QStringLiteral("%1: %2").arg(file, what)) {
      m_file = file;
      m_line = line;
    }

   private:
    QString m_text;
    QString m_file;
    int m_line = 0;
  };

  static constexpr int kMaxDepth = 8;
  static constexpr int kMaxObjects = 50000;
  static constexpr qint64 kMaxCharacters = 16 * 1024 * 1024;

  // `name` is a program path ("C:\..."), an absolute native path, or a name relative to `baseFolder`
  // (a native folder; empty: the current folder).
  std::shared_ptr<CDisplayDocument> Load(const QString& name, const QString& baseFolder = QString());
  // Parses text as if read from `file` (embedded drawings relative to its folder).
  std::shared_ptr<CDisplayDocument> Parse(const QString& text, const QString& file);

  // The native file for a name as Load resolves it; empty when it cannot be mapped.
  static QString ResolveNative(const QString& name, const QString& baseFolder);

 private:
  std::shared_ptr<CDisplayDocument> LoadAt(const QString& name, const QString& baseFolder, int depth,
                                           const QString& requester, int requesterLine);
  std::shared_ptr<CDisplayDocument> ParseAt(const QString& text, const QString& file, int depth);
  // Counts what a statement at file:line made against the budget; throws beyond it.
  void Spend(const QString& file, int line, int objects, qint64 characters);

  QHash<QString, QString> m_texts;  // file contents read during this load
  QStringList m_stack;               // files being loaded, outermost first
  int m_objects = 0;                 // objects and variables made during this load
  qint64 m_characters = 0;           // characters of text parsed during this load
};
