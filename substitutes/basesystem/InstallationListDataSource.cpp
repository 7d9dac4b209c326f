/*
 * Answers what list, trend and report views ask for out of an installation folder, and passes some
 * questions on to an optional second data source. Current keeps a copy of the installation and
 * replaces it when the signature of its files changes; the rows, measured values and trend samples
 * start from that copy, so a pointer into it holds only until a later call reloads it. Rows and
 * Acknowledge both count rows through Shown, so an index means the same alarm in both. The helpers
 * Shown, MeasuredValues and SignalSamples do not check for a session and leave that to their
 * callers.
 */
#include "substitutes/basesystem/InstallationListDataSource.h"

#include "platform/trace/Trace.h"
#include "substitutes/basesystem/AlarmAcknowledgements.h"
#include "substitutes/basesystem/BaseSystemSession.h"
#include "substitutes/basesystem/SignalSource.h"

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>

#include <algorithm>

namespace {

// The result is the kind under which preconfigurations are looked up, so it has to match the word
// stored in the installation exactly.
QString KindText(ListKind kind) {
  switch (kind) {
    case ListKind::Alarms: return "ALARM";
    case ListKind::Events: return "EVENT";
    case ListKind::Blockings: return "BLOCKING";
    case ListKind::UserActivity: return "UAL";
    case ListKind::Trends: return "TRENDS";
    case ListKind::Reports: return "REPORTS";
  }
  return QString();
}

// A trend shows the last ten minutes, one sample every five seconds.
constexpr qint64 kTrendSpanMs = 10 * 60 * 1000;
// Both ends of the span are sampled, so a trend has 600000 / 5000 + 1 = 121 points. SamplesStamp
// uses the same step, which keeps its changes in time with new samples.
constexpr qint64 kTrendStepMs = 5000;
// The steps (seconds) of a report's samples, the largest that gives at least this many of them.
constexpr qint64 kReportSteps[] = {60, 300, 900, 3600, 21600, 86400};
constexpr qint64 kLeastReportSteps = 12;

QString TimeText(const QDateTime& time) { return time.toString("yyyy-MM-dd HH:mm:ss"); }

// Works on its own copy, so the installation keeps its file order. The sort is stable: entries
// with the same time stay in the order of the file, and row numbers do not jump between two calls.
std::vector<CInstallation::Alarm> OldestFirst(std::vector<CInstallation::Alarm> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  return entries;
}

}  // namespace

// Reads nothing yet; the folder is first looked at when a question needs it. The second source may
// be null, so each use of it is guarded.
CInstallationListDataSource::CInstallationListDataSource(const QString& folder,
                                                         std::shared_ptr<IListDataSource> charts)
    : m_folder(folder), m_charts(std::move(charts)) {}

bool CInstallationListDataSource::SessionOpen() { return !CBaseSystemSession::ProcessUser().isEmpty(); }

// The headings must stay in the order in which Rows fills its cells: five for alarms, three for
// the other entry lists.
std::vector<QString> CInstallationListDataSource::Columns(ListKind kind) const {
  switch (kind) {
    case ListKind::Alarms: return {"Time", "Object", "Text", "Priority", "State"};
    case ListKind::Events:
    case ListKind::Blockings: return {"Time", "Object", "Text"};
    case ListKind::UserActivity: return {"Time", "User", "Activity"};
    case ListKind::Reports: return {"Time", "Value"};
    default: return m_charts ? m_charts->Columns(kind) : std::vector<QString>();
  }
}

// Returns copies, so the result outlives a reload of the installation. A kind not picked out below
// falls back to the alarms.
std::vector<CInstallation::Alarm> CInstallationListDataSource::Shown(ListKind kind,
                                                                   const QString& preconfiguration) const {
  std::vector<CInstallation::Alarm> shown;
  const CInstallation* installation = Current();
  if (!installation) return shown;
  const CInstallation::Preconfiguration* preconf = installation->FindPreconfiguration(KindText(kind), preconfiguration);
  // A preconfiguration the installation does not know gives no filter, and every entry passes. For
  // the user activity the object is the user, so there the filter selects by the beginning of the
  // user's name.
  const QString filter = preconf ? preconf->filter : QString();
  const std::vector<CInstallation::Alarm>* entries = &installation->Alarms();
  if (kind == ListKind::Events) entries = &installation->Events();
  if (kind == ListKind::Blockings) entries = &installation->Blockings();
  if (kind == ListKind::UserActivity) entries = &installation->Activities();
  for (const auto& e : OldestFirst(*entries)) {
    if (!e.object.startsWith(filter, Qt::CaseInsensitive)) continue;
    // A gone alarm leaves the list.
    if (kind == ListKind::Alarms && e.state == "off") continue;
    shown.push_back(e);
  }
  return shown;
}

