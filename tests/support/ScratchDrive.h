#pragma once
// Test fixture base for tests that work on program paths: every test gets a fresh scratch folder mapped as
// drive C:, and reads and writes the files below it directly.

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace testenv {

class ScratchDriveTest : public ::testing::Test {
 protected:
  // hint names the scratch folders of the fixture (only to tell them apart when looking at them).
  explicit ScratchDriveTest(const char* hint) : m_hint(hint) {}
  void SetUp() override;

  QString Native(const QString& rel) const { return m_root + "/" + rel; }
  // Writes data to rel below the drive, making its folders; a file that cannot be written fails the test.
  void Write(const QString& rel, const QByteArray& data = "x");
  // The content of rel below the drive, or "<missing>" when it cannot be read.
  QByteArray Read(const QString& rel) const;
  bool Exists(const QString& rel) const;

  QString m_root;

 private:
  QString m_hint;
};

}  // namespace testenv
