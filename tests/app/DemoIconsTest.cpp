// The product's icon definition as the demo installation ships it. Read as the bar's icon pass reads it (the
// section "SKYLICONS" of the application settings file, else of the global default file; items split at ",",
// blanks removed, at most 101 per key; a positive number is a tool id, anything else a tool name; files looked
// for in the application icon folder, then the default one), it must give every tool of the default layout
// marked "ICO:PROD_ICON" that can carry a picture an icon file that the build made and the first start copied,
// with its Pressed, Hover and Disabled files beside it, in the sizes the bar loads.

#include "app/DemoInstall.h"
#include "foundation/IniFileHandle.h"
#include "platform/core/PlatformConfig.h"
#include "platform/fs/PathMap.h"
#include "platform/res/RawResource.h"

#include <gmock/gmock.h>

#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QSize>

#include <map>
#include <memory>

namespace {

const char16_t kAppSettings[] = u"C:\\kn\\apl\\DEMO\\par\\apl\\Corvane.ini";
const char16_t kDefaultSettings[] = u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini";
const char16_t kTemplate[] = u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini";
const char16_t kAppIcons[] = u"C:\\kn\\apl\\DEMO\\par\\apl\\icons\\";
const char16_t kDefaultIcons[] = u"C:\\kn\\sa_pax\\defaults\\icons\\";
const char kSection[] = "SKYLICONS";
const QString kLogoTool = "sbStatusBarNorvikLogo";

struct LayoutTool {
  long id = 0;
  QString name;
  long controlType = 0;
  QString text;
};

// The tools of the built-in default layout (resource "LAYOUT" 191), band tools and the bar's own alike.
std::vector<LayoutTool> DefaultLayoutTools() {
  QByteArray layout;
  EXPECT_TRUE(platform::res::FindRawResource("LAYOUT", 191, &layout));
  std::vector<LayoutTool> tools;
  for (const QByteArray& line : layout.split('\n')) {
    const QList<QByteArray> f = line.split('\t');
    if (f[0] == "tool") tools.emplace_back();
    if (f[0] != "tp" || f.size() < 4 || tools.empty()) continue;
    if (f[1] == "19") tools.back().id = f[3].toLong();
    if (f[1] == "20") tools.back().name = QString::fromUtf8(f[3]);
    if (f[1] == "31") tools.back().controlType = f[3].toLong();
    if (f[1] == "100") tools.back().text = QString::fromUtf8(f[3]);
  }
  return tools;
}

// Key -> its items, as the icon pass takes them.
using Definition = std::map<QString, QStringList>;

Definition ReadDefinition(CIniFileHandle& ini, const CString& file) {
  Definition definition;
  std::unique_ptr<TCHAR[]> keys(ini.GetIniSectionKeys(file, CString(kSection)));
  if (!keys) return definition;
  for (const TCHAR* key = keys.get(); *key != 0; key += CString(key).GetLength() + 1) {
    QString value = ini.GetIniString(file, CString(kSection), key).qstr();
    value.remove(QLatin1Char(' '));
    QStringList items;
    for (const QString& item : value.split(QLatin1Char(','))) {
      if (items.size() == 101) break;
      if (!item.isEmpty() && item.size() < 1500) items << item;
    }
    definition[CString(key).qstr()] = items;
  }
  return definition;
}

// "Open.ico" -> "OpenPressed.ico".
QString Variant(const QString& file, const char* kind) {
  const int dot = file.lastIndexOf(QLatin1Char('.'));
  return file.left(dot) + QLatin1String(kind) + file.mid(dot);
}

QList<QSize> IconSizes(const QString& nativeFile) {
  QImageReader reader(nativeFile, "ico");
  QList<QSize> sizes;
  for (int i = 0; i < reader.imageCount(); ++i) {
    if (!reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (!image.isNull()) sizes << image.size();
  }
  return sizes;
}

class DemoIconsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoInstall install(CORVANE_DEMO_SOURCE, platform::MachineFolder(), CORVANE_DEMO_OVERLAY);
    QString error;
    ASSERT_TRUE(install.Ensure(&error)) << error.toStdString();
    ASSERT_TRUE(ini.IniSectionExists(kAppSettings, CString(kSection)) || ini.IniSectionExists(kDefaultSettings, CString(kSection)));
    definitionFile = ini.IniSectionExists(kAppSettings, CString(kSection)) ? kAppSettings : kDefaultSettings;
    definition = ReadDefinition(ini, definitionFile);
  }

