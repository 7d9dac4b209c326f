/*
 * Checks the tick and clock calls, the conversions between QDateTime, OLE dates and SYSTEMTIME,
 * and the percent-style time formatting against fixed values. Tables of cases run in loops that
 * stream the input into the failure message, so a failing row can be told from its neighbours. Two
 * helpers build the table values, in UTC or as plain fields, which keeps the expected numbers
 * independent of the machine's time zone. The tests share no state and can run in any order; those
 * on the running clock allow slack.
 */
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

QDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Fields are stored unchecked, so impossible ones such as month 13 can be built. wDayOfWeek stays
// 0 whatever the date, so a built value can't serve as the expected weekday.
SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
  SYSTEMTIME t{};
  t.wYear = y;
  t.wMonth = mo;
  t.wDay = d;
  t.wHour = h;
  t.wMinute = mi;
  t.wSecond = s;
  t.wMilliseconds = ms;
  return t;
}

}  // namespace

TEST(ClockTest, TickCountIsMonotonicAndTheLow32BitsOfTheLongCount) {
  const ULONGLONG start64 = GetTickCount64();
  const DWORD start32 = GetTickCount();
  // The 64-bit count has to be read first. The subtraction wraps modulo 2^32, so a low half of
  // 0xFFFFFFFF followed by a 32-bit read of 4 still gives 5; read the other way round, one tick in
  // between would give 4294967295.
  EXPECT_LT(static_cast<DWORD>(start32 - static_cast<DWORD>(start64)), 1000u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GE(GetTickCount64() - start64, 30u);
  EXPECT_GE(static_cast<DWORD>(GetTickCount() - start32), 30u);
}

TEST(ClockTest, CurrentTimeInUtcAndLocal) {
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  const QDateTime utcTime = platform::time::FromSystemTime(utc, Qt::UTC);
  const QDateTime localTime = platform::time::FromSystemTime(local, Qt::LocalTime);
  ASSERT_TRUE(utcTime.isValid());
  ASSERT_TRUE(localTime.isValid());
  EXPECT_LT(std::llabs(utcTime.msecsTo(QDateTime::currentDateTimeUtc())), 5000);
  EXPECT_LT(std::llabs(localTime.msecsTo(QDateTime::currentDateTime())), 5000);
  // Qt numbers Monday 1 to Sunday 7, SYSTEMTIME Sunday 0 to Saturday 6; modulo 7 changes Sunday
  // alone.
  EXPECT_EQ(utc.wDayOfWeek, utcTime.date().dayOfWeek() % 7);
  GetSystemTime(nullptr);  // tolerated
}

TEST(OleDateTest, ConvertsBothWays) {
  struct Case {
    QDateTime time;
    DATE date;
  };
  // The whole part counts days from 1899-12-30 and the size of the fraction is the time of day. So
  // -2.75 is day -2, the 28th, at 0.75 of a day, 18:00, and not 2.75 days before the start.
  const Case cases[] = {
      {Utc(1899, 12, 30), 0.0},
      {Utc(1899, 12, 30, 6), 0.25},
      {Utc(1899, 12, 31), 1.0},
      {Utc(1900, 1, 1), 2.0},
      {Utc(1899, 12, 29, 6), -1.25},  // whole days backwards, the time of day forwards
      {Utc(1899, 12, 28, 18), -2.75},
      {Utc(2021, 1, 1, 12), 44197.5},
      {Utc(2021, 1, 1, 18, 0, 0, 0), 44197.75},
      {Utc(100, 1, 1), -657434.0},
      {Utc(9999, 12, 31), 2958465.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(platform::time::ToOleDate(c.time), c.date) << c.time.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(platform::time::FromOleDate(c.date, Qt::UTC), c.time) << c.date;
  }
  // Between -1 and 0 the day is 1899-12-30 itself.
  EXPECT_EQ(platform::time::FromOleDate(-0.25, Qt::UTC), Utc(1899, 12, 30, 6));
  // Milliseconds survive the QDateTime conversion.
  const QDateTime precise = Utc(2024, 2, 29, 23, 59, 59, 123);
  // Near 45352 neighbouring doubles lie less than a thousandth of a millisecond apart, so the 123
  // ms can be recovered, but just by rounding: cutting the fraction off could give 122.
  EXPECT_EQ(platform::time::FromOleDate(platform::time::ToOleDate(precise), Qt::UTC), precise);
}

TEST(OleDateTest, UsesTheWallClockOfTheGivenSpec) {
  const QDateTime local(QDate(2021, 1, 1), QTime(12, 0), Qt::LocalTime);
  // Noon has to give .5 in every time zone; a detour through UTC would shift the number by the
  // local offset.
  EXPECT_DOUBLE_EQ(platform::time::ToOleDate(local), 44197.5);
  EXPECT_EQ(platform::time::FromOleDate(44197.5).time(), QTime(12, 0));
  EXPECT_EQ(platform::time::FromOleDate(44197.5).timeSpec(), Qt::LocalTime);
}

TEST(OleDateTest, OutOfRangeAndInvalidValues) {
  // The first two values lie one day outside the accepted range, -657434 to 2958465.
  const DATE bad[] = {-657435.0, 2958466.0, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()};
  for (DATE d : bad) {
    EXPECT_FALSE(platform::time::FromOleDate(d).isValid()) << d;
    SYSTEMTIME st{};
    EXPECT_FALSE(VariantTimeToSystemTime(d, &st)) << d;
  }
  DATE out = 123.0;
  EXPECT_FALSE(platform::time::ToOleDate(QDateTime(), &out));
  EXPECT_EQ(out, 123.0);
  // The form that returns the date answers failure with -1.0, which is also midnight of
  // 1899-12-29. A caller that must tell the two apart needs the form with the out pointer, which
  // leaves its target alone on failure.
  EXPECT_EQ(platform::time::ToOleDate(QDateTime()), -1.0);
  EXPECT_EQ(platform::time::ToOleDate(Utc(99, 12, 31)), -1.0);
  EXPECT_FALSE(VariantTimeToSystemTime(1.0, nullptr));
}

TEST(OleDateTest, VariantTimeToSystemTimeRoundsToTheSecond) {
  struct Case {
    DATE date;
    SYSTEMTIME expected;
  };
  const double second = 1.0 / 86400.0;
  // 0.4 of a second rounds down and 0.6 up. 86399.6 seconds after midnight round to 86400, which
  // has to carry into the next date instead of showing as hour 24.
  const Case cases[] = {
      {44197.5, St(2021, 1, 1, 12)},
      {44197.5 + 0.4 * second, St(2021, 1, 1, 12)},
      {44197.5 + 0.6 * second, St(2021, 1, 1, 12, 0, 1)},
      {44197.0 + 86399.6 * second, St(2021, 1, 2)},  // rounds into the next day
      {-1.25, St(1899, 12, 29, 6)},
  };
  for (const Case& c : cases) {
    SYSTEMTIME st{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st)) << c.date;
    EXPECT_EQ(st.wYear, c.expected.wYear) << c.date;
    EXPECT_EQ(st.wMonth, c.expected.wMonth) << c.date;
    EXPECT_EQ(st.wDay, c.expected.wDay) << c.date;
    EXPECT_EQ(st.wHour, c.expected.wHour) << c.date;
    EXPECT_EQ(st.wMinute, c.expected.wMinute) << c.date;
    EXPECT_EQ(st.wSecond, c.expected.wSecond) << c.date;
    EXPECT_EQ(st.wMilliseconds, 0) << c.date;
  }
  SYSTEMTIME friday{};
  ASSERT_TRUE(VariantTimeToSystemTime(44197.5, &friday));
  EXPECT_EQ(friday.wDayOfWeek, 5);
}

TEST(OleDateTest, SystemTimeToVariantTimeIgnoresMillisecondsAndRefusesBadFields) {
  DATE d = 0;
  SYSTEMTIME noon = St(2021, 1, 1, 12, 0, 0, 999);
  noon.wDayOfWeek = 3;  // ignored
  ASSERT_TRUE(SystemTimeToVariantTime(&noon, &d));
  EXPECT_DOUBLE_EQ(d, 44197.5);

  // The round trip drops the milliseconds and keeps the rest.
  SYSTEMTIME back{};
  ASSERT_TRUE(VariantTimeToSystemTime(d, &back));
  EXPECT_EQ(back.wHour, 12);
  EXPECT_EQ(back.wMilliseconds, 0);

  // Each row breaks one field: month, day, hour, minute, second or year. February 30 shows that
  // the day is checked against its month, and the years 99 and 10000 lie just outside 100 to 9999.
  const SYSTEMTIME bad[] = {St(2021, 13, 1), St(2021, 0, 1), St(2021, 2, 30), St(2021, 1, 0),
                            St(2021, 1, 1, 24),  St(2021, 1, 1, 0, 60), St(2021, 1, 1, 0, 0, 60),
                            St(99, 1, 1),        St(10000, 1, 1)};
  for (const SYSTEMTIME& st : bad) {
    d = 7.0;
    EXPECT_FALSE(SystemTimeToVariantTime(&st, &d)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(d, 7.0);
  }
  EXPECT_FALSE(SystemTimeToVariantTime(nullptr, &d));
  EXPECT_FALSE(SystemTimeToVariantTime(&noon, nullptr));
}

TEST(StrftimeTest, ValidityFollowsTheOtherPlatformsConversions) {
  struct Case {
    const char16_t* format;
    bool valid;
  };
  // One # may stand between the percent sign and a known letter, and a percent sign has to be
  // followed by something. In "%%%" the first two make a literal percent and the third is left
  // alone, so the whole format is refused.
  const Case cases[] = {
      {u"", true},
      {u"plain text", true},
      {u"%Y-%m-%d %H:%M:%S", true},
      {u"%a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%", true},
      {u"%#d.%#m.%#Y", true},
      {u"%#c %#x %#%", true},
      {u"100%% sure", true},
      {u"%", false},
      {u"abc%", false},
      {u"%#", false},
      {u"%%%", false},
      {u"%Q", false},
      {u"%#Q", false},
      {u"%e", false},
      {u"%F %T", false},
      {u"%Ec", false},
      {u"%##d", false},
      {u"%s", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::time::IsValidStrftimeFormat(c.format), c.valid) << CString(c.format).ToUtf8();
}

TEST(StrftimeTest, FormatsWithCLocaleNames) {
  const QDateTime christmas = Utc(1993, 12, 25, 12);  // a Saturday
  const QDateTime earlySunday = Utc(2021, 1, 3, 0, 30, 5);
  const QDateTime lateMonday = Utc(2021, 1, 4, 23, 5, 9);
  struct Case {
    const char16_t* format;
    QDateTime time;
    const char16_t* expected;
  };
  // %U counts weeks from the first Sunday and %W from the first Monday. January 3, 2021 is that
  // Sunday, so it gives 01 and 00; a day later both give 01. The # drops leading zeros, turning
  // 00:30:05 into 0:30:5, and an invalid format yields an empty text.
  const Case cases[] = {
      {u"%Y-%m-%d %H:%M:%S", christmas, u"1993-12-25 12:00:00"},
      {u"%Y%m%d_%H%M%S", earlySunday, u"20210103_003005"},
      {u"%a %A %b %B", christmas, u"Sat Saturday Dec December"},
      {u"%c", christmas, u"12/25/93 12:00:00"},
      {u"%x|%X", lateMonday, u"01/04/21|23:05:09"},
      {u"%#x", earlySunday, u"Sunday, January 03, 2021"},
      {u"%#c", christmas, u"Saturday, December 25, 1993 12:00:00"},
      {u"%j %U %W %w", christmas, u"359 51 51 6"},
      {u"%j %U %W %w", earlySunday, u"003 01 00 0"},
      {u"%j %U %W %w", lateMonday, u"004 01 01 1"},
      {u"%I %p", christmas, u"12 PM"},
      {u"%I %p", earlySunday, u"12 AM"},
      {u"%I %p", lateMonday, u"11 PM"},
      {u"%#d.%#m.%y %#H:%#M:%#S %#j", earlySunday, u"3.1.21 0:30:5 3"},
      {u"%y", Utc(2005, 6, 1), u"05"},
      {u"%z %Z", christmas, u"+0000 UTC"},
      {u"100%%", christmas, u"100%"},
      {u"%Q", christmas, u""},
      {u"%", christmas, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::time::FormatTime(c.format, c.time), CString(c.expected)) << CString(c.format).ToUtf8();
  EXPECT_EQ(platform::time::FormatTime(u"%Y", QDateTime()), u"");
}

TEST(StrftimeTest, OffsetOfAZonedTime) {
  // The offset is 9000 seconds: 2 whole hours and 1800 seconds left, printed as +0230. %H shows
  // the zone's own hour, 08, not the UTC hour 05.
  const QDateTime plusTwo(QDate(2021, 6, 1), QTime(8, 0), Qt::OffsetFromUTC, 2 * 3600 + 30 * 60);
  EXPECT_EQ(platform::time::FormatTime(u"%H %z", plusTwo), u"08 +0230");
  const QDateTime minusFive(QDate(2021, 6, 1), QTime(8, 0), Qt::OffsetFromUTC, -5 * 3600);
  EXPECT_EQ(platform::time::FormatTime(u"%z", minusFive), u"-0500");
}
