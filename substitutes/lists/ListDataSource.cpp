#include "substitutes/lists/ListDataSource.h"

#include "substitutes/lists/InMemoryListDataSource.h"

namespace {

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
  if (period == "H") {
    const QDateTime hour(today, QTime(now.time().hour(), 0));
    add(6, [&](int i) { return hour.addSecs(-3600LL * i); }, "yyyy-MM-dd HH:mm");
  } else if (period == "W") {
    add(4, [&](int i) { return QDateTime(today.addDays(-7LL * i - (today.dayOfWeek() - 1)), QTime()); }, "yyyy-MM-dd");
  } else if (period == "M") {
    add(6, [&](int i) { return QDateTime(QDate(today.year(), today.month(), 1).addMonths(-i), QTime()); }, "yyyy-MM");
  } else if (period == "Y") {
    add(3, [&](int i) { return QDateTime(QDate(today.year() - i, 1, 1), QTime()); }, "yyyy");
  } else {
    add(7, [&](int i) { return QDateTime(today.addDays(-i), QTime()); }, "yyyy-MM-dd");
  }
  return pages;
}
