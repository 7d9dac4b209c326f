#pragma once
// CListDataWatch: tells whether what the lists show of an installation may have changed since the last look:
// its files (alarms.cfg among them) and its acknowledged alarms. A look takes each file's stamp once and
// reads nothing, so a watch of an installation at rest costs a few status calls a period. A file replaced,
// written or removed counts as a change, and so does one written just before the last look (its stamp had
// not settled). While the watch lives, the readers of the acknowledged alarms take the stamps it saw of their
// file instead of looking at it themselves (AlarmAcknowledgements.h). One thread at a time.

#include "platform/fs/FileStamp.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CListDataWatch {
 public:
  explicit CListDataWatch(const QString& folder);
  ~CListDataWatch();
  CListDataWatch(const CListDataWatch&) = delete;
  CListDataWatch& operator=(const CListDataWatch&) = delete;

  // Whether a file changed since the last look; the first look only takes the stamps.
  bool Changed();

 private:
  QString m_folder;
  std::vector<QByteArray> m_paths;  // the acknowledged alarms last
  std::vector<platform::fs::FileStamp> m_stamps;
  bool m_looked = false;
};
