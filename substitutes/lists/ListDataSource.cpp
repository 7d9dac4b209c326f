#include "substitutes/lists/ListDataSource.h"

#include "substitutes/lists/InMemoryListDataSource.h"

#include <QTimeZone>

#include <algorithm>

namespace {

long g_reportInterval = 3600;
std::function<QDateTime()> g_clock;

// The hourly quick report's pages cover the last day, in at least this many and at most this many pages.
constexpr qint64 kDaySeconds = 86400;
constexpr qint64 kLeastHourReportPages = 7;
constexpr qint64 kMostHourReportPages = 96;

// A page from `from` up to `to`, named by its start in `format`.
ReportPage Page(const QDateTime& from, const QDateTime& to, const char* format) {
  return {from.toString(format), from, to};
}

// Wall-clock seconds of `time` counted from 1970-01-01 00:00 of its own time zone, and back in the zone of
// `zoneOf`: whole days stay whole whatever the zone's offset (or a change of it) is.
QDate WallDayZero() { return QDate(1970, 1, 1); }

qint64 FloorDiv(qint64 value, qint64 divisor) { return value / divisor - (value % divisor < 0 ? 1 : 0); }

qint64 WallSeconds(const QDateTime& time) {
  return WallDayZero().daysTo(time.date()) * kDaySeconds + time.time().msecsSinceStartOfDay() / 1000;
}

QDateTime FromWallSeconds(qint64 seconds, const QDateTime& zoneOf) {
  const qint64 days = FloorDiv(seconds, kDaySeconds);
  const QDate date = WallDayZero().addDays(days);
  const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>((seconds - days * kDaySeconds) * 1000));
  if (zoneOf.timeSpec() == Qt::TimeZone) return QDateTime(date, time, zoneOf.timeZone());
  return QDateTime(date, time, zoneOf.timeSpec(), zoneOf.timeSpec() == Qt::OffsetFromUTC ? zoneOf.offsetFromUtc() : 0);
}

// The first time from `seconds` on (wall-clock, as above) that the clock of `zoneOf` shows: the change to
// summer time skips an hour or so.
QDateTime FirstShownFrom(qint64 seconds, const QDateTime& zoneOf) {
  QDateTime time = FromWallSeconds(seconds, zoneOf);
  for (int minute = 1; !time.isValid() && minute <= 24 * 60; ++minute)
    time = FromWallSeconds(seconds + minute * 60, zoneOf);
  return time;
}

std::shared_ptr<IListDataSource>& Current() {
  static std::shared_ptr<IListDataSource> source = std::make_shared<CInMemoryListDataSource>();
  return source;
}

}  // namespace

std::vector<QString> IListDataSource::ScopedPreconfigurations(ListKind kind, const QString& scope) const {
  return scope == "APPLICATION" ? Preconfigurations(kind) : std::vector<QString>();
}

std::shared_ptr<IListDataSource> GetListDataSource() { return Current(); }

void SetListDataSource(std::shared_ptr<IListDataSource> source) {
  Current() = source ? std::move(source) : std::make_shared<CInMemoryListDataSource>();
}

std::vector<ReportGroup> IListDataSource::ReportGroups() const {
  ReportGroup group{"Reports", {}, {}};
  for (const QString& name : Preconfigurations(ListKind::Reports)) group.application.push_back({name, name, "D"});
  if (group.application.empty()) return {};
  return {group};
}

QString IListDataSource::ReportPeriod(const QString& report) const {
  if (report == "HOUR") return "H";
  if (report.startsWith("DAY_")) return "D";
  if (report == "WEEK") return "W";
  if (report == "MONTH") return "M";
  if (report == "YEAR") return "Y";
  for (const ReportGroup& group : ReportGroups()) {
    for (const auto* entries : {&group.application, &group.user}) {
      for (const ReportEntry& entry : *entries) {
        if (entry.name == report) return entry.period;
      }
    }
  }
  return "D";
}

std::vector<ReportPage> IListDataSource::ReportPages(const QString& report, const QDateTime& now) const {
  std::vector<ReportPage> pages;
  // Pages `count` to 1 back from the newest: page(i) is the one i - 1 periods before it.
  const auto add = [&](int count, auto page) {
    for (int i = count - 1; i >= 0; --i) pages.push_back(page(i));
  };
  if (report == "HOUR") {
    // The interval in whole minutes, as the time-interval tool offers it. The pages lie on its own boundaries,
    // not on the minute of `now`: a page's name then stays while the operator looks at it.
    const qint64 length = std::max<qint64>(1, ReportIntervalSeconds() / 60) * 60;
    const qint64 start = FloorDiv(WallSeconds(now), length) * length;
    const qint64 count = std::clamp((kDaySeconds + length - 1) / length, kLeastHourReportPages, kMostHourReportPages);
    for (qint64 i = count - 1; i >= 0; --i) {
      const qint64 wall = start - length * i;
      // A start the clock skips (the change to summer time) starts no page: the page before runs on. The
      // newest page still starts, where the clock went on.
      const QDateTime from = i > 0 ? FromWallSeconds(wall, now) : FirstShownFrom(wall, now);
      if (!from.isValid()) continue;
      if (!pages.empty()) pages.back().to = from;
      pages.push_back(Page(from, FirstShownFrom(wall + length, now), "yyyy-MM-dd HH:mm"));
    }
    return pages;
  }
  const QString period = ReportPeriod(report);
  const QDate today = now.date();
  if (period == "H") {
    const QDateTime hour(today, QTime(now.time().hour(), 0));
    add(6, [&](int i) {
      const QDateTime from = hour.addSecs(-3600LL * i);
      return Page(from, from.addSecs(3600), "yyyy-MM-dd HH:mm");
    });
  } else if (period == "W") {
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    add(4, [&](int i) {
      return Page(monday.addDays(-7LL * i).startOfDay(), monday.addDays(7 - 7LL * i).startOfDay(), "yyyy-MM-dd");
    });
  } else if (period == "M") {
    const QDate month(today.year(), today.month(), 1);
    add(6, [&](int i) {
      return Page(month.addMonths(-i).startOfDay(), month.addMonths(1 - i).startOfDay(), "yyyy-MM");
    });
  } else if (period == "Y") {
    add(3, [&](int i) {
      return Page(QDate(today.year() - i, 1, 1).startOfDay(), QDate(today.year() - i + 1, 1, 1).startOfDay(), "yyyy");
    });
  } else {
    add(7, [&](int i) { return Page(today.addDays(-i).startOfDay(), today.addDays(1 - i).startOfDay(), "yyyy-MM-dd"); });
  }
  return pages;
}

std::vector<std::pair<double, double>> IListDataSource::ReportSamples(const QString& report, const QDateTime& from,
                                                                      const QDateTime& to) const {
  std::vector<std::pair<double, double>> samples;
  const double first = static_cast<double>(from.toSecsSinceEpoch());
  const double last = static_cast<double>(to.toSecsSinceEpoch());
  for (const auto& sample : Samples(ListKind::Reports, report)) {
    if (sample.first >= first && sample.first < last) samples.push_back(sample);
  }
  return samples;
}

QDateTime ListClockNow() { return g_clock ? g_clock() : QDateTime::currentDateTime(); }
void SetListClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }

long ReportIntervalSeconds() { return g_reportInterval; }
void SetReportIntervalSeconds(long seconds) { g_reportInterval = seconds; }
