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

qint64 FloorDiv(qint64 value, qint64 divisor) { return value / divisor - (value % divisor < 0 ? 1 : 0); }

// The clock of a time zone (the one `zoneOf` is given in) at the instants of the epoch, in whole seconds. What it
// shows is the instant plus the zone's offset then: it goes back in autumn and shows an hour twice, and skips an
// hour in spring.
class ZoneClock {
 public:
  explicit ZoneClock(const QDateTime& zoneOf) : m_zoneOf(zoneOf) {}

  QDateTime At(qint64 t) const {
    if (m_zoneOf.timeSpec() == Qt::TimeZone) return QDateTime::fromSecsSinceEpoch(t, m_zoneOf.timeZone());
    return QDateTime::fromSecsSinceEpoch(t, m_zoneOf.timeSpec(), m_zoneOf.offsetFromUtc());
  }
  qint64 Offset(qint64 t) const { return At(t).offsetFromUtc(); }

  // Pages of `length` seconds begin wherever the clock shows a whole multiple of the length, counted from
  // 1970-01-01 00:00 by the clock (in autumn twice), or jumps over one (in spring, where it goes on).
  // The last such instant at or before `t`.
  qint64 PageStartAtOrBefore(qint64 t, qint64 length) const {
    for (int changes = 0; changes < kMostChanges; ++changes) {
      const qint64 offset = Offset(t);
      const qint64 start = FloorDiv(t + offset, length) * length - offset;
      if (Offset(start) == offset) return start;
      // The offset changed after `start`: the clock's change is a page's start, else one lies before it.
      const qint64 change = FirstOfOffset(start, t);
      if (StartsAPage(change, length)) return change;
      t = change - 1;
    }
    return t;
  }
  // The first such instant after `t`.
  qint64 PageStartAfter(qint64 t, qint64 length) const {
    for (int changes = 0; changes < kMostChanges; ++changes) {
      const qint64 offset = Offset(t);
      const qint64 next = (FloorDiv(t + offset, length) + 1) * length - offset;
      if (Offset(next) == offset) return next;
      const qint64 change = FirstOfOffset(t, next);
      if (StartsAPage(change, length)) return change;
      t = change;
    }
    return t + length;
  }
  // Whether the clock shows its time at `t` at another instant too (the hour it repeats).
  bool ShownTwice(qint64 t) const {
    const qint64 offset = Offset(t);
    for (const qint64 other : {Offset(t - kDaySeconds), Offset(t + kDaySeconds)}) {
      if (other != offset && Offset(t + offset - other) == other) return true;
    }
    return false;
  }

 private:
  // Offset changes a page may span: far more than a day holds anywhere.
  static constexpr int kMostChanges = 8;

  // The first instant in (`before`, `at`] with the offset of `at`, where the offset of `before` differs.
  qint64 FirstOfOffset(qint64 before, qint64 at) const {
    const qint64 offset = Offset(at);
    while (at - before > 1) {
      const qint64 middle = before + (at - before) / 2;
      (Offset(middle) == offset ? at : before) = middle;
    }
    return at;
  }
  // Whether the clock's change at `t` shows, or jumps over, a whole multiple of `length`.
  bool StartsAPage(qint64 t, qint64 length) const {
    const qint64 shown = t + Offset(t);
    const qint64 without = t + Offset(t - 1);  // what the clock would show had it not changed
    const qint64 multiple = FloorDiv(shown, length) * length;
    return shown > without ? multiple >= without : multiple == shown;
  }

  QDateTime m_zoneOf;
};

// The offset from UTC as "+02:00".
QString OffsetText(qint64 seconds) {
  const qint64 minutes = (seconds < 0 ? -seconds : seconds) / 60;
  return QString("%1%2:%3")
      .arg(seconds < 0 ? '-' : '+')
      .arg(minutes / 60, 2, 10, QChar('0'))
      .arg(minutes % 60, 2, 10, QChar('0'));
}

// The `count` pages of `length` seconds up to the one that holds `now`, oldest first, named by their starts as the
// clock shows them, with the offset from UTC where the clock shows a start twice.
std::vector<ReportPage> PagesOfLength(const QDateTime& now, qint64 length, qint64 count) {
  const ZoneClock clock(now);
  const qint64 t = now.toSecsSinceEpoch();
  // Most of the time the offset stays the same for days around the pages (no zone changes it twice within a
  // few days): their starts are then whole lengths apart, and none is shown twice.
  const qint64 offset = clock.Offset(t);
  const bool steady =
      clock.Offset(t - count * length - kDaySeconds) == offset && clock.Offset(t + kDaySeconds) == offset;
  qint64 from = clock.PageStartAtOrBefore(t, length);
  QDateTime to = clock.At(clock.PageStartAfter(t, length));
  std::vector<ReportPage> pages;
  for (qint64 i = 0; i < count; ++i) {
    const QDateTime start = clock.At(from);
    ReportPage page = Page(start, to, "yyyy-MM-dd HH:mm");
    if (!steady && clock.ShownTwice(from)) page.text += " " + OffsetText(start.offsetFromUtc());
    pages.push_back(page);
    to = start;
    from = steady ? from - length : clock.PageStartAtOrBefore(from - 1, length);
  }
  std::reverse(pages.begin(), pages.end());
  return pages;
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
    const qint64 count = std::clamp((kDaySeconds + length - 1) / length, kLeastHourReportPages, kMostHourReportPages);
    return PagesOfLength(now, length, count);
  }
  const QString period = ReportPeriod(report);
  const QDate today = now.date();
  if (period == "H") {
    constexpr qint64 kHour = 3600;
    return PagesOfLength(now, kHour, 6);
  }
  if (period == "W") {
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