std::vector<std::vector<QString>> CInstallationListDataSource::Rows(ListKind kind,
                                                                    const QString& preconfiguration) const {
  if (!SessionOpen()) return {};
  // Charts must branch off before Shown, which would answer them with alarms.
  if (IsChart(kind)) return m_charts ? m_charts->Rows(kind, preconfiguration) : std::vector<std::vector<QString>>();
  std::vector<std::vector<QString>> rows;
  for (const auto& e : Shown(kind, preconfiguration)) {
    if (kind != ListKind::Alarms) {
      rows.push_back({TimeText(e.time), e.object, e.text});
      continue;
    }
    // An acknowledged alarm blinks no more.
    const bool acknowledged = e.state == "blinking" && basesys::IsAlarmAcknowledged(m_folder, e.id);
    rows.push_back({TimeText(e.time), e.object, e.text, QString::number(e.priority),
                    acknowledged ? QString("STEADY") : e.state.toUpper()});
  }
  return rows;
}

std::vector<std::pair<double, double>> CInstallationListDataSource::Samples(ListKind kind,
                                                                            const QString& preconfiguration) const {
  if (!SessionOpen()) return {};
  if (kind == ListKind::Reports) {
    // The latest period: as long as the newest page's, ending now.
    const QDateTime now = ListClockNow();
    const std::vector<ReportPage> pages = ReportPages(preconfiguration, now);
    // Without a valid newest page there is no period length to take over.
    if (pages.empty() || !pages.back().from.isValid()) return {};
    // Its end is now itself, not the start of another page: the value of now is among the samples.
    return SignalSamples(preconfiguration, now.addSecs(-pages.back().from.secsTo(pages.back().to)), now.addSecs(1));
  }
  const CInstallation* installation = kind == ListKind::Trends ? Current() : nullptr;
  const CInstallation::Preconfiguration* preconf =
      installation ? installation->FindPreconfiguration(KindText(kind), preconfiguration) : nullptr;
  // A trend the installation does not define, or one without signals, is left to the second
  // source, as are the remaining kinds. A defined trend whose signal is missing gives no samples
  // instead.
  if (!preconf || preconf->signalNames.isEmpty())
    return m_charts ? m_charts->Samples(kind, preconfiguration) : std::vector<std::pair<double, double>>();
  std::vector<std::pair<double, double>> samples;
  for (const auto& signal : installation->Signals()) {
    if (signal.name.compare(preconf->signalNames.first(), Qt::CaseInsensitive) != 0) continue;
    const CSignalSource source(signal.source, installation->Folder());
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Rounding down to a whole step puts the samples on the same instants from call to call: at
    // 12.345 s the newest one is at 10 s. Sample times go out in seconds, while the signal source
    // is asked in milliseconds.
    const qint64 end = now - now % kTrendStepMs;
    for (qint64 t = end - kTrendSpanMs; t <= end; t += kTrendStepMs)
      samples.emplace_back(static_cast<double>(t) / 1000.0, source.ValueAt(t));
    break;
  }
  return samples;
}

std::vector<std::pair<double, double>> CInstallationListDataSource::ReportSamples(const QString& report,
                                                                                  const QDateTime& from,
                                                                                  const QDateTime& to) const {
  if (!SessionOpen()) return {};
  return SignalSamples(report, from, to);
}

// A report's samples follow its measured value (a quick report's the first one) over its span up to now, at
// a round step that gives at least a dozen of them: minutes for an hour, hours for a day, days for a month.
std::vector<std::pair<double, double>> CInstallationListDataSource::SignalSamples(const QString& report,
                                                                                  const QDateTime& from,
                                                                                  const QDateTime& to) const {
  const auto measured = MeasuredValues();
  if (measured.empty() || !from.isValid() || !to.isValid()) return {};
  // A name that matches no measured value, compared with case, leaves the first one chosen.
  const CInstallation::Signal* signal = measured.front();
  for (const CInstallation::Signal* candidate : measured) {
    if (candidate->name == report) signal = candidate;
  }
  const CSignalSource source(signal->source, m_folder);
  const qint64 first = from.toSecsSinceEpoch();
  const qint64 end = to.toSecsSinceEpoch();
  // Values only up to now: a page of the current period has no values of its future yet.
  const qint64 now = ListClockNow().toSecsSinceEpoch();
  const qint64 span = end - first;
  qint64 step = kReportSteps[0];
  // The steps rise, so the last one that passes is the largest. For eight hours (28800 s) 900
  // gives 32 samples and passes, 3600 gives 8 and does not, so the step is 900. A span under
  // twelve minutes passes none and keeps 60.
  for (const qint64 candidate : kReportSteps) {
    if (span / candidate >= kLeastReportSteps) step = candidate;
  }
  // The end belongs to the next page: a sample on the boundary is that page's first.
  std::vector<std::pair<double, double>> samples;
  for (qint64 t = first; t < end && t <= now; t += step)
    samples.emplace_back(static_cast<double>(t), source.ValueAt(t * 1000));
  return samples;
}

