/*
 * Turns the text of a display file into a document and loads the drawings it embeds. Load and
 * Parse reset the totals and the stack of open files, then ParseAt goes through the text line by
 * line: Tokenize splits a line, FileReader checks and converts its tokens, and the Parse functions
 * fill the open block. Variable names are resolved after the last line, so an object may use a
 * variable declared below it. Subdrawings then pass through LoadAt, which calls ParseAt again one
 * level deeper. Errors leave as exceptions that carry a file and a line.
 */
#include "substitutes/display/DisplayFileParser.h"

#include "platform/fs/PathMap.h"
#include "platform/text/String.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <deque>
#include <vector>

namespace {

using Doc = CDisplayDocument;
using Error = CDisplayFileParser::Error;

// The tokens of one line: views of the line's characters, or of a text of their own for a quoted text
// with escapes. Valid while the line's text is.
class LineTokens {
 public:
  // Both lists are emptied together, because some views point into the owned texts.
  void Clear() {
    m_views.clear();
    m_owned.clear();
  }
  void Add(QStringView token) { m_views.push_back(token); }
  void AddOwned(QString text) {
    m_owned.push_back(std::move(text));
    m_views.push_back(m_owned.back());
  }
  int Size() const { return static_cast<int>(m_views.size()); }
  bool IsEmpty() const { return m_views.empty(); }
  // An index out of range gives an empty token instead of failing, so asking for the keyword at 2
  // on a one-word line simply answers no.
  QStringView operator[](int i) const { return i >= 0 && i < Size() ? m_views[static_cast<size_t>(i)] : QStringView(); }

 private:
  std::vector<QStringView> m_views;
  std::deque<QString> m_owned;  // a deque: its texts never move while views of them are kept
};

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r'); }

// The same word, ignoring letter case (the format's keywords are ASCII).
bool WordIs(QStringView word, QLatin1String keyword) {
  return word.size() == keyword.size() && word.compare(keyword, Qt::CaseInsensitive) == 0;
}

// Splits one line into tokens; quoted texts keep their blanks. Throws on an unterminated quote.
void Tokenize(QStringView line, const QString& file, int lineNo, LineTokens* tokens) {
  tokens->Clear();
  qsizetype i = 0;
  const qsizetype n = line.size();
  while (i < n) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i >= n) break;
    if (line[i] != QLatin1Char('"')) {
      const qsizetype start = i;
      while (i < n && !IsBlank(line[i])) ++i;
      // An unquoted token runs to the next blank; a quote in the middle of it is an ordinary
      // character.
      tokens->Add(line.mid(start, i - start));
      continue;
    }
    const qsizetype start = ++i;
    bool closed = false;
    bool escaped = false;
    while (i < n) {
      const QChar c = line[i++];
      if (c == QLatin1Char('"')) {
        closed = true;
        break;
      }
      if (c == QLatin1Char('\\') && i < n) {
        const QChar e = line[i];
        // Stepping over the escaped character keeps \" from closing the text. In C:\data the
        // backslash starts no escape, so the scan just goes on with the d.
        if (e == QLatin1Char('"') || e == QLatin1Char('\\') || e == QLatin1Char('n')) {
          escaped = true;
          ++i;
        }
      }
    }
    if (!closed) throw Error(file, lineNo, QStringLiteral("unterminated quoted text"));
    // i stands one past the closing quote, hence the length i - 1 - start. An empty pair of quotes
    // gives start = 1, i = 2 and length 0: an empty token that still counts as a value.
    const QStringView quoted = line.mid(start, i - 1 - start);
    // Without escapes a view into the line is enough and no text is copied.
    if (!escaped) {
      tokens->Add(quoted);
      continue;
    }
    // Only \", \\ and \n are escapes: paths keep their backslashes.
    QString text;
    text.reserve(quoted.size());
    for (qsizetype k = 0; k < quoted.size(); ++k) {
      const QChar c = quoted[k];
      if (c != QLatin1Char('\\') || k + 1 >= quoted.size()) {
        text += c;
        continue;
      }
      const QChar e = quoted[k + 1];
      if (e == QLatin1Char('"') || e == QLatin1Char('\\')) {
        text += e;
        // Skipping the second character keeps it from starting an escape of its own: \\n becomes a
        // backslash and the letter n, not a line break.
        ++k;
      } else if (e == QLatin1Char('n')) {
        text += QLatin1Char('\n');
        ++k;
      } else {
        text += c;
      }
    }
    tokens->AddOwned(std::move(text));
  }
}

