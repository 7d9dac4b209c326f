#pragma once
// Clock helpers: the millisecond tick count, the current time as SYSTEMTIME (UTC or local), the OLE
// automation date (DATE) and strftime-style formatting with the other platform's rules.
//
// All functions are thread-safe and keep no state.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <QDateTime>

// Days since 1899-12-30 00:00; the fraction is the time of day. Before that day the whole part counts
// backwards but the fraction still runs forwards: -1.25 is 1899-12-29 06:00. Valid from year 100 to 9999.
typedef double DATE;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;      // 1-12
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Milliseconds of a monotonic clock. The 32-bit count wraps after 49.7 days: compare two counts only by
// their unsigned difference. Defined by the window system (platform/ui), whose timers and last-input time
// read the same clock, also while a test runs it virtually.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

void GetSystemTime(SYSTEMTIME* time);  // UTC
void GetLocalTime(SYSTEMTIME* time);

// SYSTEMTIME to DATE: milliseconds and the day of week are ignored. FALSE for a null pointer, a field out
// of range (including an impossible day of the month) or a year outside 100-9999.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date);
// DATE to SYSTEMTIME, rounded to the nearest second (wMilliseconds is 0) with the day of week filled in.
// FALSE for a null pointer or a date outside the valid range (also NaN).
BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* time);

namespace platform {
namespace time {

// The wall-clock date and time of `time` (in its own time timeSpec) as DATE, to the millisecond.
// False, with `date` untouched, for an invalid time or one outside the DATE range.
bool ToOleDate(const QDateTime& time, DATE* date);
// As above; -1 for an invalid time, the value the program writes when the time cannot be read.
DATE ToOleDate(const QDateTime& time);
// DATE to a date-time of the given timeSpec, rounded to the millisecond; invalid outside the DATE range.
QDateTime FromOleDate(DATE date, Qt::TimeSpec timeSpec = Qt::LocalTime);

SYSTEMTIME ToSystemTime(const QDateTime& time);
// Invalid for fields out of range; milliseconds are kept.
QDateTime FromSystemTime(const SYSTEMTIME& time, Qt::TimeSpec timeSpec = Qt::LocalTime);

// True when every '%' of the format starts one of the conversions a A b B c d H I j m M p S U w W x X y Y
// z Z %, optionally with the '#' flag between; a lone '%' at the end is invalid. The other platform's C
// run time refuses anything else, so a format accepted here works there too.
bool IsValidStrftimeFormat(const CString& format);
// strftime with the "C" locale's names (the '#' flag drops leading zeros, or gives the long form of
// %c and %x); empty for an invalid format or an invalid time.
CString FormatTime(const CString& format, const QDateTime& time);

}  // namespace time
}  // namespace platform
