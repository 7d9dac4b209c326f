/*
 * Maps a new scratch folder as drive C: before each test and gives the test direct file access
 * below it.
 */
#include "ScratchDrive.h"

#include "TestEnv.h"

#include "platform/fs/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testenv {

void ScratchDriveTest::SetUp() {
  // Native builds on m_root, so a derived SetUp calls this one before it touches files.
  m_root = NewScratchFolder(m_hint);
  platform::fs::SetDrive(u'C', m_root);
}

void ScratchDriveTest::Write(const QString& rel, const QByteArray& data) {
  QDir().mkpath(QFileInfo(Native(rel)).absolutePath());
  QFile f(Native(rel));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

QByteArray ScratchDriveTest::Read(const QString& rel) const {
  QFile f(Native(rel));
  // An empty file reads as "", which stays distinct from "<missing>".
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool ScratchDriveTest::Exists(const QString& rel) const { return QFileInfo::exists(Native(rel)); }

}  // namespace testenv