// A variable name kept with its line until the whole file has been read. An empty name means that
// none was given.
struct PendingRef {
  QString name;
  int line = 0;
};

// Parse state of one file.
class FileReader {
 public:
  FileReader(const QString& file, std::shared_ptr<Doc> doc) : m_file(file), m_doc(std::move(doc)) {}

  // Reports the line last passed to SetLine, so it suits checks made while lines are being read.
  // Checks after the last line throw Error themselves, with a line kept for the purpose.
  [[noreturn]] void Fail(const QString& what) const { throw Error(m_file, m_line, what); }

  void SetLine(int line) { m_line = line; }
  LineTokens& Tokens() { return m_tokens; }
  int Line() const { return m_line; }
  int Count() const { return m_tokens.Size(); }
  QStringView View(int i) const { return m_tokens[i]; }
  // Whether token i is the keyword, ignoring letter case.
  bool Is(int i, QLatin1String keyword) const { return WordIs(m_tokens[i], keyword); }

  // min and max count the values after the keyword, not the keyword itself: NeedCount(2, 3)
  // accepts "map A B" and "map A B 1.5". A negative max sets no upper limit.
  void NeedCount(int min, int max = -1) const {
    const int args = m_tokens.Size() - 1;
    if (args < min || (max >= 0 && args > max)) {
      Fail(QStringLiteral("wrong number of values for \"%1\"").arg(m_tokens[0]));
    }
  }
  QString Text(int i) const { return m_tokens[i].toString(); }
  int Int(int i) const {
    bool ok = false;
    // Base 10 is fixed, so 010 reads as 10 and 0x10 is refused.
    const int v = m_tokens[i].toInt(&ok, 10);
    if (!ok) Fail(QStringLiteral("\"%1\" is not an integer").arg(m_tokens[i]));
    return v;
  }
  int Coordinate(int i) const {
    const int v = Int(i);
    if (v < kWorldMin || v > kWorldMax) Fail(QStringLiteral("coordinate %1 outside -16384..16383").arg(v));
    return v;
  }
  double Number(int i) const {
    bool ok = false;
    const double v = m_tokens[i].toDouble(&ok);
    if (!ok) Fail(QStringLiteral("\"%1\" is not a number").arg(m_tokens[i]));
    return v;
  }
  Doc::ColorRef Color(int i) const {
    const QStringView t = m_tokens[i];
    if (WordIs(t, QLatin1String("none"))) return Doc::ColorRef::None();
    // #ff8000 gives red 255, green 128 and blue 0. A token with # but the wrong length or a bad
    // digit falls through to the index test below, which refuses it.
    if (t.startsWith(QLatin1Char('#')) && t.size() == 7) {
      bool ok = false;
      const uint rgb = t.mid(1).toUInt(&ok, 16);
      if (ok) return Doc::ColorRef::Rgb(qRgb((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
    }
    bool ok = false;
    const int index = t.toInt(&ok, 10);
    if (!ok || index < 0 || index > 255) Fail(QStringLiteral("\"%1\" is not a colour").arg(t));
    return Doc::ColorRef::Index(index);
  }

 private:
  QString m_file;
  std::shared_ptr<Doc> m_doc;
  int m_line = 0;
  // Reused for each line. Its views point into the text given to ParseAt, so that text has to
  // outlive them.
  LineTokens m_tokens;
};

// An object together with what can be settled only once the whole file is known: the names of its
// variable, its maps and its rules' variables. ParseAt collects these and resolves them in file
// order after the last line.
struct ObjectRefs {
  Doc::ObjectPtr object;
  PendingRef variable;
  struct PendingMap {
    QString viewName;
    PendingRef mapped;
    double parameter;
  };
  std::vector<PendingMap> maps;
  struct PendingRule {
    // The same rule is already in the object's own list, so setting its variable later completes
    // it there too.
    Doc::RulePtr rule;
    PendingRef variable;
  };
  std::vector<PendingRule> rules;
  int line = 0;
  // Line of the "file" statement, given in errors about loading the subdrawing.
  int fileLine = 0;
};

Doc::ObjectType ObjectTypeOf(QStringView word, bool* ok) {
  static const std::pair<QLatin1String, Doc::ObjectType> types[] = {
      {QLatin1String("line"), Doc::Line},       {QLatin1String("polyline"), Doc::Polyline},
      {QLatin1String("polygon"), Doc::Polygon}, {QLatin1String("rectangle"), Doc::Rectangle},
      {QLatin1String("ellipse"), Doc::Ellipse}, {QLatin1String("text"), Doc::Text},
      {QLatin1String("value"), Doc::Value},     {QLatin1String("subdrawing"), Doc::Subdrawing}};
  for (const auto& type : types) {
    if (WordIs(word, type.first)) {
      *ok = true;
      return type.second;
    }
  }
  *ok = false;
  // Callers have to test ok first; the type returned along with false carries no meaning.
  return Doc::Rectangle;
}

bool ParseOp(QStringView t, Doc::Op* op) {
  static const std::pair<QLatin1String, Doc::Op> ops[] = {
      {QLatin1String("="), Doc::OpEq},  {QLatin1String("!="), Doc::OpNe}, {QLatin1String("<"), Doc::OpLt},
      {QLatin1String(">"), Doc::OpGt},  {QLatin1String("<="), Doc::OpLe}, {QLatin1String(">="), Doc::OpGe}};
  for (const auto& known : ops) {
    if (t == known.first) {
      *op = known.second;
      return true;
    }
  }
  return false;
}

// rule TRIGGER CONDITION ACTION
void ParseRule(const FileReader& r, ObjectRefs* refs) {
  auto rule = std::make_shared<Doc::Rule>();
  // i moves over the tokens after the keyword and has to end at Count(). For "rule update LEVEL >
  // 80 color 2" it goes 1, 2, 5, 6, 7, and the line has 7 tokens.
  int i = 1;
  if (r.Is(i, QLatin1String("click"))) {
    rule->trigger = Doc::TriggerClick;
  } else if (r.Is(i, QLatin1String("update"))) {
    rule->trigger = Doc::TriggerUpdate;
  } else {
    r.Fail(QStringLiteral("unknown rule trigger \"%1\"").arg(r.View(1)));
  }
  ++i;
  // Stays empty for an "always" rule, which tells ParseAt that there is nothing to resolve.
  PendingRef variable;
  if (r.Is(i, QLatin1String("always"))) {
    rule->condition = Doc::ConditionAlways;
    ++i;
  } else {
    // The operand is read from i + 2, so that token has to exist. A missing operand and an unknown
    // operator end in the same error.
    if (i + 2 >= r.Count() || !ParseOp(r.View(i + 1), &rule->op)) r.Fail(QStringLiteral("bad rule condition"));
    rule->condition = Doc::ConditionCompare;
    variable = PendingRef{r.Text(i), r.Line()};
    // Kept as text; Rule::Holds compares it as a number when both sides convert.
    rule->operand = r.Text(i + 2);
    i += 3;
  }
  // The position is saved because i moves on to the colour, while the error below still has to
  // name the action.
  const int action = i++;
  if (r.Is(action, QLatin1String("color"))) {
    if (i >= r.Count()) r.Fail(QStringLiteral("rule colour missing"));
    rule->action = Doc::ActionColor;
    rule->color = r.Color(i++);
  } else if (r.Is(action, QLatin1String("back"))) {
    rule->action = Doc::ActionBack;
  } else if (r.Is(action, QLatin1String("hide"))) {
    rule->action = Doc::ActionHide;
  } else if (r.Is(action, QLatin1String("blink"))) {
    rule->action = Doc::ActionBlink;
  } else {
    r.Fail(QStringLiteral("unknown rule action \"%1\"").arg(r.View(action)));
  }
  // A leftover token, as in "hide 3", is an error and is not silently dropped.
  if (i != r.Count()) r.Fail(QStringLiteral("unexpected text after the rule"));
  refs->object->rules.push_back(rule);
  refs->rules.push_back({rule, variable});
}

void ParsePoints(const FileReader& r, Doc::Object* o) {
  const int values = r.Count() - 1;
  if (values % 2 != 0) r.Fail(QStringLiteral("points need x and y values"));
  // A second "points" line replaces the first. Whether the type has enough points is checked
  // later, in ParseAt.
  o->points.clear();
  o->points.reserve(static_cast<size_t>(values / 2));
  // With four values the loop runs for i = 1 and 3; the even count guarantees that i + 1 exists.
  for (int i = 1; i < values; i += 2) o->points.emplace_back(r.Coordinate(i), r.Coordinate(i + 1));
}

// One property line inside an object block.
void ParseObjectProperty(const FileReader& r, ObjectRefs* refs) {
  // Properties are accepted for any object type. A repeated one overwrites the earlier value,
  // except that maps, rules and attributes of different names add up. "points", "rect" and "at"
  // write the same list, so the last of them wins.
  Doc::Object* o = refs->object.get();
  const auto k = [&r](const char* keyword) { return r.Is(0, QLatin1String(keyword)); };
  if (k("points")) {
    ParsePoints(r, o);
  } else if (k("rect")) {
    r.NeedCount(4, 4);
    const int x1 = r.Coordinate(1), y1 = r.Coordinate(2), x2 = r.Coordinate(3), y2 = r.Coordinate(4);
    // Corners may come in any order: "rect 50 80 10 20" is stored as (10, 20) and (50, 80).
    o->points = {QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))};
  } else if (k("at")) {
    r.NeedCount(2, 2);
    o->points = {QPoint(r.Coordinate(1), r.Coordinate(2))};
  } else if (k("color")) {
    r.NeedCount(1, 1);
    o->color = r.Color(1);
  } else if (k("fill")) {
    r.NeedCount(1, 1);
    o->fill = r.Color(1);
  } else if (k("linewidth")) {
    r.NeedCount(1, 1);
    o->lineWidth = r.Int(1);
    if (o->lineWidth < 1 || o->lineWidth > 20) r.Fail(QStringLiteral("line width outside 1..20"));
  } else if (k("linestyle")) {
    r.NeedCount(1, 1);
    o->lineStyle = r.Int(1);
    if (o->lineStyle < 0 || o->lineStyle > 4) r.Fail(QStringLiteral("line style outside 0..4"));
  } else if (k("text")) {
    r.NeedCount(1, 1);
    o->text = r.Text(1);
  } else if (k("height")) {
    r.NeedCount(1, 1);
    o->textHeight = r.Int(1);
    if (o->textHeight < 1) r.Fail(QStringLiteral("text height must be positive"));
  } else if (k("variable")) {
    r.NeedCount(1, 1);
    refs->variable = PendingRef{r.Text(1), r.Line()};
  } else if (k("format")) {
    r.NeedCount(1, 1);
    o->format = r.Text(1);
  } else if (k("file")) {
    r.NeedCount(1, 1);
    o->file = r.Text(1);
    refs->fileLine = r.Line();
  } else if (k("scale")) {
    r.NeedCount(2, 2);
    o->scaleX = r.Number(1);
    o->scaleY = r.Number(2);
    // Zero would collapse the drawing to a line or a point. Negative values are accepted and
    // mirror it.
    if (o->scaleX == 0.0 || o->scaleY == 0.0) r.Fail(QStringLiteral("scale must not be 0"));
  } else if (k("map")) {
    r.NeedCount(2, 3);
    // Count() includes the keyword, so a third value is there only from a count of 4; without it
    // the parameter is 0.
    refs->maps.push_back({r.Text(1), PendingRef{r.Text(2), r.Line()}, r.Count() > 3 ? r.Number(3) : 0.0});
  } else if (k("attribute")) {
    r.NeedCount(2, 2);
    o->attributes.Set(r.Text(1), r.Text(2));
  } else if (k("priority")) {
    r.NeedCount(1, 1);
    o->priority = r.Int(1);
  } else if (k("detectable")) {
    r.NeedCount(1, 1);
    o->detectable = r.Int(1) != 0;
  } else if (k("rule")) {
    ParseRule(r, refs);
  } else {
    r.Fail(QStringLiteral("unknown object property \"%1\"").arg(r.View(0)));
  }
}

// The optional "signal SIGNAL" and "opc ITEMID" after a variable's initial value, each at most once. An OPC
// variable reports a value list of two items, the signal and the item id, as the base system's do.
void ParseVariableBindings(const FileReader& r, Doc::Variable* v) {
  bool signal = false;
  bool opc = false;
  // Tokens 0 to 3 are the keyword, the name, the kind and the start value; from 4 on, bindings
  // come as pairs of keyword and value.
  for (int i = 4; i < r.Count(); i += 2) {
    const bool isSignal = r.Is(i, QLatin1String("signal"));
    // The flags make a second use of the same keyword count as unknown.
    const bool known = (isSignal && !signal) || (r.Is(i, QLatin1String("opc")) && !opc);
    if (!known || i + 1 >= r.Count()) r.Fail(QStringLiteral("unexpected text after the variable"));
    if (isSignal) {
      signal = true;
      v->signal = r.Text(i + 1);
    } else {
      opc = true;
      v->opcItemId = r.Text(i + 1);
    }
  }
  // Built after the loop, so the signal comes first even when "opc" was written before it. Without
  // a signal the first item is empty.
  if (opc) v->items = QStringList{v->signal, v->opcItemId};
}

void ParseVariable(const FileReader& r, Doc::DataSource* source) {
  if (!r.Is(0, QLatin1String("variable"))) r.Fail(QStringLiteral("expected \"variable\" or \"end\""));
  r.NeedCount(2);
  auto v = std::make_shared<Doc::Variable>();
  v->name = r.Text(1);
  // Names have to differ only within one source; another source may use the same name.
  if (source->Find(v->name)) r.Fail(QStringLiteral("variable \"%1\" declared twice").arg(v->name));
  if (r.Is(2, QLatin1String("list"))) {
    v->kind = Doc::KindList;
    // A list takes all remaining tokens as items, so it cannot carry bindings. It starts on its
    // first item, or on an empty text when it has none.
    for (int i = 3; i < r.Count(); ++i) v->items << r.Text(i);
    v->value = v->items.value(0);
    source->variables.push_back(v);
    return;
  }
  // The other kinds need a start value as well, which a list may lack.
  r.NeedCount(3);
  if (r.Is(2, QLatin1String("long"))) {
    v->kind = Doc::KindLong;
    v->value = r.Int(3);
  } else if (r.Is(2, QLatin1String("double"))) {
    v->kind = Doc::KindDouble;
    v->value = r.Number(3);
  } else if (r.Is(2, QLatin1String("bool"))) {
    v->kind = Doc::KindBool;
    v->value = r.Int(3) != 0;
  } else if (r.Is(2, QLatin1String("string"))) {
    v->kind = Doc::KindString;
    v->value = r.Text(3);
  } else {
    r.Fail(QStringLiteral("unknown variable kind \"%1\"").arg(r.View(2)));
  }
  ParseVariableBindings(r, v.get());
  source->variables.push_back(v);
}

void AddDisplayInfoVariables(Doc::DataSource* source) {
  const std::pair<const char*, Doc::VariableKind> standard[] = {
      {"UserLanguage", Doc::KindLong}, {"UserName", Doc::KindString}, {"VisibilityPriority", Doc::KindLong},
      {"LowerLeftX", Doc::KindLong},   {"LowerLeftY", Doc::KindLong}, {"UpperRightX", Doc::KindLong},
      {"UpperRightY", Doc::KindLong}};
  for (const auto& s : standard) {
    const QString name = QString::fromLatin1(s.first);
    // A variable the file declared itself keeps its kind and value. This works because the
    // function runs at the block's "end", when all its declarations are known.
    if (source->Find(name)) continue;
    auto v = std::make_shared<Doc::Variable>();
    v->name = name;
    v->kind = s.second;
    v->value = s.second == Doc::KindString ? QVariant(QString()) : QVariant(0);
    source->variables.push_back(v);
  }
}

bool ExistsExactly(const QString& path) { return QFileInfo::exists(path); }

// Looks each missing component up ignoring letter case, as the program's names expect.
QString CaseInsensitiveLookup(const QString& path) {
  // The name as written wins, so folders are listed only when it does not exist.
  if (ExistsExactly(path)) return path;
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    QString next = current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part;
    // Each component is settled before the next is tried, because the next folder to list depends
    // on it. The first entry that differs only in case is taken.
    if (!ExistsExactly(next)) {
      const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          next = current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + entry : current + QLatin1Char('/') + entry;
          break;
        }
      }
    }
    // Without a match the component stays as written. The result may then be a path that does not
    // exist, and opening it fails in LoadAt.
    current = next;
  }
  return current;
}

}  // namespace

