/*
 * Interprets the base system's small script language one line at a time. Run splits the program
 * and passes each line to RunStatement, which handles the # statements and assignments and hands
 * values to Expression. From there Parse reads a comparison and Primary a single value, calling
 * back into Parse for brackets and arguments; they share one position that moves forward through
 * the text. Any error is thrown as a ScriptFault and becomes a status and an error text in Run.
 * Names are looked up among the locals first and then among the variables given by the caller.
 */
#include "substitutes/basesystem/ScriptEvaluator.h"

#include "platform/fs/PathMap.h"
#include "protocol/BaseSystemIds.h"
#include "substitutes/basesystem/Installation.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

using namespace basesys;

namespace {

// Carries an error from any depth of the parser up to Run, which catches it. The type is local to
// this file, so code outside cannot catch it by name.
struct ScriptFault {
  long status;
  QString text;
};

void SkipBlanks(const QString& t, int* pos) {
  while (*pos < t.size() && t[*pos].isSpace()) ++*pos;
}

// Gives an empty text and leaves the position alone if no name character is there; callers treat
// that as their syntax error. Digits may come first, so "1" is a valid key in LIST.
QString Identifier(const QString& t, int* pos) {
  const int start = *pos;
  while (*pos < t.size() && (t[*pos].isLetterOrNumber() || t[*pos] == '_')) ++*pos;
  return t.mid(start, *pos - start);
}

// Blanks before the token are skipped even when the token is missing, so a failed call can still
// move the position, though never past anything but blanks.
bool Take(const QString& t, int* pos, const QString& token) {
  SkipBlanks(t, pos);
  if (t.mid(*pos, token.size()) != token) return false;
  *pos += token.size();
  return true;
}

// An invalid value, such as a local declared without one, is "NONE". A QStringList would be "NONE"
// as well, so the functions here return their lists as QVariantList.
QString TypeName(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return "INTEGER";
    case QMetaType::Double: return "REAL";
    case QMetaType::Bool: return "BOOLEAN";
    case QMetaType::QString: return "TEXT";
    case QMetaType::QVariantMap: return "LIST";
    case QMetaType::QVariantList: return "VECTOR";
    default: return "NONE";
  }
}

// Stored texts that read as whole numbers become integers: "12" gives 12 and "007" gives 7, while
// "1.5" stays text.
QVariant FromText(const QString& text) {
  bool ok = false;
  const int i = text.toInt(&ok);
  if (ok) return i;
  return text;
}

}  // namespace

CScriptEvaluator::CScriptEvaluator(const CInstallation& installation, QMap<QString, QString>& variables)
    : m_installation(installation), m_variables(variables) {}

void CScriptEvaluator::Throw(long status, const QString& text) { throw ScriptFault{status, text}; }

// Returns 0 when the program ends or reaches #return, and the result stays invalid without a
// #return. The locals are not cleared here, because DO fills those of the inner evaluator before
// it calls Run.
long CScriptEvaluator::Run(const QString& program, QVariant* result) {
  *result = QVariant();
  m_error.clear();
  if (program.size() > kMaxProgramLength) {
    m_error = QString("program longer than %1 characters").arg(kMaxProgramLength);
    return listcomm::kStatusSyntax;
  }
  bool ignoreErrors = false;
  // Counts the open blocks being skipped; it lives outside the loop because a block spans several
  // lines.
  int skip = 0;
  // A "-" at the end of a line continues the statement on the next line.
  QString joined = program;
  // Joining must come before the split, which removes the line ends this pattern looks for. The
  // dash goes away together with the line end, so "VECTOR(1, -" followed by "2)" becomes
  // "VECTOR(1, 2)".
  joined.replace(QRegularExpression("-[ \t]*\r?\n"), QString());
  const QStringList lines = joined.split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    if (line.compare("#error ignore", Qt::CaseInsensitive) == 0) {
      ignoreErrors = true;
      continue;
    }
    try {
      bool returned = false;
      if (!RunStatement(line, &returned, result, &skip)) continue;
      if (returned) return 0;
    } catch (const ScriptFault& f) {
      m_error = f.text;
      // After "#error ignore" a failing line is dropped and the next one runs, but syntax errors
      // still end the program. The text of an ignored error stays in m_error even if the final
      // status is 0.
      if (!ignoreErrors || f.status == listcomm::kStatusSyntax) return f.status;
    }
  }
  // The count is still above zero here if a block whose condition was false was not closed.
  if (skip > 0) {
    m_error = "#block without #block_end";
    return listcomm::kStatusSyntax;
  }
  return 0;
}