quint64 CInstallationListDataSource::SamplesStamp() const {
  // The samples follow the session, the installation's files, the time (the newest trend sample comes due
  // every few seconds, a report's newest every minute at the most) and the trends of the source below.
  // The files are looked at once in each such step, not on every paint.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const qint64 step = now - now % kTrendStepMs;
  // The signature is kept as a member, so calls within the same five seconds touch no file.
  if (step != m_stampStep || m_stampFiles.isEmpty()) {
    m_stampStep = step;
    m_stampFiles = FilesSignature();
  }
  // The step is part of the text, so the stamp moves on every five seconds even when no file has
  // changed.
  const QString state = QString("%1|%2|%3|%4")
                            .arg(SessionOpen() ? 1 : 0)
                            .arg(m_stampFiles)
                            .arg(step)
                            .arg(m_charts ? m_charts->SamplesStamp() : 0);
  return qHash(state);
}

std::vector<ReportGroup> CInstallationListDataSource::ReportGroups() const {
  if (!SessionOpen()) return {};
  std::vector<ReportGroup> groups;
  for (const CInstallation::Signal* signal : MeasuredValues()) {
    // The group is the name up to its first colon: "LINE1:P" goes to "LINE1", and a name without a
    // colon forms its own group. Groups keep the order in which they first appear.
    const QString part = signal->name.section(':', 0, 0);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const ReportGroup& g) { return g.name == part; });
    if (group == groups.end()) group = groups.insert(groups.end(), ReportGroup{part, {}, {}});
    group->application.push_back({signal->name, signal->name + " daily", "D"});
  }
  return groups;
}

// The pointers lead into the copy held by Current; use them before anything calls Current again.
std::vector<const CInstallation::Signal*> CInstallationListDataSource::MeasuredValues() const {
  std::vector<const CInstallation::Signal*> measured;
  const CInstallation* installation = Current();
  if (!installation) return measured;
  for (const CInstallation::Signal& signal : installation->Signals()) {
    if (signal.kind == "analog") measured.push_back(&signal);
  }
  return measured;
}

std::vector<QString> CInstallationListDataSource::ScopedPreconfigurations(ListKind kind, const QString& scope) const {
  const CInstallation* installation = Current();
  // An empty user means no session, so this one read serves as both the check and the argument.
  const QString user = CBaseSystemSession::ProcessUser();
  if (!installation || user.isEmpty()) return {};
  const QStringList names =
      installation->PreconfigurationNames(KindText(kind), scope, CBaseSystemSession::ProcessApplication(), user);
  return std::vector<QString>(names.begin(), names.end());
}

std::vector<QString> CInstallationListDataSource::Preconfigurations(ListKind kind) const {
  if (!SessionOpen()) return {};
  switch (kind) {
    case ListKind::Alarms: return {"ALARM_DEFAULT"};
    case ListKind::Events: return {"EVENT_DEFAULT"};
    case ListKind::Blockings: return {"BLOCKING_DEFAULT"};
    case ListKind::UserActivity: return {"UAL_DEFAULT"};
    case ListKind::Reports: {
      std::vector<QString> names;
      // These names come back as the report name, by which SignalSamples finds the signal.
      for (const CInstallation::Signal* signal : MeasuredValues()) names.push_back(signal->name);
      return names;
    }
    default: return m_charts ? m_charts->Preconfigurations(kind) : std::vector<QString>();
  }
}

// Row -1 takes all shown alarms. Only blinking ones are passed on; a steady alarm or a row out of
// range adds no id. Other kinds have nothing to acknowledge and count as done.
bool CInstallationListDataSource::Acknowledge(ListKind kind, const QString& preconfiguration, int row) {
  if (kind != ListKind::Alarms || !SessionOpen()) return true;
  // The row counts among the rows the list shows under its preconfiguration; the alarms are stored at once.
  const std::vector<CInstallation::Alarm> alarms = Shown(kind, preconfiguration);
  QStringList ids;
  for (int i = 0; i < static_cast<int>(alarms.size()); ++i) {
    if (row != -1 && i != row) continue;
    if (alarms[static_cast<size_t>(i)].state == "blinking") ids << alarms[static_cast<size_t>(i)].id;
  }
  return basesys::AcknowledgeAlarms(m_folder, ids);
}

// Joins change time and size of each file Load reads. A missing file counts as -1, so its
// appearing or vanishing changes the signature too.
QString CInstallationListDataSource::FilesSignature() const {
  QString signature;
  const QDir dir(m_folder);
  for (const QString& name : CInstallation::FileNames()) {
    const QFileInfo info(dir.filePath(name));
    signature += QString("%1:%2;").arg(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1).arg(info.size());
  }
  return signature;
}

const CInstallation* CInstallationListDataSource::Current() const {
  const QString signature = FilesSignature();
  // A failed read is remembered as well: until a file changes, the answer stays null without
  // another attempt or trace line.
  if (!m_signature.isEmpty() && signature == m_signature) return m_loaded ? &m_installation : nullptr;
  // Taken before the read, so a file changed while loading gives a different signature next time
  // and is read again.
  m_signature = signature;
  QString error;
  const auto shared = CInstallation::Shared(m_folder, &error);
  m_loaded = shared != nullptr;
  if (!m_loaded) {
    TRACE(u"Lists: base system installation cannot be read: %s\n", CString(error));
    return nullptr;
  }
  // The copy keeps returned pointers valid after the shared installation is let go at the end of
  // this call.
  m_installation = *shared;
  return &m_installation;
}