// Handles absolute native paths, drive letter paths, network paths and relative names. An empty
// result means that the name cannot be mapped; a missing file still gives a path.
QString CDisplayFileParser::ResolveNative(const QString& name, const QString& baseFolder) {
  if (name.isEmpty()) return QString();
  if (name.startsWith(QLatin1Char('/'))) return CaseInsensitiveLookup(QDir::cleanPath(name));
  if (name.size() >= 2 && name[1] == QLatin1Char(':')) return platform::fs::ToNative(CString(name));
  if (name.startsWith(QLatin1String("\\\\"))) return QString();
  QString relative = name;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString base = baseFolder.isEmpty() ? QDir::currentPath() : baseFolder;
  return CaseInsensitiveLookup(QDir::cleanPath(base + QLatin1Char('/') + relative));
}

// Adds to totals that run over the whole load, embedded files included, and throws once either one
// passes its limit. Reaching a limit exactly is still allowed.
void CDisplayFileParser::Spend(const QString& file, int line, int objects, qint64 characters) {
  m_objects += objects;
  m_characters += characters;
  if (m_objects > kMaxObjects || m_characters > kMaxCharacters) {
    throw Error(file, line, QStringLiteral("too many objects"));
  }
}

std::shared_ptr<CDisplayDocument> CDisplayFileParser::Load(const QString& name, const QString& baseFolder) {
  // A failed load throws past the pop_back in LoadAt and leaves entries here, so each load starts
  // with an empty stack. m_texts is not reset at this point, so texts already read can be used
  // again.
  m_stack.clear();
  m_objects = 0;
  m_characters = 0;
  return LoadAt(name, baseFolder, 0, QString(), 0);
}