// Returns true for #return alone, which ends the program. For other statements it returns false,
// and the skip count tells the next call whether its line belongs to a block that is passed over.
bool CScriptEvaluator::RunStatement(const QString& text, bool* returned, QVariant* result, int* skip) {
  const auto starts = [](QStringView view, QStringView word) { return view.startsWith(word, Qt::CaseInsensitive); };
  if (*skip > 0) {
    // Skipped lines are not evaluated, just searched for block marks. With the count at 1, a
    // nested "#if b #then #block" raises it to 2, the first "#block_end" lowers it to 1 and the
    // second to 0, after which lines run again.
    if (starts(text, u"#block_end")) --*skip;
    else if (text.endsWith(QLatin1String("#block"), Qt::CaseInsensitive)) ++*skip;
    return false;
  }
  // "#if c #then <statement>" chains are walked along the one line: no level copies the rest of it.
  qsizetype start = 0;
  // In "#if a #then #if b #then x = 1" each round evaluates one condition and moves the start
  // behind its #then; the first false one ends the line.
  for (int level = 0; starts(QStringView(text).mid(start), u"#if"); ++level) {
    if (level >= kMaxNesting) Throw(listcomm::kStatusSyntax, "#if nested too deeply");
    const qsizetype then = QStringView(text).indexOf(u"#then", start, Qt::CaseInsensitive);
    if (then < 0) Throw(listcomm::kStatusSyntax, "#if without #then");
    // The 3 is the length of "#if" and the 5 below that of "#then". For "#if x #then y" the second
    // word is found at 6, so the condition is the three characters " x ", and the start moves to
    // 11 and past the blank to "y".
    const bool condition = Truth(Expression(text.mid(start + 3, then - start - 3)));
    start = then + 5;
    while (start < text.size() && text[start].isSpace()) ++start;
    if (QStringView(text).mid(start).compare(u"#block", Qt::CaseInsensitive) == 0) {
      // A true condition needs no bookkeeping: the lines that follow simply run.
      if (!condition) *skip = 1;
      return false;
    }
    if (!condition) return false;
  }
  const QString line = start == 0 ? text : text.mid(start);
  // This is the end of a block whose lines were run, so there is nothing to undo.
  if (starts(line, u"#block_end")) return false;
  // The value is required: a bare "#return" fails with "value missing".
  if (starts(line, u"#return")) {
    *result = Expression(line.mid(7));
    *returned = true;
    return true;
  }
  if (starts(line, u"#local")) {
    QString rest = line.mid(6).trimmed();
    int pos = 0;
    const QString name = Identifier(rest, &pos).toUpper();
    if (name.isEmpty()) Throw(listcomm::kStatusSyntax, "#local without a name");
    // Without "=" the local exists with an invalid value. That is enough for later plain
    // assignments, which work on known locals only.
    m_locals[name] = Take(rest, &pos, "=") ? Expression(rest.mid(pos)) : QVariant();
    return false;
  }
  if (line.startsWith('@')) {
    int pos = 1;
    const QString name = Identifier(line, &pos).toUpper();
    if (name.isEmpty() || !Take(line, &pos, "=")) Throw(listcomm::kStatusSyntax, "expected @name = value");
    // The @ form needs no earlier #local; it creates the local or overwrites it.
    m_locals[name] = Expression(line.mid(pos));
    return false;
  }
  if (line.startsWith('#')) Throw(listcomm::kStatusSyntax, "unknown statement " + line.section(' ', 0, 0));
  // A plain assignment to a local or a bare expression.
  int pos = 0;
  const QString name = Identifier(line, &pos).toUpper();
  int after = pos;
  // In "X == 1" the first "=" is taken and a second one follows, so the line is a comparison and
  // falls through to the expression below. An assignment to an undeclared name falls through too
  // and fails there instead of creating a local.
  if (!name.isEmpty() && m_locals.contains(name) && Take(line, &after, "=") && line.mid(after, 1) != "=") {
    m_locals[name] = Expression(line.mid(after));
    return false;
  }
  // Evaluated for its effects, such as a NOTICE call; the value is dropped.
  Expression(line);
  return false;
}

QVariant CScriptEvaluator::Expression(const QString& text) {
  int pos = 0;
  const QVariant v = Parse(text, &pos);
  SkipBlanks(text, &pos);
  // The whole text must be used up, so anything left over, like the "+ 2" of "1 + 2", is an error.
  if (pos != text.size()) Throw(listcomm::kStatusSyntax, "unexpected text: " + text.mid(pos));
  return v;
}

