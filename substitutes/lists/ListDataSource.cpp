#include "substitutes/lists/ListDataSource.h"

#include "substitutes/lists/InMemoryListDataSource.h"

#include <algorithm>

namespace {

long g_reportInterval = 3600;

// The hourly quick report's pages cover the last day, in at least this many and at most this many pages.
constexpr qint64 kDaySeconds = 86400;
constexpr qint64 kLeastHourReportPages = 7;
constexpr qint64 kMostHourReportPages = 96;

// A page from `from` up to `to`, named by its start in `format`.
ReportPage Page(const QDateTime& from, const QDateTime& to, const char* format) {
  return {from.toString(format), from, to};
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
    // The interval in whole minutes, as the time-interval tool offers it; the newest page ends on the minute
    // that closes `now`.
    const qint64 length = std::max<qint64>(1, ReportIntervalSeconds() / 60) * 60;
    const qint64 ms = now.toMSecsSinceEpoch();
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(ms + (60000 - ms % 60000) % 60000);
    const qint64 count = std::clamp((kDaySeconds + length - 1) / length, kLeastHourReportPages, kMostHourReportPages);
    add(static_cast<int>(count), [&](int i) {
      const QDateTime to = end.addSecs(-length * i);
      return Page(to.addSecs(-length), to, "yyyy-MM-dd HH:mm");
    });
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
    if (sample.first >= first && sample.first <= last) samples.push_back(sample);
  }
  return samples;
}

long ReportIntervalSeconds() { return g_reportInterval; }
void SetReportIntervalSeconds(long seconds) { g_reportInterval = seconds; }
