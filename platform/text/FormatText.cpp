// printf over typed arguments, with the other platform's rules: %s and %S both take text (the argument's
// type decides, not the letter), %p prints the full pointer as upper-case hex, "h" and "hh" cut integers to
// 16 and 8 bits, and the other length modifiers only decide whether a negative value shown as unsigned is 32
// or 64 bits wide. A missing or mistyped argument never crashes: text where a number is wanted counts as 0,
// a number where text is wanted as empty text, a null text pointer as "(null)". An unknown conversion
// letter stands for itself; a lone '%' at the end of the format writes nothing.
#include "platform/text/String.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace platform {
namespace text {
namespace {

struct Directive {
  bool left = false;      // '-'
  bool plus = false;      // '+'
  bool space = false;     // ' '
  bool zero = false;      // '0'
  bool alt = false;       // '#'
  int width = 0;
  int precision = -1;     // -1: none given
  bool wide64 = false;    // ll, I64, j, z, t, q: 64-bit
  int narrowBits = 0;     // h: 16, hh: 8; 0 leaves the value as it is
  char16_t conversion = 0;
};

// Hands out the arguments in order; past the end it answers with an empty text (formats as empty or 0).
class ArgCursor {
 public:
  ArgCursor(const FormatArg* begin, const FormatArg* end) : m_it(begin), m_end(end), m_missing(QString()) {}
  const FormatArg& Next() {
    if (m_it == m_end) return m_missing;
    return *m_it++;
  }

