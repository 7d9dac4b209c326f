#include "substitutes/lists/ListDataSource.h"

#include "substitutes/lists/InMemoryListDataSource.h"

namespace {

long g_reportInterval = 3600;

// The text of a page of each period length: ReportPages writes it, ReportSpan reads the start back.
const char* PageFormat(const QString& period) {
  if (period == "H") return "yyyy-MM-dd HH:mm";
  if (period == "M") return "yyyy-MM";
  if (period == "Y") return "yyyy";
  return "yyyy-MM-dd";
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

std::vector<QString> IListDataSource::ReportPages(const QString& period, const QDateTime& now) const {
  std::vector<QString> pages;
  const auto add = [&](int count, auto step, const char* format) {
    for (int i = count - 1; i >= 0; --i) pages.push_back(step(i).toString(format));
  };
  const QDate today = now.date();
  const char* format = PageFormat(period);
  if (period == "H") {
    const QDateTime hour(today, QTime(now.time().hour(), 0));
    add(6, [&](int i) { return hour.addSecs(-3600LL * i); }, format);
  } else if (period == "W") {
    add(4, [&](int i) { return QDateTime(today.addDays(-7LL * i - (today.dayOfWeek() - 1)), QTime()); }, format);
  } else if (period == "M") {
    add(6, [&](int i) { return QDateTime(QDate(today.year(), today.month(), 1).addMonths(-i), QTime()); }, format);
  } else if (period == "Y") {
    add(3, [&](int i) { return QDateTime(QDate(today.year() - i, 1, 1), QTime()); }, format);
  } else {
    add(7, [&](int i) { return QDateTime(today.addDays(-i), QTime()); }, format);
  }
  return pages;
}

std::pair<QDateTime, QDateTime> IListDataSource::ReportSpan(const QString& report, const QString& page) const {
  const QString period = ReportPeriod(report);
  const QDateTime from = QDateTime::fromString(page, PageFormat(period));
  if (!from.isValid()) return {};
  if (report == "HOUR") return {from, from.addSecs(ReportIntervalSeconds())};
  if (period == "H") return {from, from.addSecs(3600)};
  if (period == "W") return {from, from.addDays(7)};
  if (period == "M") return {from, from.addMonths(1)};
  if (period == "Y") return {from, from.addYears(1)};
  return {from, from.addDays(1)};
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
