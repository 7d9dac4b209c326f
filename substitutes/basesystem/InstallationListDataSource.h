#pragma once
// CInstallationListDataSource: the list controls' content from the base-system installation: its alarms
// (those not gone), events, blockings and user activity log, oldest first, under every preconfiguration.
// The installation is read again when one of its files changed; a folder that cannot be read gives empty
// lists. A preconfiguration of the installation keeps the rows whose object begins with its filter, and a
// trend preconfiguration's samples follow its first signal's simulated source over the last ten minutes;
// other trend samples come from the source it was stacked on. The measurement reports come from the
// installation's measured values: one report group per station part (the part of an analog signal's name
// before its colon), one daily report per analog signal, and a report's samples follow its signal (a quick
// report's the first analog signal's) over the time of the page shown, at most up to now. The base system
// serves its lists to a session only: while nobody is logged in to it (none since the start, or the latest
// login logged out) there are no rows, samples, preconfigurations or report groups, and nothing is
// acknowledged; the column headings stay. UI thread only.

#include "substitutes/basesystem/Installation.h"
#include "substitutes/lists/ListDataSource.h"

#include <QString>

class CInstallationListDataSource : public IListDataSource {
 public:
  // `folder`: the installation folder; `charts`: answers trends and reports (may be null: none).
  CInstallationListDataSource(const QString& folder, std::shared_ptr<IListDataSource> charts);

  std::vector<QString> Columns(ListKind kind) const override;
  std::vector<std::vector<QString>> Rows(ListKind kind, const QString& preconfiguration) const override;
  std::vector<std::pair<double, double>> Samples(ListKind kind, const QString& preconfiguration) const override;
  std::vector<QString> Preconfigurations(ListKind kind) const override;
  std::vector<ReportGroup> ReportGroups() const override;
  std::vector<std::pair<double, double>> ReportSamples(const QString& report, const QDateTime& from,
                                                       const QDateTime& to) const override;
  quint64 SamplesStamp() const override;
  // Acknowledges the blinking alarms among the rows in one store; they show as steady from then on. False
  // (none acknowledged) when the installation cannot store them.
  bool Acknowledge(ListKind kind, const QString& preconfiguration, int row) override;
  // The installation's names for the process's logged-in user and application; none while nobody is.
  std::vector<QString> ScopedPreconfigurations(ListKind kind, const QString& scope) const override;

 private:
  static bool IsChart(ListKind kind) { return kind == ListKind::Trends || kind == ListKind::Reports; }
  // Whether a user of this process is logged in to the base system.
  static bool SessionOpen();
  // The entries of a list as it shows them under a preconfiguration, oldest first (gone alarms left out).
  std::vector<CInstallation::Alarm> Shown(ListKind kind, const QString& preconfiguration) const;
  // The installation as its files are now; null when it cannot be read.
  const CInstallation* Current() const;
  // Changes whenever one of the installation's files is written.
  QString FilesSignature() const;
  // The analog signals, in installation order.
  std::vector<const CInstallation::Signal*> MeasuredValues() const;
  // The samples of a report's measured value from `from` up to `to` (not after now).
  std::vector<std::pair<double, double>> SignalSamples(const QString& report, const QDateTime& from,
                                                       const QDateTime& to) const;

  QString m_folder;
  std::shared_ptr<IListDataSource> m_charts;
  mutable CInstallation m_installation;
  mutable QString m_signature;
  mutable bool m_loaded = false;
  // SamplesStamp's look at the files and the trend step it was taken in.
  mutable QString m_stampFiles;
  mutable qint64 m_stampStep = 0;
};