 private:
  const FormatArg* m_it;
  const FormatArg* m_end;
  const FormatArg m_missing;
};

std::int64_t ToSigned(const FormatArg& arg, bool wide64) {
  switch (arg.kind) {
    case FormatArg::Int:
      return arg.i;
    case FormatArg::UInt:
      // A 32-bit unsigned value shown signed reads as the 32-bit signed value (DWORD 0xFFFFFFFF is -1).
      if (!wide64 && arg.u <= 0xFFFFFFFFull) return static_cast<std::int32_t>(static_cast<std::uint32_t>(arg.u));
      return static_cast<std::int64_t>(arg.u);
    case FormatArg::Double:
      if (std::isnan(arg.d)) return 0;
      if (arg.d >= 9.2e18) return INT64_MAX;
      if (arg.d <= -9.2e18) return INT64_MIN;
      return static_cast<std::int64_t>(arg.d);
    case FormatArg::Pointer:
      return static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(arg.p));
    case FormatArg::Text:
      return 0;
  }
  return 0;
}

std::uint64_t ToUnsigned(const FormatArg& arg, bool wide64) {
  if (arg.kind == FormatArg::UInt) return arg.u;
  if (arg.kind == FormatArg::Pointer) return reinterpret_cast<std::uintptr_t>(arg.p);
  const std::int64_t v = ToSigned(arg, wide64);
  // A negative 32-bit value shows as its 32-bit two's complement unless a 64-bit size was asked for.
  if (v < 0 && !wide64 && v >= INT32_MIN) return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
  return static_cast<std::uint64_t>(v);
}

double ToDouble(const FormatArg& arg) {
  switch (arg.kind) {
    case FormatArg::Double: return arg.d;
    case FormatArg::Int: return static_cast<double>(arg.i);
    case FormatArg::UInt: return static_cast<double>(arg.u);
    default: return 0.0;
  }
}

QString Pad(const QString& body, const Directive& directive) {
  const int missing = directive.width - static_cast<int>(body.size());
  if (missing <= 0) return body;
  if (directive.left) return body + QString(missing, QLatin1Char(' '));
  return QString(missing, QLatin1Char(' ')) + body;
}

// Text, characters and pointers honour the '0' flag too: the padding is zeros instead of blanks.
QString PadText(const QString& body, const Directive& directive) {
  const int missing = directive.width - static_cast<int>(body.size());
  if (missing <= 0 || directive.left || !directive.zero) return Pad(body, directive);
  return QString(missing, QLatin1Char('0')) + body;
}

// Digits of the value widened to the precision; precision 0 shows the value 0 as no digits at all.
QString DigitsWithPrecision(std::uint64_t magnitude, int base, const Directive& directive) {
  if (directive.precision == 0 && magnitude == 0) return QString();
  QString digits = QString::number(magnitude, base);
  const int zeros = directive.precision - static_cast<int>(digits.size());
  if (zeros > 0) digits.prepend(QString(zeros, QLatin1Char('0')));
  return digits;
}

// Sign or prefix, then the digits, zero-padded up to the width when asked for and no precision was given.
QString ComposeNumber(const QString& prefix, QString digits, const Directive& directive) {
  if (directive.zero && !directive.left && directive.precision < 0) {
    const int zeros = directive.width - static_cast<int>(prefix.size() + digits.size());
    if (zeros > 0) digits.prepend(QString(zeros, QLatin1Char('0')));
  }
  return Pad(prefix + digits, directive);
}

// The value cut to the width "h" or "hh" asks for, as the callee's va_arg of a short or char would see it.
std::int64_t NarrowSigned(std::int64_t v, int bits) {
  if (bits == 16) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
  if (bits == 8) return static_cast<std::int8_t>(static_cast<std::uint8_t>(v));
  return v;
}

std::uint64_t NarrowUnsigned(std::uint64_t v, int bits) {
  if (bits == 16) return static_cast<std::uint16_t>(v);
  if (bits == 8) return static_cast<std::uint8_t>(v);
  return v;
}

QString FormatSigned(const FormatArg& arg, const Directive& directive) {
  const std::int64_t v = NarrowSigned(ToSigned(arg, directive.wide64), directive.narrowBits);
  const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  QString prefix;
  if (v < 0) prefix = QStringLiteral("-");
  else if (directive.plus) prefix = QStringLiteral("+");
  else if (directive.space) prefix = QStringLiteral(" ");
  return ComposeNumber(prefix, DigitsWithPrecision(magnitude, 10, directive), directive);
}

QString FormatUnsigned(const FormatArg& arg, const Directive& directive) {
  const std::uint64_t v = NarrowUnsigned(ToUnsigned(arg, directive.wide64), directive.narrowBits);
  const char16_t c = directive.conversion;
  const int base = (c == u'x' || c == u'X') ? 16 : (c == u'o' ? 8 : 10);
  QString digits = DigitsWithPrecision(v, base, directive);
  if (c == u'X') digits = digits.toUpper();
  QString prefix;
  if (directive.alt && base == 16 && v != 0) prefix = c == u'X' ? QStringLiteral("0X") : QStringLiteral("0x");
  // The octal marker is a leading zero, added only when the digits do not start with one already.
  if (directive.alt && base == 8 && !digits.startsWith(QLatin1Char('0'))) digits.prepend(QLatin1Char('0'));
  return ComposeNumber(prefix, digits, directive);
}

QString FormatPointer(const FormatArg& arg, const Directive& directive) {
  const std::uint64_t v = ToUnsigned(arg, true);
  QString digits = QString::number(v, 16).toUpper();
  const int full = static_cast<int>(sizeof(void*) * 2);
  if (digits.size() < full) digits.prepend(QString(full - digits.size(), QLatin1Char('0')));
  return PadText(digits, directive);
}

QString FormatFloating(const FormatArg& arg, const Directive& directive) {
  std::string f = "%";
  if (directive.left) f += '-';
  if (directive.plus) f += '+';
  if (directive.space) f += ' ';
  if (directive.zero) f += '0';
  if (directive.alt) f += '#';
  if (directive.width > 0) f += std::to_string(directive.width);
  if (directive.precision >= 0) f += '.' + std::to_string(std::min(directive.precision, 350));
  f += static_cast<char>(directive.conversion);
  const double v = ToDouble(arg);
  const int needed = std::snprintf(nullptr, 0, f.c_str(), v);
  if (needed <= 0) return QString();
  std::string out(static_cast<size_t>(needed) + 1, '\0');
  std::snprintf(out.data(), out.size(), f.c_str(), v);
  out.resize(static_cast<size_t>(needed));
  return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString FormatChar(const FormatArg& arg, const Directive& directive) {
  if (arg.kind == FormatArg::Text) return PadText(QString(), directive);
  const char16_t ch = static_cast<char16_t>(ToUnsigned(arg, true) & 0xFFFF);
  return PadText(QString(QChar(ch)), directive);
}

QString FormatString(const FormatArg& arg, const Directive& directive) {
  const bool nullPointer = arg.kind == FormatArg::Pointer && arg.p == nullptr;
  if (arg.nullText || nullPointer) {
    const QString null = QStringLiteral("(null)");
    return PadText(directive.precision >= 0 ? null.left(directive.precision) : null, directive);
  }
  if (arg.kind != FormatArg::Text) return PadText(QString(), directive);
  if (directive.precision >= 0 && directive.precision < arg.s.size()) return PadText(arg.s.left(directive.precision), directive);
  return PadText(arg.s, directive);
}

QString Convert(const FormatArg& arg, const Directive& directive) {
  switch (directive.conversion) {
    case u'd': case u'i': return FormatSigned(arg, directive);
    case u'u': case u'x': case u'X': case u'o': return FormatUnsigned(arg, directive);
    case u'f': case u'F': case u'e': case u'E': case u'g': case u'G': return FormatFloating(arg, directive);
    case u'c': case u'C': return FormatChar(arg, directive);
    case u's': case u'S': return FormatString(arg, directive);
    case u'p': return FormatPointer(arg, directive);
    default: return QString();
  }
}

bool IsConversion(char16_t c) {
  return QStringView(u"diuxXofFeEgGcCsSp").contains(QChar(c));
}

// Reads a width or precision: digits, or '*' taking the next argument.
int ReadCount(const QString& format, qsizetype& pos, ArgCursor& args, bool& fromArgument) {
  fromArgument = false;
  if (pos < format.size() && format.at(pos) == QLatin1Char('*')) {
    ++pos;
    fromArgument = true;
    const std::int64_t v = ToSigned(args.Next(), false);
    return static_cast<int>(std::clamp<std::int64_t>(v, -100000, 100000));
  }
  int n = 0;
  while (pos < format.size() && format.at(pos).isDigit() && format.at(pos).unicode() < 0x80) {
    n = std::min(n * 10 + (format.at(pos).unicode() - '0'), 100000);
    ++pos;
  }
  return n;
}

void ReadFlags(const QString& format, qsizetype& pos, Directive& directive) {
  for (; pos < format.size(); ++pos) {
    switch (format.at(pos).unicode()) {
      case '-': directive.left = true; break;
      case '+': directive.plus = true; break;
      case ' ': directive.space = true; break;
      case '0': directive.zero = true; break;
      case '#': directive.alt = true; break;
      default: return;
    }
  }
}

void ReadLength(const QString& format, qsizetype& pos, Directive& directive) {
  const QStringView rest = QStringView(format).mid(pos);
  if (rest.startsWith(u"I64")) { directive.wide64 = true; pos += 3; return; }
  if (rest.startsWith(u"I32")) { pos += 3; return; }
  if (rest.startsWith(u"ll")) { directive.wide64 = true; pos += 2; return; }
  if (rest.startsWith(u"hh")) { directive.narrowBits = 8; pos += 2; return; }
  if (rest.isEmpty()) return;
  switch (rest.front().unicode()) {
    case 'I': case 'j': case 'z': case 't': case 'q': directive.wide64 = true; ++pos; return;
    case 'h': directive.narrowBits = 16; ++pos; return;
    case 'l': case 'L': case 'w': ++pos; return;
    default: return;
  }
}

}  // namespace

QString FormatText(const QString& format, std::initializer_list<FormatArg> argList) {
  ArgCursor args(argList.begin(), argList.end());
  QString out;
  out.reserve(format.size() + 16);
  qsizetype pos = 0;
  while (pos < format.size()) {
    const qsizetype percent = format.indexOf(QLatin1Char('%'), pos);
    if (percent < 0) {
      out += QStringView(format).mid(pos);
      break;
    }
    out += QStringView(format).mid(pos, percent - pos);
    pos = percent + 1;
    if (pos < format.size() && format.at(pos) == QLatin1Char('%')) {
      out += QLatin1Char('%');
      ++pos;
      continue;
    }
    Directive directive;
    ReadFlags(format, pos, directive);
    bool starred = false;
    directive.width = ReadCount(format, pos, args, starred);
    if (directive.width < 0) {  // a negative '*' width means left alignment
      directive.left = true;
      directive.width = -directive.width;
    }
    if (pos < format.size() && format.at(pos) == QLatin1Char('.')) {
      ++pos;
      directive.precision = ReadCount(format, pos, args, starred);
      if (directive.precision < 0) directive.precision = -1;  // a negative '*' precision counts as none
    }
    ReadLength(format, pos, directive);
    if (pos >= format.size()) break;  // a '%' (with flags or sizes) at the end writes nothing
    if (!IsConversion(format.at(pos).unicode())) {
      out += format.at(pos++);  // an unknown conversion letter writes itself
      continue;
    }
    directive.conversion = format.at(pos).unicode();
    ++pos;
    out += Convert(args.Next(), directive);
  }
  return out;
}

}  // namespace text
}  // namespace platform
