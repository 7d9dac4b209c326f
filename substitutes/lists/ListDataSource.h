#pragma once
// IListDataSource: where the list, trend and report controls take their content from — the base system's
// alarms, events, blockings, user activity log, trend samples and measurement reports. The base system
// plugs its own source in with SetListDataSource; until then an in-memory source (empty unless a test or
// the demo fills it) answers. Get/Set are for the UI thread.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class ListKind { Alarms, Events, Blockings, UserActivity, Trends, Reports };

// One report of the report preconfigurations: its name, the caption it is offered with and its period
// length ("H", "D", "W", "M" or "Y").
struct ReportEntry {
  QString name;
  QString caption;
  QString period;
};
// A page of a report: the text it is offered under and the time it covers, from `from` up to but not
// including `to` (both invalid for a page that names no time: it shows the report's samples of Samples()).
struct ReportPage {
  QString text;
  QDateTime from;
  QDateTime to;
};
// A group of reports: the application's reports and the user's.
struct ReportGroup {
  QString name;
  std::vector<ReportEntry> application;
  std::vector<ReportEntry> user;
};

class IListDataSource {
 public:
  virtual ~IListDataSource() = default;
  // Column headings of a table.
  virtual std::vector<QString> Columns(ListKind kind) const = 0;
  // The rows of a table under a preconfiguration (empty name: the default one), newest last.
  virtual std::vector<std::vector<QString>> Rows(ListKind kind, const QString& preconfiguration) const = 0;
  // Samples (x = time in seconds since the epoch, y = value) of the curve of a trend or report
  // preconfiguration, oldest first; a report's over its latest period.
  virtual std::vector<std::pair<double, double>> Samples(ListKind kind, const QString& preconfiguration) const = 0;
  // Names of the preconfigurations the user can open.
  virtual std::vector<QString> Preconfigurations(ListKind kind) const = 0;
  // The user acknowledges the alarm of a row (as Rows gives them; -1: every row) in the base system; the
  // alarm then waits for no acknowledgement anywhere. False when the base system could not store it: then
  // nothing is acknowledged. A source without alarms of its own does nothing.
  virtual bool Acknowledge(ListKind, const QString& /*preconfiguration*/, int /*row*/) { return true; }
  // The names of one scope ("APPLICATION", or "USER": the logged-in user's own) for the logged-in user; this
  // default offers Preconfigurations() as the application's and none of a user's.
  virtual std::vector<QString> ScopedPreconfigurations(ListKind kind, const QString& scope) const;

  // Measurement reports. The groups default to one group "Reports" holding the report preconfigurations as
  // daily reports; the period of a quick report follows its name ("HOUR", "DAY_..", "WEEK", "MONTH",
  // "YEAR"), of any other report its group entry's (else "D").
  virtual std::vector<ReportGroup> ReportGroups() const;
  virtual QString ReportPeriod(const QString& report) const;
  // The pages of a report up to `now`, oldest first, the newest holding `now`, in the time zone `now` is
  // given in. They follow each other without a gap or an overlap, each named by its start as the clock shows
  // it, and lie on their length's own boundaries, so a page keeps its name from one call to the next. The
  // hourly quick report ("HOUR"): pages as long as the report interval (in whole minutes), starting wherever
  // the clock shows a whole multiple of it counted from the midnight of 1970-01-01 (so with a length that
  // divides a day: a quarter hour starts at :00, :15, :30 or :45, an hour on the hour, a day at midnight), as
  // many as cover the last day, at least 7 and at most 96. The hour the clock repeats in autumn has its pages
  // twice, each named with its offset from UTC ("2026-10-25 02:15 +02:00", then "... +01:00"); where the
  // clock skips its multiples in spring, the page begins where it goes on. Any other report: the last periods
  // of its length (ReportPeriod): 6 hours (as the hourly report's), 7 days, 4 weeks from a Monday, 6 months or
  // 3 years.
  virtual std::vector<ReportPage> ReportPages(const QString& report, const QDateTime& now) const;
  // The samples of a report from `from` up to but not including `to` (a sample on the boundary of two pages
  // belongs to the later one); this default: those of Samples() in that span.
  virtual std::vector<std::pair<double, double>> ReportSamples(const QString& report, const QDateTime& from,
                                                               const QDateTime& to) const;
  // Changes whenever Samples or ReportSamples may answer otherwise than before (new data, a sample come
  // due): a chart keeps the samples it made while this stays. This default: never (a source whose samples
  // change says so).
  virtual quint64 SamplesStamp() const { return 0; }
};

// The base system's report interval in seconds, which the list communication object keeps: the length of
// the hourly quick report's pages. 3600 until it is set.
long ReportIntervalSeconds();
void SetReportIntervalSeconds(long seconds);

// What the report pages and samples take as now: the wall clock, or the clock a test set (null: the wall
// clock again). UI thread only.
QDateTime ListClockNow();
void SetListClock(std::function<QDateTime()> clock);

// The source the controls read; never null.
std::shared_ptr<IListDataSource> GetListDataSource();
// Replaces the source; null puts the in-memory default back.
void SetListDataSource(std::shared_ptr<IListDataSource> source);
