// What the shell tells of files and folders: the desktop's pictures by kind, drawn once per kind, and icon
// files that show each their own picture.

#include "platform/shell/ShellFileInfo.h"
#include "platform/ui/Picture.h"

#include "support/IconFiles.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>

namespace {

class ShellFileInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = testenv::NewScratchFolder("shellinfo");
    m_handlesBefore = platform::ui::LiveImageHandles();
  }
  void TearDown() override { EXPECT_EQ(platform::ui::LiveImageHandles(), m_handlesBefore) << "a handle was not freed"; }
  QString Path(const QString& name) const { return m_folder + "/" + name; }
  void Write(const QString& name, const QByteArray& data = QByteArray()) {
    QDir().mkpath(QFileInfo(Path(name)).path());
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }
  // The small icon's picture (null without an icon) and the attributes; `known` tells whether the shell
  // described the path at all.
  QImage SmallPicture(const QString& name, DWORD* attributes = nullptr, bool* known = nullptr) {
    SHFILEINFO info;
    const UINT_PTR result =
        SHGetFileInfo(CString(Path(name)), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON | SHGFI_ATTRIBUTES);
    if (known) *known = result != 0;
    if (attributes) *attributes = info.dwAttributes;
    const QImage image = platform::ui::ImageOfHandle(info.hIcon);
    if (info.hIcon) DestroyIcon(info.hIcon);
    return image;
  }

  QString m_folder;
  int m_handlesBefore = 0;
};

// Entries of one kind show one picture, drawn once for the process; folders, files and links to files are
// kinds of their own, and so is each extension. (The extensions are the test's own: no other test of this
// program has drawn them.)
TEST_F(ShellFileInfoTest, EachKindIsDrawnOnceAndEveryEntryOfItShowsIt) {
  Write("a.kindone");
  Write("B.KINDONE", "some text");
  Write("c.kindtwo");
  Write("Sub1/inner.kindone");
  QDir().mkpath(Path("Sub2"));
  ASSERT_TRUE(QFile::link(Path("a.kindone"), Path("link.kindone")));
  ASSERT_TRUE(QFile::link(Path("Sub1"), Path("LinkedSub")));
  // Name, kind (entries of one kind show the same picture).
  const std::map<QString, QString> kinds = {
      {"a.kindone", "kindone"}, {"B.KINDONE", "kindone"}, {"Sub1/inner.kindone", "kindone"},
      {"c.kindtwo", "kindtwo"}, {"Sub1", "folder"},       {"Sub2", "folder"},
      {"LinkedSub", "folder"},  {"link.kindone", "link to kindone"}};

  const long long before = platform::shell::DesktopPictureLookups();
  std::map<QString, QImage> pictureOfKind;
  for (const auto& [name, kind] : kinds) {
    DWORD attributes = 0;
    const QImage picture = SmallPicture(name, &attributes);
    ASSERT_FALSE(picture.isNull()) << name.toStdString();
    EXPECT_EQ(picture.size(), QSize(16, 16)) << name.toStdString();
    EXPECT_EQ((attributes & SFGAO_FOLDER) != 0, kind == "folder") << name.toStdString();
    const auto known = pictureOfKind.emplace(kind, picture).first;
    EXPECT_EQ(picture, known->second) << name.toStdString() << " shows the picture of its kind";
  }
  EXPECT_EQ(platform::shell::DesktopPictureLookups() - before, 4) << "one drawing per kind";
  EXPECT_NE(pictureOfKind["folder"], pictureOfKind["kindone"]);
  EXPECT_NE(pictureOfKind["link to kindone"], pictureOfKind["kindone"]);

  // Asked again, every entry shows its kind's picture without drawing.
  for (const auto& [name, kind] : kinds) EXPECT_EQ(SmallPicture(name), pictureOfKind[kind]) << name.toStdString();
  EXPECT_EQ(platform::shell::DesktopPictureLookups() - before, 4);
}

// An icon file is not a kind: each shows its own picture, and one that cannot be read the picture of its
// extension. A path that does not exist is not described.
TEST_F(ShellFileInfoTest, IconFilesShowTheirOwnPicture) {
  ASSERT_TRUE(testenv::WriteIconFile(Path("Red.ico"), {16, 32}, Qt::red));
  ASSERT_TRUE(testenv::WriteIconFile(Path("Blue.ico"), {16, 32}, Qt::blue));
  Write("Broken.ico", "not an icon");
  EXPECT_EQ(SmallPicture("Red.ico").pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(SmallPicture("Blue.ico").pixelColor(8, 8), QColor(Qt::blue));
  const QImage broken = SmallPicture("Broken.ico");
  EXPECT_FALSE(broken.isNull());
  EXPECT_NE(broken.pixelColor(8, 8), QColor(Qt::blue));

  bool known = true;
  EXPECT_TRUE(SmallPicture("missing.txt", nullptr, &known).isNull());
  EXPECT_FALSE(known);
}

}  // namespace