QVariant CScriptEvaluator::Parse(const QString& t, int* pos) {
  const QVariant left = Primary(t, pos);
  SkipBlanks(t, pos);
  // Two-character operators stand before "<" and ">", otherwise "<=" would be read as "<" and
  // leave a stray "=". One comparison is read per call, so "a < b < c" is refused by Expression
  // unless brackets are used.
  for (const QString op : {"==", "<>", "!=", "<=", ">=", "<", ">"}) {
    if (t.mid(*pos, op.size()) != op) continue;
    *pos += op.size();
    const QVariant right = Primary(t, pos);
    // Numbers are compared by value only if neither side is text. 10 < 9 is false, but "10" < "9"
    // is true because texts compare character by character, and 5 == "5" is true as both read "5".
    const bool numeric = left.canConvert<double>() && right.canConvert<double>() &&
                         left.typeId() != QMetaType::QString && right.typeId() != QMetaType::QString;
    const int cmp = numeric ? (left.toDouble() < right.toDouble() ? -1 : left.toDouble() > right.toDouble())
                            : QString::compare(left.toString(), right.toString());
    if (op == "==") return cmp == 0;
    if (op == "<>" || op == "!=") return cmp != 0;
    if (op == "<=") return cmp <= 0;
    if (op == ">=") return cmp >= 0;
    return op == "<" ? cmp < 0 : cmp > 0;
  }
  return left;
}

QVariant CScriptEvaluator::Primary(const QString& t, int* pos) {
  // Parentheses, calls and lists all pass through here: one bound keeps the recursion off the stack's end.
  if (m_nesting >= kMaxNesting) Throw(listcomm::kStatusSyntax, "expression nested too deeply");
  ++m_nesting;
  // The destructor lowers the count on each return and also when a fault is thrown; otherwise
  // ignored errors would slowly use up the nesting limit.
  struct Leave {
    int& nesting;
    ~Leave() { --nesting; }
  } leave{m_nesting};
  SkipBlanks(t, pos);
  if (*pos >= t.size()) Throw(listcomm::kStatusSyntax, "value missing");
  const QChar c = t[*pos];
  if (c == '(') {
    ++*pos;
    const QVariant v = Parse(t, pos);
    if (!Take(t, pos, ")")) Throw(listcomm::kStatusSyntax, "')' missing");
    return v;
  }
  if (c == '"') {
    QString s;
    for (++*pos; *pos < t.size(); ++*pos) {
      if (t[*pos] != '"') {
        s += t[*pos];
        continue;
      }
      // A doubled quote stands for one quote inside the text: "a""b" yields a"b. A single one ends
      // it, and the position is left just behind it.
      if (*pos + 1 < t.size() && t[*pos + 1] == '"') {
        s += '"';
        ++*pos;
        continue;
      }
      ++*pos;
      return s;
    }
    Throw(listcomm::kStatusSyntax, "text without closing quote");
  }
  // The minus is a sign and not an operator: "3-2" reads 3 and then fails on the remaining "-2".
  if (c.isDigit() || c == '-') {
    const QRegularExpression number("-?\\d+(\\.\\d+)?");
    const auto m = number.match(t, *pos, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch()) Throw(listcomm::kStatusSyntax, "bad number");
    *pos += m.capturedLength();
    // The captured fraction decides the type: 12 is an integer, 12.0 a real.
    return m.captured(1).isEmpty() ? QVariant(m.captured().toInt()) : QVariant(m.captured().toDouble());
  }
  if (c == '%') {
    ++*pos;
    // The percent form goes straight to the variable lookup, so %TRUE means a variable of that
    // name and not the boolean.
    return Variable(Identifier(t, pos));
  }
  const QString name = Identifier(t, pos);
  if (name.isEmpty()) Throw(listcomm::kStatusSyntax, QString("unexpected '%1'").arg(c));
  if (name.compare("true", Qt::CaseInsensitive) == 0) return true;
  if (name.compare("false", Qt::CaseInsensitive) == 0) return false;
  // The bracket must follow the name directly; with a blank between them the name is looked up as
  // a variable.
  if (*pos < t.size() && t[*pos] == '(') {
    ++*pos;
    return Call(name.toUpper(), t, pos);
  }
  if (*pos < t.size() && t[*pos] == ':') {
    ++*pos;
    return ObjectAttribute(name, Identifier(t, pos));
  }
  QVariant v = Variable(name);
  while (*pos < t.size() && t[*pos] == '.') {
    ++*pos;
    const QString attr = Identifier(t, pos).toUpper();
    const QVariantMap map = v.toMap();
    // Attribute names are matched in upper case, as LIST stores them. Each further dot goes one
    // list deeper, so x.A.B needs x.A to be a list itself.
    if (v.typeId() != QMetaType::QVariantMap || !map.contains(attr)) Throw(listcomm::kStatusType, "no attribute " + attr);
    v = map.value(attr);
  }
  return v;
}

