/*
 * Converts between QDateTime, SYSTEMTIME and DATE and reads the current time. SplitOleDate and
 * ComposeOleDate hold the day arithmetic of DATE, and the public functions add the null, range and
 * field checks around them. Failure shows as FALSE, an invalid QDateTime, a zeroed SYSTEMTIME or
 * -1, depending on the return type.
 */
#include "platform/time/Clock.h"

#include <cmath>

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr double kMinDate = -657434.0;          // 0100-01-01
constexpr double kMaxDateExclusive = 2958466.0;  // 10000-01-01

QDate Epoch() { return QDate(1899, 12, 30); }

bool InDateRange(const QDate& date) { return date.isValid() && date.year() >= 100 && date.year() <= 9999; }

// The calendar day and the milliseconds into it, rounded to `unitMs`; false outside the valid range.
bool SplitOleDate(DATE date, qint64 unitMs, QDate* day, qint64* msOfDay) {
  // The finite test is needed for NaN, which would pass both comparisons.
  if (!std::isfinite(date) || date < kMinDate || date >= kMaxDateExclusive) return false;
  const double whole = std::trunc(date);
  // The fraction runs forwards on either side of the epoch, so its magnitude is the time of day:
  // -1.75 is day -1 at 18:00.
  const double fraction = std::fabs(date - whole);
  qint64 ms = std::llround(fraction * kMsPerDay / unitMs) * unitMs;
  qint64 days = static_cast<qint64>(whole);
  // With a unit of 1000, 2.999999 rounds to a full 86400000 ms and becomes day 3 at 00:00. Adding
  // a day is right for negative dates too, since `days` is a calendar day by now.
  if (ms >= kMsPerDay) {  // rounded up into the next calendar day
    ms -= kMsPerDay;
    ++days;
  }
  *day = Epoch().addDays(days);
  *msOfDay = ms;
  // Checked again because rounding can carry the last day of 9999 into year 10000. The outputs are
  // already written then, so callers must go by the result.
  return InDateRange(*day);
}

// Before the epoch the time is subtracted, to move away from zero: day -1 at 06:00 gives -1.25.
DATE ComposeOleDate(const QDate& day, qint64 msOfDay) {
  const double days = static_cast<double>(Epoch().daysTo(day));
  const double fraction = static_cast<double>(msOfDay) / kMsPerDay;
  return days >= 0 ? days + fraction : days - fraction;
}

void FillSystemTime(const QDateTime& now, SYSTEMTIME* time) {
  if (time) *time = platform::time::ToSystemTime(now);
}

}  // namespace

void GetSystemTime(SYSTEMTIME* time) { FillSystemTime(QDateTime::currentDateTimeUtc(), time); }

void GetLocalTime(SYSTEMTIME* time) { FillSystemTime(QDateTime::currentDateTime(), time); }

BOOL SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) {
  if (!time || !date) return FALSE;
  SYSTEMTIME whole = *time;
  // Cleared before the conversion, so that even an out-of-range millisecond field cannot make it
  // fail.
  whole.wMilliseconds = 0;
  // UTC has no daylight-saving gaps, so each valid wall-clock time passes through unchanged.
  const QDateTime t = platform::time::FromSystemTime(whole, Qt::UTC);
  return platform::time::ToOleDate(t, date) ? TRUE : FALSE;
}

BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) {
  if (!time) return FALSE;
  QDate day;
  qint64 ms = 0;
  if (!SplitOleDate(date, 1000, &day, &ms)) return FALSE;
  *time = platform::time::ToSystemTime(QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), Qt::UTC));
  return TRUE;
}

namespace platform {
namespace time {

bool ToOleDate(const QDateTime& time, DATE* date) {
  if (!date || !time.isValid() || !InDateRange(time.date())) return false;
  *date = ComposeOleDate(time.date(), time.time().msecsSinceStartOfDay());
  return true;
}

DATE ToOleDate(const QDateTime& time) {
  // -1 is also the DATE of 1899-12-29 00:00; a caller that must tell the two apart uses the
  // overload returning bool.
  DATE date = -1;
  return ToOleDate(time, &date) ? date : -1;
}

QDateTime FromOleDate(DATE date, Qt::TimeSpec timeSpec) {
  QDate day;
  qint64 ms = 0;
  if (!SplitOleDate(date, 1, &day, &ms)) return QDateTime();
  return QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), timeSpec);
}

SYSTEMTIME ToSystemTime(const QDateTime& time) {
  SYSTEMTIME st{};
  if (!time.isValid()) return st;
  const QDate d = time.date();
  const QTime t = time.time();
  st.wYear = static_cast<WORD>(d.year());
  st.wMonth = static_cast<WORD>(d.month());
  // Qt numbers the days from Monday = 1 to Sunday = 7; the remainder turns Sunday into 0 and keeps
  // the others.
  st.wDayOfWeek = static_cast<WORD>(d.dayOfWeek() % 7);
  st.wDay = static_cast<WORD>(d.day());
  st.wHour = static_cast<WORD>(t.hour());
  st.wMinute = static_cast<WORD>(t.minute());
  st.wSecond = static_cast<WORD>(t.second());
  st.wMilliseconds = static_cast<WORD>(t.msec());
  return st;
}

// wDayOfWeek is not read; the date alone decides it.
QDateTime FromSystemTime(const SYSTEMTIME& time, Qt::TimeSpec timeSpec) {
  const QDate d(time.wYear, time.wMonth, time.wDay);
  if (!InDateRange(d)) return QDateTime();
  const QTime t(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
  if (!t.isValid() || time.wHour > 23) return QDateTime();
  return QDateTime(d, t, timeSpec);
}

}  // namespace time
}  // namespace platform
