// strftime with the other platform's set of conversions and the "C" locale's texts. glibc's own strftime
// accepts any format and follows the user's locale, so neither the check nor the formatting is left to it.
#include "platform/time/Clock.h"

namespace {

// Indexed by Fields::weekday, so Sunday must stay first. The short names are the first three
// letters.
constexpr const char* kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[12] = {"January", "February", "March", "April", "May", "June", "July",
                                         "August", "September", "October", "November", "December"};

// Keep this list in step with the cases in Conversion: a letter accepted only here would format as
// empty text.
bool IsKnownConversion(QChar c) { return QStringView(u"aAbBcdHIjmMpSUwWxXyYzZ%").contains(c); }

struct Fields {
  QDateTime time;
  int weekday;    // 0 = Sunday
  int yearDay;    // 0-based
};

QString Number(int value, int width, bool dropZeros) {
  if (dropZeros) return QString::number(value);
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The sign is taken off before dividing, so the minutes do not carry one of their own: -12600
// seconds is 210 minutes and gives "-0330".
QString Offset(const QDateTime& time) {
  const int seconds = time.offsetFromUtc();
  const int minutes = (seconds < 0 ? -seconds : seconds) / 60;
  return QStringLiteral("%1%2%3")
      .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Declared ahead because Expand and Conversion call each other. The recursion ends after one
// level, as the built-in formats for %c, %x and %X contain none of these three.
QString Expand(const QString& format, const Fields& f);

QString Conversion(QChar c, bool alt, const Fields& f) {
  const QDate d = f.time.date();
  const QTime t = f.time.time();
  // Hours 0 and 12 both show as 12, and 13 shows as 1.
  const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  switch (c.unicode()) {
    case 'a': return QString::fromLatin1(kDayNames[f.weekday]).left(3);
    case 'A': return QString::fromLatin1(kDayNames[f.weekday]);
    case 'b': return QString::fromLatin1(kMonthNames[d.month() - 1]).left(3);
    case 'B': return QString::fromLatin1(kMonthNames[d.month() - 1]);
    case 'c': return Expand(alt ? QStringLiteral("%A, %B %d, %Y %H:%M:%S") : QStringLiteral("%m/%d/%y %H:%M:%S"), f);
    // The '#' flag is not handed down, so the long form keeps its zeros: "Tuesday, March 05,
    // 2024".
    case 'x': return Expand(alt ? QStringLiteral("%A, %B %d, %Y") : QStringLiteral("%m/%d/%y"), f);
    case 'X': return Expand(QStringLiteral("%H:%M:%S"), f);
    case 'd': return Number(d.day(), 2, alt);
    case 'H': return Number(t.hour(), 2, alt);
    case 'I': return Number(hour12, 2, alt);
    case 'j': return Number(f.yearDay + 1, 3, alt);
    case 'm': return Number(d.month(), 2, alt);
    case 'M': return Number(t.minute(), 2, alt);
    case 'S': return Number(t.second(), 2, alt);
    case 'p': return t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    // Weeks start on Sunday, and days before the first one are in week 0. In 2024, Saturday
    // January 6 gives (5 + 7 - 6) / 7 = 0 and Sunday January 7 gives (6 + 7 - 0) / 7 = 1.
    case 'U': return Number((f.yearDay + 7 - f.weekday) / 7, 2, alt);
    // The same with weeks from Monday; (weekday + 6) % 7 renumbers Monday as 0 and Sunday as 6.
    case 'W': return Number((f.yearDay + 7 - (f.weekday + 6) % 7) / 7, 2, alt);
    case 'w': return Number(f.weekday, 1, alt);
    case 'y': return Number(d.year() % 100, 2, alt);
    case 'Y': return Number(d.year(), 1, alt);
    case 'z': return Offset(f.time);
    case 'Z': return f.time.timeZoneAbbreviation();
    case '%': return QStringLiteral("%");
    default: return QString();
  }
}

// The format is known to be valid here.
QString Expand(const QString& format, const Fields& f) {
  QString out;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format.at(i) != QLatin1Char('%')) {
      out += format.at(i);
      continue;
    }
    // These steps read ahead without a bounds check and rely on a letter following each '%' or
    // "%#".
    bool alt = format.at(++i) == QLatin1Char('#');
    if (alt) ++i;
    out += Conversion(format.at(i), alt, f);
  }
  return out;
}

}  // namespace

namespace platform {
namespace time {

bool IsValidStrftimeFormat(const CString& format) {
  const QString& s = format.qstr();
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s.at(i) != QLatin1Char('%')) continue;
    // `i` ends on the conversion letter, so the second '%' of "%%" does not start another
    // conversion. "%#" at the end and "%##" are refused.
    if (++i < s.size() && s.at(i) == QLatin1Char('#')) ++i;
    if (i >= s.size() || !IsKnownConversion(s.at(i))) return false;
  }
  return true;
}

CString FormatTime(const CString& format, const QDateTime& time) {
  // The check must come before Expand, which depends on it.
  if (!time.isValid() || !IsValidStrftimeFormat(format)) return CString();
  const Fields f{time, time.date().dayOfWeek() % 7, time.date().dayOfYear() - 1};
  return CString(Expand(format.qstr(), f));
}

}  // namespace time
}  // namespace platform