// Starts just behind the opening bracket and ends behind the closing one. The optional raw list
// receives the source text of each argument, which DO needs besides the value.
QVariantList CScriptEvaluator::Arguments(const QString& t, int* pos, QStringList* raw) {
  QVariantList args;
  if (Take(t, pos, ")")) return args;
  for (;;) {
    SkipBlanks(t, pos);
    const int start = *pos;
    args << Parse(t, pos);
    if (raw) *raw << t.mid(start, *pos - start).trimmed();
    if (Take(t, pos, ")")) return args;
    if (!Take(t, pos, ",")) Throw(listcomm::kStatusSyntax, "',' or ')' expected");
  }
}

QVariant CScriptEvaluator::Call(const QString& name, const QString& t, int* pos) {
  // LIST is read here because Arguments cannot handle "name = value". A key given twice keeps its
  // last value.
  if (name == "LIST") {
    QVariantMap map;
    if (Take(t, pos, ")")) return map;
    for (;;) {
      SkipBlanks(t, pos);
      const QString key = Identifier(t, pos).toUpper();
      if (key.isEmpty() || !Take(t, pos, "=")) Throw(listcomm::kStatusSyntax, "LIST expects name = value");
      map[key] = Parse(t, pos);
      if (Take(t, pos, ")")) return map;
      if (!Take(t, pos, ",")) Throw(listcomm::kStatusSyntax, "',' or ')' expected in LIST");
    }
  }
  QStringList raw;
  const QVariantList a = Arguments(t, pos, &raw);
  if (name == "VECTOR") return a;
  auto need = [&](int n) {
    if (a.size() < n) Throw(listcomm::kStatusSyntax, name + ": too few arguments");
  };
  if (name == "DO") {
    need(1);
    // A command object ("NAME:C") answers its command text; any other text is run as a program.
    static const QRegularExpression kCommandObject(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*:[A-Za-z]+$"));
    // The test looks at the source text, not the value: DO(START:C) returns the attribute's text,
    // while DO(p) runs the text held in p.
    if (kCommandObject.match(raw[0]).hasMatch()) return a[0].toString();
    if (a[0].typeId() != QMetaType::QString) Throw(listcomm::kStatusType, "DO needs a program text");
    if (++m_depth > 8) Throw(listcomm::kStatusType, "DO nested too deep");
    const QVariantMap args = a.size() > 1 ? a[1].toMap() : QVariantMap();
    // DO(p, LIST(1="X")) gives the program a local ARG1 with the value "X".
    for (auto it = args.begin(); it != args.end(); ++it) m_locals["ARG" + it.key()] = it.value();
    QVariant sub;
    CScriptEvaluator inner(m_installation, m_variables);
    // The inner program works on a copy of the locals, so its assignments do not come back; its
    // result does, through #return. Depth and nesting are handed on so that the limits hold across
    // nested programs.
    inner.m_locals = m_locals;
    inner.m_depth = m_depth;
    inner.m_nesting = m_nesting;
    const long status = inner.Run(a[0].toString(), &sub);
    // Run reports errors as a status instead of throwing, so the notices are kept and the depth is
    // restored before a failure is raised again in the calling program.
    m_notices += inner.m_notices;
    --m_depth;
    if (status != 0) Throw(status, inner.LastError());
    return sub;
  }
  if (name == "PATH") {
    need(1);
    QVariantList out;
    for (const QString& p : m_installation.LogicalPath(a[0].toString())) out << p;
    return out;
  }
  if (name == "APPEND") {
    need(2);
    QVariantList out = a[0].toList();
    // A vector is joined element by element: APPEND(VECTOR(1), VECTOR(2, 3)) gives three elements,
    // not a vector inside a vector. The original vector is unchanged.
    a[1].typeId() == QMetaType::QVariantList ? out.append(a[1].toList()) : out.append(a[1]);
    return out;
  }
  if (name == "DATA_TYPE") {
    need(1);
    return TypeName(a[0]);
  }
  if (name == "ATTRIBUTE_EXISTS") {
    need(2);
    return a[0].toMap().contains(a[1].toString().toUpper());
  }
  if (name == "FM_KEPL_FILE") {
    need(1);
    QString p = a[0].toString();
    p.replace('/', '\\');
    // Exactly one backslash ends up between "kn" and the path: both "a/b" and "/a/b" give
    // "\kn\a\b" under the install root.
    return m_installation.Setting("install_root") + "\\kn" + (p.startsWith('\\') ? p : "\\" + p);
  }
  if (name == "FILE_MANAGER") {
    need(2);
    if (a[0].toString().compare("EXISTS", Qt::CaseInsensitive) != 0)
      Throw(listcomm::kStatusUnknownFunction, "file_manager supports EXISTS only");
    const QString native = platform::fs::ToNative(CString(a[1].toString()));
    // A path that has no native form counts as not existing and raises no fault.
    return !native.isEmpty() && QFileInfo::exists(native);
  }
  if (name == "APPLICATION_OBJECT_LIST") {
    // (application, attributes, ..., LIST(LN=name, ...), condition): the objects with that LN, each as a LIST
    // of the named attributes it has, in name order.
    need(5);
    const QString logicalName = a[4].toMap().value("LN").toString();
    QStringList attributes;
    for (const QString& attribute : a[1].toString().split(',', Qt::SkipEmptyParts)) attributes << attribute.trimmed().toUpper();
    QVariantList objects;
    for (const QString& object : m_installation.ObjectNames()) {
      QString value;
      if (!m_installation.ObjectAttribute(object, "LN", &value) || value.compare(logicalName, Qt::CaseInsensitive) != 0)
        continue;
      QVariantMap entry;
      for (const QString& attribute : attributes) {
        // An attribute the object lacks is left out of its entry, so a script can test for it with
        // ATTRIBUTE_EXISTS.
        if (m_installation.ObjectAttribute(object, attribute, &value)) entry[attribute] = FromText(value);
      }
      objects << entry;
    }
    return objects;
  }
  if (name == "NOTICE") {
    need(1);
    Notice notice{a[0].toString(), {}};
    // Vectors are opened up one level: NOTICE("T", "A", VECTOR("B", "C")) has the lines A, B and
    // C.
    for (const QVariant& line : a.mid(1)) {
      if (line.typeId() != QMetaType::QVariantList) {
        notice.lines << line.toString();
        continue;
      }
      for (const QVariant& item : line.toList()) notice.lines << item.toString();
    }
    m_notices << notice;
    return true;
  }
  if (name == "READ_TEXT") {
    need(1);
    return ReadText(a[0].toString());
  }
  Throw(listcomm::kStatusUnknownFunction, "unknown function " + name);
}

QString CScriptEvaluator::ReadText(const QString& path) {
  const QString root = platform::fs::ToNative(CString(m_installation.Setting("install_root") + "\\"));
  const QString native = platform::fs::ToNative(CString(path));
  // Scripts are read from the installation only.
  if (native.isEmpty() || root.isEmpty() || !QFileInfo(native).absoluteFilePath().startsWith(QFileInfo(root).absoluteFilePath()))
    Throw(listcomm::kStatusType, "file outside the installation: " + path);
  QFile file(native);
  if (!file.open(QIODevice::ReadOnly)) Throw(listcomm::kStatusType, "cannot read " + path);
  return QString::fromUtf8(file.readAll());
}

QVariant CScriptEvaluator::ObjectAttribute(const QString& object, const QString& attribute) {
  QString value;
  if (!m_installation.ObjectAttribute(object, attribute, &value))
    Throw(listcomm::kStatusUnknownObject, QString("object %1:%2 not found").arg(object, attribute));
  // PPV becomes a vector even for a single name: "A, B" gives two texts and "A" gives one, so
  // scripts can treat it alike.
  if (attribute.compare("PPV", Qt::CaseInsensitive) == 0) {
    QVariantList list;
    for (const QString& p : value.split(',', Qt::SkipEmptyParts)) list << p.trimmed();
    return list;
  }
  return FromText(value);
}

QVariant CScriptEvaluator::Variable(const QString& name) {
  const QString key = name.toUpper();
  // A local hides a variable of the same name. Variables are held as text, so one containing "5"
  // is seen by the script as the integer 5.
  if (m_locals.contains(key)) return m_locals.value(key);
  if (m_variables.contains(key)) return FromText(m_variables.value(key));
  Throw(listcomm::kStatusUnknownVariable, "unknown variable " + name);
}

// Text is not accepted as a condition, so #if "TRUE" raises a type fault, which "#error ignore"
// can pass over.
bool CScriptEvaluator::Truth(const QVariant& v) {
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double) return v.toDouble() != 0;
  Throw(listcomm::kStatusType, "condition is not a boolean");
}
