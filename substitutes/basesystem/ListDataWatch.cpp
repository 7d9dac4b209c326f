/*
 * Keeps one stamp per watched file, compares it with a fresh one at each look, and passes the
 * acknowledgements file's stamp on to that file's readers between the begin in the constructor and
 * the end in the destructor.
 */
#include "substitutes/basesystem/ListDataWatch.h"

#include "substitutes/basesystem/AlarmAcknowledgements.h"
#include "substitutes/basesystem/Installation.h"

#include <QDir>
#include <QFile>

CListDataWatch::CListDataWatch(const QString& folder) : m_folder(folder) {
  const QDir dir(folder);
  QStringList names = CInstallation::FileNames();
  // Must stay last: Changed() hands on m_stamps.back() as this file's stamp.
  names << QString::fromLatin1(basesys::kAcknowledgedAlarmsFile);
  for (const QString& name : names) m_paths.push_back(QFile::encodeName(dir.filePath(name)));
  m_stamps.resize(m_paths.size());
  basesys::BeginAcknowledgementsWatch(m_folder);
}

CListDataWatch::~CListDataWatch() { basesys::EndAcknowledgementsWatch(m_folder); }

bool CListDataWatch::Changed() {
  bool changed = false;
  for (size_t i = 0; i < m_paths.size(); ++i) {
    const platform::fs::FileStamp now = platform::fs::FileStamp::Of(m_paths[i].constData());
    const platform::fs::FileStamp& before = m_stamps[i];
    // A file that neither was nor is there has not changed.
    if (!before.Unchanged(now) && (before.exists || now.exists)) changed = true;
    // Every stamp is renewed even after a change was found, so one change is not reported again
    // for another file at the next look.
    m_stamps[i] = now;
  }
  basesys::AcknowledgementsLookedAt(m_folder, m_stamps.back());
  const bool first = !m_looked;
  m_looked = true;
  return changed && !first;
}