std::shared_ptr<CDisplayDocument> CDisplayFileParser::Parse(const QString& text, const QString& file) {
  // The text's own file goes on the stack although it is not opened here, so a drawing that embeds
  // it is still caught.
  m_stack = QStringList{QFileInfo(file).absoluteFilePath()};
  m_objects = 0;
  m_characters = 0;
  Spend(file, 0, 0, text.size());
  return ParseAt(text, file, 0);
}

std::shared_ptr<CDisplayDocument> CDisplayFileParser::LoadAt(const QString& name, const QString& baseFolder, int depth,
                                                             const QString& requester, int requesterLine) {
  const QString native = ResolveNative(name, baseFolder);
  const QString shownAs = requester.isEmpty() ? name : requester;
  if (native.isEmpty()) throw Error(shownAs, requesterLine, QStringLiteral("cannot map file name \"%1\"").arg(name));
  // The key is the resolved path, so different spellings of one name meet in the same cache and
  // stack entry.
  const QString key = QFileInfo(native).absoluteFilePath();
  // The stack holds just the files being parsed at this moment. Using a drawing twice side by side
  // is therefore fine, while A in B in A fails.
  if (m_stack.contains(key)) {
    throw Error(shownAs, requesterLine, QStringLiteral("\"%1\" embeds itself").arg(name));
  }
  if (depth > kMaxDepth) throw Error(shownAs, requesterLine, QStringLiteral("subdrawings nested too deeply"));
  auto cached = m_texts.find(key);
  if (cached == m_texts.end()) {
    QFile f(native);
    if (!f.open(QIODevice::ReadOnly)) {
      throw Error(shownAs, requesterLine, QStringLiteral("cannot open \"%1\"").arg(name));
    }
    cached = m_texts.insert(key, QString::fromUtf8(f.readAll()));
  }
  // Charged on each use, even when the text comes from the cache, because the parsing work is
  // repeated.
  Spend(shownAs, requesterLine, 0, cached.value().size());
  m_stack.push_back(key);
  // Only the text is shared. Each use gets a document of its own, since the mappings of that use
  // write into its variables.
  auto doc = ParseAt(cached.value(), native, depth);
  m_stack.pop_back();
  doc->programFile = name;
  return doc;
}

