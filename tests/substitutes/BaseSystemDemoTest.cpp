// The demo installation that the run command starts on: its base-system files load, its three users have the
// levels the README promises, and every process display parses in the display engine's format.

#include "TestEnv.h"
#include "substitutes/basesystem/Installation.h"
#include "substitutes/display/DisplayFileParser.h"

#include <QDir>
#include <QFileInfo>
#include <QDirIterator>
#include <gmock/gmock.h>

namespace {

// The source tree's demo folder, found from this file's own path.
QString DemoFolder() { return QDir(QStringLiteral(CORVANE_TEST_SOURCE_DIR "/../../demo")).absolutePath(); }

TEST(BaseSystemDemoTest, InstallationLoadsWithThreeUsersOfTheirLevels) {
  CInstallation installation;
  QString error;
  ASSERT_TRUE(installation.Load(DemoFolder() + "/basesystem", &error)) << error.toStdString();
  const struct {
    const char* user;
    long level;
  } users[] = {{"OPERATOR", 1}, {"ENGINEER", 2}, {"ADMIN", 5}};
  for (const auto& u : users) {
    const CInstallation::User* user = installation.FindUser(u.user);
    ASSERT_NE(nullptr, user) << u.user;
    EXPECT_EQ(u.level, user->levels.value("DEMO").value("GENERAL")) << u.user;
    EXPECT_EQ(u.level, user->levels.value("DEMO").value("TOOLS")) << u.user;
  }
  EXPECT_EQ("C:", installation.Setting("install_root").toStdString());
  EXPECT_GE(installation.Signals().size(), 5u);
}

TEST(BaseSystemDemoTest, EveryDisplayParses) {
  int count = 0;
  QDirIterator it(DemoFolder() + "/drive_c", {"*.v", "*.sd"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    CDisplayFileParser parser;
    EXPECT_NO_THROW(parser.Load(file)) << file.toStdString();
    ++count;
  }
  EXPECT_EQ(6, count);  // station, two bays, busbar, logo, start-up
}

}  // namespace
