#include "substitutes/display/DisplayFileParser.h"

#include "platform/fs/PathMap.h"
#include "platform/text/String.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using Doc = CDisplayDocument;
using Error = CDisplayFileParser::Error;

// Splits one line into tokens; quoted texts keep their blanks. Throws on an unterminated quote.
QStringList Tokenize(const QString& line, const QString& file, int lineNo) {
  QStringList tokens;
  int i = 0;
  const int n = line.size();
  while (i < n) {
    while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t') || line[i] == QLatin1Char('\r'))) ++i;
    if (i >= n) break;
    if (line[i] != QLatin1Char('"')) {
      const int start = i;
      while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t') && line[i] != QLatin1Char('\r')) ++i;
      tokens << line.mid(start, i - start);
      continue;
    }
    QString text;
    ++i;
    bool closed = false;
    while (i < n) {
      const QChar c = line[i++];
      if (c == QLatin1Char('"')) {
        closed = true;
        break;
      }
      if (c != QLatin1Char('\\') || i >= n) {
        text += c;
        continue;
      }
      // Only \", \\ and \n are escapes: paths keep their backslashes.
      const QChar e = line[i];
      if (e == QLatin1Char('"') || e == QLatin1Char('\\')) {
        text += e;
        ++i;
      } else if (e == QLatin1Char('n')) {
        text += QLatin1Char('\n');
        ++i;
      } else {
        text += c;
      }
    }
    if (!closed) throw Error(file, lineNo, QStringLiteral("unterminated quoted text"));
    tokens << text;
  }
  return tokens;
}

struct PendingRef {
  QString name;
  int line = 0;
};

// Parse state of one file.
class FileReader {
 public:
  FileReader(const QString& file, std::shared_ptr<Doc> doc) : m_file(file), m_doc(std::move(doc)) {}

  [[noreturn]] void Fail(const QString& what) const { throw Error(m_file, m_line, what); }

  void SetLine(int line, const QStringList& tokens) {
    m_line = line;
    m_tokens = tokens;
  }
  int Line() const { return m_line; }
  const QStringList& Tokens() const { return m_tokens; }
  QString Keyword() const { return m_tokens.isEmpty() ? QString() : m_tokens[0].toLower(); }

  void NeedCount(int min, int max = -1) const {
    const int args = m_tokens.size() - 1;
    if (args < min || (max >= 0 && args > max)) {
      Fail(QStringLiteral("wrong number of values for \"%1\"").arg(m_tokens[0]));
    }
  }
  QString Text(int i) const { return m_tokens.value(i); }
  int Int(int i) const {
    bool ok = false;
    const int v = m_tokens.value(i).toInt(&ok, 10);
    if (!ok) Fail(QStringLiteral("\"%1\" is not an integer").arg(m_tokens.value(i)));
    return v;
  }
  int Coordinate(int i) const {
    const int v = Int(i);
    if (v < kWorldMin || v > kWorldMax) Fail(QStringLiteral("coordinate %1 outside -16384..16383").arg(v));
    return v;
  }
  double Number(int i) const {
    bool ok = false;
    const double v = m_tokens.value(i).toDouble(&ok);
    if (!ok) Fail(QStringLiteral("\"%1\" is not a number").arg(m_tokens.value(i)));
    return v;
  }
  Doc::ColorRef Color(int i) const {
    const QString t = m_tokens.value(i);
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return Doc::ColorRef::None();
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
  QStringList m_tokens;
};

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
    Doc::RulePtr rule;
    PendingRef variable;
  };
  std::vector<PendingRule> rules;
  int line = 0;
  int fileLine = 0;
};

Doc::ObjectType ObjectTypeOf(const QString& word, bool* ok) {
  static const QHash<QString, Doc::ObjectType> types = {
      {QStringLiteral("line"), Doc::Line},         {QStringLiteral("polyline"), Doc::Polyline},
      {QStringLiteral("polygon"), Doc::Polygon},   {QStringLiteral("rectangle"), Doc::Rectangle},
      {QStringLiteral("ellipse"), Doc::Ellipse},   {QStringLiteral("text"), Doc::Text},
      {QStringLiteral("value"), Doc::Value},       {QStringLiteral("subdrawing"), Doc::Subdrawing}};
  const auto it = types.find(word.toLower());
  *ok = it != types.end();
  return *ok ? it.value() : Doc::Rectangle;
}