std::shared_ptr<CDisplayDocument> CDisplayFileParser::ParseAt(const QString& text, const QString& file, int depth) {
  auto doc = std::make_shared<Doc>();
  doc->file = file;
  doc->title = QFileInfo(file).completeBaseName();
  FileReader r(file, doc);
  bool header = false;
  // source and object mark the open block, and at most one of them is set. With neither set, a
  // line is a top-level statement.
  Doc::DataSourcePtr source;
  std::unique_ptr<ObjectRefs> object;
  std::vector<ObjectRefs> objects;
  int blockLine = 0;
  const QStringView all(text);
  qsizetype pos = 0;
  // A last line without a line break ends at the text's end. For "a" pos goes 0, 2 and the loop
  // stops; with a break after the a it goes 0, 2, 3, and the extra blank line is skipped.
  for (int i = 0; pos <= all.size(); ++i) {
    qsizetype eol = all.indexOf(QLatin1Char('\n'), pos);
    if (eol < 0) eol = all.size();
    QStringView line = all.mid(pos, eol - pos);
    pos = eol + 1;
    // A byte order mark would otherwise become part of the first word and spoil the header test.
    if (i == 0 && line.startsWith(QChar(0xFEFF))) line = line.mid(1);
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
    r.SetLine(i + 1);
    Tokenize(line, file, i + 1, &r.Tokens());
    const auto k = [&r](const char* keyword) { return r.Is(0, QLatin1String(keyword)); };
    if (!header) {
      // The header has to be the first line that is neither blank nor a comment. Its keyword may
      // be in any letter case.
      if (!k("corvane-display") || r.Count() != 2 || r.View(1) != QLatin1String("1")) {
        r.Fail(QStringLiteral("not a display file (header \"CORVANE-DISPLAY 1\" missing)"));
      }
      header = true;
      continue;
    }
    // Tested before the block parsers see the line, since one "end" closes whichever block is
    // open.
    if (k("end")) {
      if (source) {
        if (source->name == QLatin1String("DisplayInfo")) AddDisplayInfoVariables(source.get());
        source.reset();
      } else if (object) {
        objects.push_back(std::move(*object));
        object.reset();
      } else {
        r.Fail(QStringLiteral("\"end\" without a block"));
      }
      continue;
    }
    if (source) {
      // Variables count against the same limit as graphic objects.
      Spend(file, r.Line(), 1, 0);
      ParseVariable(r, source.get());
      continue;
    }
    if (object) {
      ParseObjectProperty(r, object.get());
      continue;
    }
    if (k("name")) {
      r.NeedCount(1, 1);
      doc->title = r.Text(1);
    } else if (k("extent")) {
      r.NeedCount(4, 4);
      const int x1 = r.Coordinate(1), y1 = r.Coordinate(2), x2 = r.Coordinate(3), y2 = r.Coordinate(4);
      // Unlike "rect", the corners are not sorted here: a swapped or flat extent is an error.
      if (x2 <= x1 || y2 <= y1) r.Fail(QStringLiteral("extent must give lower-left, then upper-right"));
      doc->extent = QRect(QPoint(x1, y1), QPoint(x2, y2));
    } else if (k("background")) {
      r.NeedCount(1, 1);
      doc->background = r.Color(1);
    } else if (k("attribute")) {
      r.NeedCount(2, 2);
      doc->attributes.Set(r.Text(1), r.Text(2));
    } else if (k("datasource")) {
      r.NeedCount(1, 1);
      if (doc->FindDataSource(r.Text(1))) r.Fail(QStringLiteral("data source \"%1\" declared twice").arg(r.Text(1)));
      source = std::make_shared<Doc::DataSource>();
      source->name = r.Text(1);
      // Listed while still empty; the lines that follow fill the same shared object.
      doc->dataSources.push_back(source);
      blockLine = r.Line();
    } else if (k("object")) {
      r.NeedCount(2, 2);
      Spend(file, r.Line(), 1, 0);
      bool ok = false;
      object = std::make_unique<ObjectRefs>();
      object->object = std::make_shared<Doc::Object>();
      object->object->type = ObjectTypeOf(r.View(1), &ok);
      if (!ok) r.Fail(QStringLiteral("unknown object type \"%1\"").arg(r.Text(1)));
      object->object->name = r.Text(2);
      object->line = r.Line();
      blockLine = r.Line();
    } else {
      r.Fail(QStringLiteral("unknown statement \"%1\"").arg(r.View(0)));
    }
  }
  if (!header) throw Error(file, 0, QStringLiteral("not a display file (empty)"));
  // Names the line that opened the block, as the end of the file would say little about the cause.
  if (source || object) throw Error(file, blockLine, QStringLiteral("block is not closed with \"end\""));

  // Embedded names are relative to the folder of the file that contains them, not to that of the
  // top display.
  const QString folder = QFileInfo(file).absolutePath();
  for (ObjectRefs& refs : objects) {
    Doc::Object& o = *refs.object;
    // Throws instead of returning null, so its results can be stored without a test.
    auto need = [&](const PendingRef& ref) -> Doc::VariablePtr {
      Doc::VariablePtr v = doc->FindVariable(ref.name);
      if (!v) throw Error(file, ref.line, QStringLiteral("unknown variable \"%1\"").arg(ref.name));
      return v;
    };
    // Relies on the enum's order: o.type <= Polyline covers Line and Polyline. Texts, values and
    // subdrawings need only their anchor, and a line has to have exactly two points.
    const size_t minPoints = o.type == Doc::Polygon ? 3 : (o.type <= Doc::Polyline || o.type == Doc::Rectangle ||
                                                           o.type == Doc::Ellipse) ? 2 : 1;
    if (o.points.size() < minPoints || (o.type == Doc::Line && o.points.size() != 2)) {
      throw Error(file, refs.line, QStringLiteral("object \"%1\" lacks its position").arg(o.name));
    }
    if (!refs.variable.name.isEmpty()) o.variable = need(refs.variable);
    for (auto& pending : refs.rules) {
      if (!pending.variable.name.isEmpty()) pending.rule->variable = need(pending.variable);
    }
    if (o.type != Doc::Subdrawing) {
      if (!refs.maps.empty()) throw Error(file, refs.maps.front().mapped.line, QStringLiteral("\"map\" outside a subdrawing"));
      // Both branches append in file order, which is the drawing order.
      doc->objects.push_back(refs.object);
      continue;
    }
    if (o.file.isEmpty()) throw Error(file, refs.line, QStringLiteral("subdrawing \"%1\" has no file").arg(o.name));
    // Has to come before the maps, whose first names are looked up in the loaded drawing.
    o.inner = LoadAt(o.file, folder, depth + 1, file, refs.fileLine);
    for (const auto& m : refs.maps) {
      auto mapping = std::make_shared<Doc::Mapping>();
      // Two documents take part: the view name is sought in the embedded drawing, the mapped name
      // in this one.
      mapping->viewVariable = o.inner->FindVariable(m.viewName);
      if (!mapping->viewVariable) {
        throw Error(file, m.mapped.line, QStringLiteral("\"%1\" has no variable \"%2\"").arg(o.file, m.viewName));
      }
      mapping->mappedVariable = need(m.mapped);
      mapping->parameter = m.parameter;
      o.mappings.push_back(mapping);
    }
    doc->objects.push_back(refs.object);
  }
  // The inner documents did this when they were parsed, but this file's mappings did not exist
  // then. Running it now carries this file's start values down through all levels.
  doc->PropagateMappings();
  return doc;
}