  // The icon file of a key, application folder first, as a native path ("" when neither has it).
  QString IconFile(const QString& key) const {
    for (const char16_t* folder : {kAppIcons, kDefaultIcons}) {
      const QString native = platform::fs::ToNative(CString(folder) + CString(key));
      if (QFileInfo(native).isFile()) return native;
    }
    return QString();
  }

  CIniFileHandle ini;
  CString definitionFile;
  Definition definition;
};

TEST_F(DemoIconsTest, EveryProductIconToolOfTheDefaultLayoutIsNamedByTheDefinition) {
  std::map<QString, QString> keyOf;  // tool name or id -> key
  for (const auto& [key, items] : definition)
    for (const QString& item : items) keyOf[item] = key;
  int marked = 0;
  for (const LayoutTool& tool : DefaultLayoutTools()) {
    if (!tool.text.contains("ICO:PROD_ICON") || (tool.controlType != 0 && tool.controlType != 4)) continue;
    ++marked;
    const bool named = keyOf.count(tool.name) != 0 || keyOf.count(QString::number(tool.id)) != 0;
    EXPECT_TRUE(named) << tool.name.toStdString() << " (" << tool.id << ") has no icon";
  }
  EXPECT_GT(marked, 0) << "no tool of the default layout asks for a product icon";
}

TEST_F(DemoIconsTest, EveryDefinedIconFileWasMadeWithItsStateFilesInTheBarsSizes) {
  ASSERT_TRUE(QImageReader::supportedImageFormats().contains("ico")) << "the image readers cannot read icon files";
  ASSERT_FALSE(definition.empty());
  const QList<QSize> toolbarSizes{QSize(16, 16), QSize(24, 24), QSize(32, 32)};
  for (const auto& [key, items] : definition) {
    const QString file = IconFile(key);
    ASSERT_FALSE(file.isEmpty()) << key.toStdString() << " is missing";
    if (items.contains(kLogoTool)) {
      // The status-bar logo is always loaded at 32x16 and only in its normal state.
      EXPECT_THAT(IconSizes(file), testing::Contains(QSize(32, 16))) << key.toStdString();
      continue;
    }
    EXPECT_THAT(IconSizes(file), testing::IsSupersetOf(toolbarSizes)) << key.toStdString();
    for (const char* kind : {"Pressed", "Hover", "Disabled"}) {
      const QString state = Variant(file, kind);
      EXPECT_THAT(IconSizes(state), testing::IsSupersetOf(toolbarSizes)) << state.toStdString();
    }
  }
}

// A global default file made again from the template (deleted, or too old) keeps the product's icons.
TEST_F(DemoIconsTest, TemplateCarriesTheSameDefinitionAsTheGlobalDefaultFile) {
  EXPECT_EQ(ReadDefinition(ini, kTemplate), ReadDefinition(ini, kDefaultSettings));
}

// The item files of the demo's menus (Process menus, context menus) name icon files the installation holds,
// so that the entries show the product's pictures and not only the shell's.
TEST_F(DemoIconsTest, TheMenuItemFilesNameIconFilesTheInstallationHolds) {
  const QString root = platform::fs::ToNative(u"C:\\kn\\apl\\DEMO");
  QDirIterator files(root, {"*.ini"}, QDir::Files, QDirIterator::Subdirectories);
  int named = 0;
  while (files.hasNext()) {
    const QString file = files.next();
    if (!file.contains("ExecuteItem", Qt::CaseInsensitive)) continue;
    for (const char16_t* section :
         {u"OPENVSO", u"OPENVSOTOOL", u"OPENACTIVEX", u"OPENDISPLAY", u"RUNKEPL", u"RUNCMDLINE", u"OPENTOOLID"}) {
      const CString icon = ini.GetIniString(platform::fs::FromNative(file), section, u"MenuItemIcon");
      if (icon.IsEmpty() || icon == u"NONE") continue;
      ++named;
      EXPECT_TRUE(QFileInfo(platform::fs::ToNative(icon)).isFile()) << file.toStdString() << " names " << icon.ToUtf8();
    }
  }
  EXPECT_GT(named, 0) << "no menu item of the demo names an icon";
}

}  // namespace