bool ParseOp(const QString& t, Doc::Op* op) {
  static const QHash<QString, Doc::Op> ops = {{QStringLiteral("="), Doc::OpEq},  {QStringLiteral("!="), Doc::OpNe},
                                              {QStringLiteral("<"), Doc::OpLt},  {QStringLiteral(">"), Doc::OpGt},
                                              {QStringLiteral("<="), Doc::OpLe}, {QStringLiteral(">="), Doc::OpGe}};
  const auto it = ops.find(t);
  if (it == ops.end()) return false;
  *op = it.value();
  return true;
}

// rule TRIGGER CONDITION ACTION
void ParseRule(const FileReader& r, ObjectRefs* refs) {
  const QStringList& t = r.Tokens();
  auto rule = std::make_shared<Doc::Rule>();
  int i = 1;
  const QString trigger = t.value(i++).toLower();
  if (trigger == QLatin1String("click")) {
    rule->trigger = Doc::TriggerClick;
  } else if (trigger == QLatin1String("update")) {
    rule->trigger = Doc::TriggerUpdate;
  } else {
    r.Fail(QStringLiteral("unknown rule trigger \"%1\"").arg(t.value(1)));
  }
  PendingRef variable;
  if (t.value(i).compare(QLatin1String("always"), Qt::CaseInsensitive) == 0) {
    rule->condition = Doc::ConditionAlways;
    ++i;
  } else {
    if (i + 2 >= t.size() || !ParseOp(t.value(i + 1), &rule->op)) r.Fail(QStringLiteral("bad rule condition"));
    rule->condition = Doc::ConditionCompare;
    variable = PendingRef{t.value(i), r.Line()};
    rule->operand = t.value(i + 2);
    i += 3;
  }
  const QString action = t.value(i++).toLower();
  if (action == QLatin1String("color")) {
    if (i >= t.size()) r.Fail(QStringLiteral("rule colour missing"));
    rule->action = Doc::ActionColor;
    rule->color = r.Color(i++);
  } else if (action == QLatin1String("back")) {
    rule->action = Doc::ActionBack;
  } else if (action == QLatin1String("hide")) {
    rule->action = Doc::ActionHide;
  } else if (action == QLatin1String("blink")) {
    rule->action = Doc::ActionBlink;
  } else {
    r.Fail(QStringLiteral("unknown rule action \"%1\"").arg(t.value(i - 1)));
  }
  if (i != t.size()) r.Fail(QStringLiteral("unexpected text after the rule"));
  refs->object->rules.push_back(rule);
  refs->rules.push_back({rule, variable});
}

void ParsePoints(const FileReader& r, Doc::Object* o) {
  const int values = r.Tokens().size() - 1;
  if (values % 2 != 0) r.Fail(QStringLiteral("points need x and y values"));
  o->points.clear();
  for (int i = 1; i < values; i += 2) o->points.emplace_back(r.Coordinate(i), r.Coordinate(i + 1));
}

// One property line inside an object block.
void ParseObjectProperty(const FileReader& r, ObjectRefs* refs) {
  Doc::Object* o = refs->object.get();
  const QString k = r.Keyword();
  if (k == QLatin1String("points")) {
    ParsePoints(r, o);
  } else if (k == QLatin1String("rect")) {
    r.NeedCount(4, 4);
    const int x1 = r.Coordinate(1), y1 = r.Coordinate(2), x2 = r.Coordinate(3), y2 = r.Coordinate(4);
    o->points = {QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2))};
  } else if (k == QLatin1String("at")) {
    r.NeedCount(2, 2);
    o->points = {QPoint(r.Coordinate(1), r.Coordinate(2))};
  } else if (k == QLatin1String("color")) {
    r.NeedCount(1, 1);
    o->color = r.Color(1);
  } else if (k == QLatin1String("fill")) {
    r.NeedCount(1, 1);
    o->fill = r.Color(1);
  } else if (k == QLatin1String("linewidth")) {
    r.NeedCount(1, 1);
    o->lineWidth = r.Int(1);
    if (o->lineWidth < 1 || o->lineWidth > 20) r.Fail(QStringLiteral("line width outside 1..20"));
  } else if (k == QLatin1String("linestyle")) {
    r.NeedCount(1, 1);
    o->lineStyle = r.Int(1);
    if (o->lineStyle < 0 || o->lineStyle > 4) r.Fail(QStringLiteral("line style outside 0..4"));
  } else if (k == QLatin1String("text")) {
    r.NeedCount(1, 1);
    o->text = r.Text(1);
  } else if (k == QLatin1String("height")) {
    r.NeedCount(1, 1);
    o->textHeight = r.Int(1);
    if (o->textHeight < 1) r.Fail(QStringLiteral("text height must be positive"));
  } else if (k == QLatin1String("variable")) {
    r.NeedCount(1, 1);
    refs->variable = PendingRef{r.Text(1), r.Line()};
  } else if (k == QLatin1String("format")) {
    r.NeedCount(1, 1);
    o->format = r.Text(1);
  } else if (k == QLatin1String("file")) {
    r.NeedCount(1, 1);
    o->file = r.Text(1);
    refs->fileLine = r.Line();
  } else if (k == QLatin1String("scale")) {
    r.NeedCount(2, 2);
    o->scaleX = r.Number(1);
    o->scaleY = r.Number(2);
    if (o->scaleX == 0.0 || o->scaleY == 0.0) r.Fail(QStringLiteral("scale must not be 0"));
  } else if (k == QLatin1String("map")) {
    r.NeedCount(2, 3);
    refs->maps.push_back({r.Text(1), PendingRef{r.Text(2), r.Line()}, r.Tokens().size() > 3 ? r.Number(3) : 0.0});
  } else if (k == QLatin1String("attribute")) {
    r.NeedCount(2, 2);
    o->attributes.Set(r.Text(1), r.Text(2));
  } else if (k == QLatin1String("priority")) {
    r.NeedCount(1, 1);
    o->priority = r.Int(1);
  } else if (k == QLatin1String("detectable")) {
    r.NeedCount(1, 1);
    o->detectable = r.Int(1) != 0;
  } else if (k == QLatin1String("rule")) {
    ParseRule(r, refs);
  } else {
    r.Fail(QStringLiteral("unknown object property \"%1\"").arg(r.Tokens()[0]));
  }
}

// The optional "signal SIGNAL" and "opc ITEMID" after a variable's initial value, each at most once. An OPC
// variable reports a value list of two items, the signal and the item id, as the base system's do.
void ParseVariableBindings(const FileReader& r, Doc::Variable* v) {
  const QStringList& t = r.Tokens();
  bool signal = false;
  bool opc = false;
  for (int i = 4; i < t.size(); i += 2) {
    const QString word = t[i].toLower();
    const bool known = (word == QLatin1String("signal") && !signal) || (word == QLatin1String("opc") && !opc);
    if (!known || i + 1 >= t.size()) r.Fail(QStringLiteral("unexpected text after the variable"));
    if (word == QLatin1String("signal")) {
      signal = true;
      v->signal = t[i + 1];
    } else {
      opc = true;
      v->opcItemId = t[i + 1];
    }
  }
  if (opc) v->items = QStringList{v->signal, v->opcItemId};
}

void ParseVariable(const FileReader& r, Doc::DataSource* source) {
  const QStringList& t = r.Tokens();
  if (r.Keyword() != QLatin1String("variable")) r.Fail(QStringLiteral("expected \"variable\" or \"end\""));
  r.NeedCount(2);
  auto v = std::make_shared<Doc::Variable>();
  v->name = t[1];
  if (source->Find(v->name)) r.Fail(QStringLiteral("variable \"%1\" declared twice").arg(v->name));
  const QString kind = t[2].toLower();
  if (kind == QLatin1String("list")) {
    v->kind = Doc::KindList;
    v->items = t.mid(3);
    v->value = v->items.value(0);
    source->variables.push_back(v);
    return;
  }
  r.NeedCount(3);
  if (kind == QLatin1String("long")) {
    v->kind = Doc::KindLong;
    v->value = r.Int(3);
  } else if (kind == QLatin1String("double")) {
    v->kind = Doc::KindDouble;
    v->value = r.Number(3);
  } else if (kind == QLatin1String("bool")) {
    v->kind = Doc::KindBool;
    v->value = r.Int(3) != 0;
  } else if (kind == QLatin1String("string")) {
    v->kind = Doc::KindString;
    v->value = t[3];
  } else {
    r.Fail(QStringLiteral("unknown variable kind \"%1\"").arg(t[2]));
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
  if (ExistsExactly(path)) return path;
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString current = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  for (const QString& part : parts) {
    QString next = current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part;
    if (!ExistsExactly(next)) {
      const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
      for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          next = current.isEmpty() || current.endsWith(QLatin1Char('/')) ? current + entry : current + QLatin1Char('/') + entry;
          break;
        }
      }
    }
    current = next;
  }
  return current;
}

}  // namespace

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

void CDisplayFileParser::Spend(const QString& file, int line, int objects, qint64 characters) {
  m_objects += objects;
  m_characters += characters;
  if (m_objects > kMaxObjects || m_characters > kMaxCharacters) {
    throw Error(file, line, QStringLiteral("too many objects"));
  }
}

std::shared_ptr<CDisplayDocument> CDisplayFileParser::Load(const QString& name, const QString& baseFolder) {
  m_stack.clear();
  m_objects = 0;
  m_characters = 0;
  return LoadAt(name, baseFolder, 0, QString(), 0);
}

std::shared_ptr<CDisplayDocument> CDisplayFileParser::Parse(const QString& text, const QString& file) {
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
  const QString key = QFileInfo(native).absoluteFilePath();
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
  Spend(shownAs, requesterLine, 0, cached.value().size());
  m_stack.push_back(key);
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
  const QStringList lines = text.split(QLatin1Char('\n'));
  bool header = false;
  Doc::DataSourcePtr source;
  std::unique_ptr<ObjectRefs> object;
  std::vector<ObjectRefs> objects;
  int blockLine = 0;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (i == 0 && line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
    r.SetLine(i + 1, Tokenize(line, file, i + 1));
    const QString k = r.Keyword();
    if (!header) {
      if (k != QLatin1String("corvane-display") || r.Tokens().size() != 2 || r.Text(1) != QLatin1String("1")) {
        r.Fail(QStringLiteral("not a display file (header \"CORVANE-DISPLAY 1\" missing)"));
      }
      header = true;
      continue;
    }
    if (k == QLatin1String("end")) {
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
      Spend(file, r.Line(), 1, 0);
      ParseVariable(r, source.get());
      continue;
    }
    if (object) {
      ParseObjectProperty(r, object.get());
      continue;
    }
    if (k == QLatin1String("name")) {
      r.NeedCount(1, 1);
      doc->title = r.Text(1);
    } else if (k == QLatin1String("extent")) {
      r.NeedCount(4, 4);
      const int x1 = r.Coordinate(1), y1 = r.Coordinate(2), x2 = r.Coordinate(3), y2 = r.Coordinate(4);
      if (x2 <= x1 || y2 <= y1) r.Fail(QStringLiteral("extent must give lower-left, then upper-right"));
      doc->extent = QRect(QPoint(x1, y1), QPoint(x2, y2));
    } else if (k == QLatin1String("background")) {
      r.NeedCount(1, 1);
      doc->background = r.Color(1);
    } else if (k == QLatin1String("attribute")) {
      r.NeedCount(2, 2);
      doc->attributes.Set(r.Text(1), r.Text(2));
    } else if (k == QLatin1String("datasource")) {
      r.NeedCount(1, 1);
      if (doc->FindDataSource(r.Text(1))) r.Fail(QStringLiteral("data source \"%1\" declared twice").arg(r.Text(1)));
      source = std::make_shared<Doc::DataSource>();
      source->name = r.Text(1);
      doc->dataSources.push_back(source);
      blockLine = r.Line();
    } else if (k == QLatin1String("object")) {
      r.NeedCount(2, 2);
      Spend(file, r.Line(), 1, 0);
      bool ok = false;
      object = std::make_unique<ObjectRefs>();
      object->object = std::make_shared<Doc::Object>();
      object->object->type = ObjectTypeOf(r.Text(1), &ok);
      if (!ok) r.Fail(QStringLiteral("unknown object type \"%1\"").arg(r.Text(1)));
      object->object->name = r.Text(2);
      object->line = r.Line();
      blockLine = r.Line();
    } else {
      r.Fail(QStringLiteral("unknown statement \"%1\"").arg(r.Tokens()[0]));
    }
  }
  if (!header) throw Error(file, 0, QStringLiteral("not a display file (empty)"));
  if (source || object) throw Error(file, blockLine, QStringLiteral("block is not closed with \"end\""));

  const QString folder = QFileInfo(file).absolutePath();
  for (ObjectRefs& refs : objects) {
    Doc::Object& o = *refs.object;
    auto need = [&](const PendingRef& ref) -> Doc::VariablePtr {
      Doc::VariablePtr v = doc->FindVariable(ref.name);
      if (!v) throw Error(file, ref.line, QStringLiteral("unknown variable \"%1\"").arg(ref.name));
      return v;
    };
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
      doc->objects.push_back(refs.object);
      continue;
    }
    if (o.file.isEmpty()) throw Error(file, refs.line, QStringLiteral("subdrawing \"%1\" has no file").arg(o.name));
    o.inner = LoadAt(o.file, folder, depth + 1, file, refs.fileLine);
    for (const auto& m : refs.maps) {
      auto mapping = std::make_shared<Doc::Mapping>();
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
  doc->PropagateMappings();
  return doc;
}
