// The demo installation that the run command starts on: its base-system files load, its three users have the
// levels the README promises, every display and symbol loads and binds only signals the installation has,
// and the station overview shows switching states and the alarm lamp as the signals say. A picture of every
// demo display, with the values of the simulated signals half a minute after start, goes to the test output.

#include "TestEnv.h"
#include "app/CmdLine.h"
#include "controls/DVPlayer.h"
#include "layout/CustCmdManager.h"
#include "substitutes/basesystem/AlarmAcknowledgements.h"
#include "substitutes/basesystem/Installation.h"
#include "substitutes/basesystem/SignalSource.h"
#include "substitutes/display/DisplayControl.h"
#include "substitutes/display/DisplayEngineFactories.h"
#include "substitutes/display/DisplayFileParser.h"
#include "substitutes/display/DisplayRenderer.h"
#include "substitutes/display/DisplayValueSources.h"
#include "substitutes/display/SimulatedValueSource.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QWidget>
#include <gmock/gmock.h>

namespace {

QString DemoFolder() { return QStringLiteral(CORVANE_DEMO_SOURCE); }
QString PictFolder() { return DemoFolder() + "/drive_c/kn/apl/DEMO/PICT"; }

CInstallation LoadDemoInstallation() {
  CInstallation installation;
  QString error;
  EXPECT_TRUE(installation.Load(DemoFolder() + "/basesystem", &error)) << error.toStdString();
  return installation;
}

TEST(BaseSystemDemoTest, InstallationLoadsWithThreeUsersOfTheirLevels) {
  const CInstallation installation = LoadDemoInstallation();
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
}

// The process objects' display lists (PPV) name existing displays, and every alarm, event and blocking is
// about one of these objects, so a list row always leads to a display.
TEST(BaseSystemDemoTest, ProcessObjectsNameExistingDisplaysAndEveryListRowHasItsObject) {
  const CInstallation installation = LoadDemoInstallation();
  const QStringList objects{"STATION", "BAY1", "BAY2", "BAY3", "BAY4", "BAY5", "BAY6",
                            "LINE1",   "LINE2", "T1",  "T2",   "COUPLER"};
  for (const QString& object : objects) {
    QString displays;
    ASSERT_TRUE(installation.ObjectAttribute(object, "PPV", &displays)) << object.toStdString();
    for (QString display : displays.split(',')) {
      display = display.trimmed();
      ASSERT_TRUE(display.startsWith("C:\\")) << display.toStdString();
      const QString native = DemoFolder() + "/drive_c/" + display.mid(3).replace('\\', '/');
      EXPECT_TRUE(QFileInfo::exists(native)) << object.toStdString() << ": " << display.toStdString();
    }
  }
  for (const auto* list : {&installation.Alarms(), &installation.Events(), &installation.Blockings()}) {
    for (const auto& row : *list) EXPECT_TRUE(objects.contains(row.object)) << row.text.toStdString();
  }
}

// A display that names a signal the installation lacks shows a frozen value and an undefined switch with no
// error anywhere, so every binding is checked here; so are the displays a click on an object opens.
TEST(BaseSystemDemoTest, EveryDisplayAndSymbolLoadsAndBindsOnlySignalsOfTheInstallation) {
  const CInstallation installation = LoadDemoInstallation();
  QSet<QString> signalNames;
  for (const auto& s : installation.Signals()) signalNames.insert(s.name.toUpper());
  QStringList loaded;
  QDirIterator it(DemoFolder() + "/drive_c", {"*.v", "*.sd"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    loaded << QFileInfo(file).fileName();
    std::shared_ptr<CDisplayDocument> doc;
    CDisplayFileParser parser;
    ASSERT_NO_THROW(doc = parser.Load(file)) << file.toStdString();
    std::vector<CDisplayDocument::VariablePtr> bound;
    doc->CollectSignalVariables(&bound);
    for (const auto& variable : bound)
      EXPECT_TRUE(signalNames.contains(variable->signal.toUpper())) << file.toStdString() << ": " << variable->signal.toStdString();
    for (const auto& object : doc->objects) {
      const auto opens = object->attributes.Find("SAOpenDisplayOnClick");
      if (!opens) continue;
      // The value is the display command the workplace's executor reads.
      CString type, display, window, light, name, options;
      CCustCmdManager::ParseCustomCommandString(CCustCmdManager::CustCmdTag(1) + CString(opens->value), 1, type,
                                                display, window, light, name, options);
      EXPECT_EQ(type, CString(u"PROCESS_GRAPHICS")) << file.toStdString() << ": " << opens->value.toStdString();
      EXPECT_TRUE(QFileInfo::exists(PictFolder() + "/" + display.qstr()))
          << file.toStdString() << ": " << opens->value.toStdString();
    }
  }
  // The names the README, the smoke test and the base system's objects use.
  EXPECT_THAT(loaded, testing::IsSupersetOf({"station.v", "bay1.v", "bay2.v", "busbar.v", "logo.v", "startup.v"}));
}

// Each bay display binds the signals of its own bay (and the station's busbar voltages) only.
TEST(BaseSystemDemoTest, BayDisplaysBindTheirOwnBay) {
  const struct {
    const char* file;
    const char* object;
  } bays[] = {{"bay1.v", "BAY1:"},   {"bay2.v", "BAY2:"},   {"bay3.v", "BAY3:"},         {"bay4.v", "BAY4:"},
              {"bay5.v", "BAY5:"},   {"bay6.v", "BAY6:"},   {"line1.v", "LINE1:"},       {"line2.v", "LINE2:"},
              {"transformer1.v", "T1:"}, {"transformer2.v", "T2:"}};
  for (const auto& bay : bays) {
    CDisplayFileParser parser;
    std::shared_ptr<CDisplayDocument> doc;
    ASSERT_NO_THROW(doc = parser.Load(PictFolder() + "/" + bay.file)) << bay.file;
    std::vector<CDisplayDocument::VariablePtr> bound;
    doc->CollectSignalVariables(&bound);
    EXPECT_FALSE(bound.empty()) << bay.file;
    for (const auto& variable : bound) {
      const QString signal = variable->signal;
      EXPECT_TRUE(signal.startsWith(bay.object) || signal.startsWith("STATION:U")) << bay.file << ": " << signal.toStdString();
    }
  }
}

// The demo's program paths ("C:\\kn\\...") in the source tree.
QString DemoPath(const QString& programPath) {
  QString rest = programPath.mid(3);
  return DemoFolder() + "/drive_c/" + rest.replace('\\', '/');
}

// The sections and values of an item file (keys and sections as written; comments skipped).
QMap<QString, QMap<QString, QString>> ReadItemFile(const QString& file) {
  QMap<QString, QMap<QString, QString>> sections;
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  QString section;
  for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
    const QString line = raw.trimmed();
    if (line.startsWith('[') && line.endsWith(']')) section = line.mid(1, line.size() - 2);
    else if (!line.startsWith(';') && line.contains('=')) sections[section][line.section('=', 0, 0)] = line.section('=', 1);
  }
  return sections;
}

// A display path or a list keyword with its arguments, as an item file's "Display" or a list shortcut holds.
bool OpensSomething(const QString& target) {
  const QString first = target.section(' ', 0, 0);
  if (CCmdLine::IsListKeyword(CString(first))) return true;
  return target.startsWith("C:\\") && QFileInfo::exists(DemoPath(target));
}

// Every entry of the demo's menus (the context menus of MENUS, the menus of single displays, the users'
// Process menus) works on a machine without file associations: an item file whose actions name an existing
// display, list or KEPL program, a display file, a list shortcut, or a program the shell runs itself. And
// every object type with items of its own has a symbol of that type on a display, or its items never show.
TEST(BaseSystemDemoTest, EveryMenuEntryWorksAndEveryTypedMenuHasAnObject) {
  const QString app = DemoFolder() + "/drive_c/kn/apl/DEMO";
  int entries = 0;
  QDirIterator it(app, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString relative = file.mid(app.size() + 1);
    if (!relative.startsWith("MENUS/") && !relative.contains("/MENU/")) continue;
    if (relative == "MENUS/config.ini") continue;
    ++entries;
    const QString name = QFileInfo(file).fileName();
    const std::string shown = relative.toStdString();
    if (name.endsWith(".ini", Qt::CaseInsensitive) && name.contains("ExecuteItem", Qt::CaseInsensitive)) {
      const auto sections = ReadItemFile(file);
      int actions = 0;
      for (auto section = sections.begin(); section != sections.end(); ++section) {
        EXPECT_FALSE(section.value().value("MenuItemCaption").isEmpty()) << shown << " [" << section.key().toStdString() << "]";
        if (section.key() == "OPENDISPLAY") {
          EXPECT_TRUE(OpensSomething(section.value().value("Display"))) << shown;
        } else if (section.key() == "RUNKEPL") {
          EXPECT_TRUE(QFileInfo::exists(DemoPath(section.value().value("FileName")))) << shown;
        }
        ++actions;
      }
      EXPECT_GT(actions, 0) << shown;
    } else if (name.endsWith(".v") || name.endsWith(".sd")) {
      continue;
    } else if (!name.contains('.')) {
      QFile shortcut(file);
      ASSERT_TRUE(shortcut.open(QIODevice::ReadOnly)) << shown;
      EXPECT_TRUE(OpensSomething(QString::fromUtf8(shortcut.readLine()).trimmed())) << shown;
    } else {
      EXPECT_TRUE(QFileInfo(file).isExecutable()) << shown << ": a document only the desktop's associations open";
    }
  }
  EXPECT_GT(entries, 0);

  QSet<QString> symbolTypes;
  QDirIterator displays(PictFolder(), {"*.v"}, QDir::Files);
  while (displays.hasNext()) {
    CDisplayFileParser parser;
    const auto doc = parser.Load(displays.next());
    for (const auto& object : doc->objects) {
      if (object->type != CDisplayDocument::Subdrawing || !object->inner) continue;
      if (const auto type = object->inner->attributes.Find("SAObjectType")) symbolTypes.insert(type->value);
    }
  }
  const QStringList menuTypes = QDir(app + "/MENUS/objecttypes").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  EXPECT_FALSE(menuTypes.isEmpty());
  for (const QString& type : menuTypes) EXPECT_TRUE(symbolTypes.contains(type)) << type.toStdString();
}

// Renders demo displays with the values the installation's simulated signals have at a given time.
class DemoDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDisplayEngineFactories();
    parent.resize(1280, 700);
    ASSERT_TRUE(player.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 1280, 700), &parent, 1001));
    control = dynamic_cast<CDisplayControl*>(player.GetControlDispatch());
    ASSERT_NE(control, nullptr);
    player.SetClutFile(CString(DemoFolder() + "/drive_c/kn/prog/graphicsEngine/etc/TORMAN_colors.clut").GetString());
  }
  void TearDown() override { CDisplayValueSources::SetCurrent(nullptr); }

  void Show(const QString& display, qint64 elapsedMs) {
    auto values = std::make_shared<CSimulatedValueSource>();
    for (const auto& s : installation.Signals()) values->Set(s.name, CSignalSource(s.source, alarmsFolder).ValueAt(elapsedMs));
    CDisplayValueSources::SetCurrent(values);
    player.SetViewFile(CString(PictFolder() + "/" + display).GetString());
    control->UpdateValues();
  }
  QImage Render(bool blinkOn) {
    QImage image(control->Scene().view.ClientSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    CDisplayRenderer::Options options;
    options.blinkOn = blinkOn;
    CDisplayRenderer(control->Scene().colors, options).Render(painter, *control->Scene().document, control->Scene().view);
    return image;
  }
  QColor ColourAt(const QImage& image, LONG worldX, LONG worldY) {
    LONG x = 0, y = 0;
    player.TransformPoint(worldX, worldY, 119, &x, &y, 100);
    return image.pixelColor(x, y);
  }

  const CInstallation installation = LoadDemoInstallation();
  // Where the alarms are acknowledged: a folder of the test's own, as an acknowledgement is stored in it.
  const QString alarmsFolder = testenv::NewScratchFolder("demo-alarms");
  QWidget parent;
  CDVPlayer player;
  CDisplayControl* control = nullptr;
};

// Bay 1 trips once a minute (open from 30 s to 60 s). Its trip alarm waits for the operator: the lamp blinks
// until the alarm is acknowledged and stays lit afterwards.
TEST_F(DemoDisplayTest, OverviewShowsTheTripOfBay1AndItsAlarmUntilAcknowledged) {
  const QColor closed(0xE0, 0x30, 0x30), background(0x10, 0x18, 0x20), lit(0xE0, 0x30, 0x30);
  // World points in the overview: the middle of bay 1's breaker, and a point inside its alarm lamp.
  const LONG breakerX = -6400, breakerY = -1930, lampX = -6910, lampY = -2030;
  const struct {
    qint64 at;
    bool acknowledged;
    QColor breaker, lampOn, lampOff;
  } cases[] = {
      {5000, false, closed, lit, background},      // the alarm of the start waits: the lamp blinks
      {35000, false, background, lit, background}, // tripped: hollow breaker, lamp still blinking
      {35000, true, background, lit, lit},         // acknowledged: the lamp stays lit
      {65000, true, closed, lit, lit},             // closed again, the lamp still steady
  };
  for (const auto& c : cases) {
    if (c.acknowledged) basesys::AcknowledgeAlarm(alarmsFolder, "1");
    Show("station.v", c.at);
    const QImage on = Render(true);
    const QImage off = Render(false);
    EXPECT_EQ(ColourAt(on, breakerX, breakerY), c.breaker) << c.at;
    EXPECT_EQ(ColourAt(on, lampX, lampY), c.lampOn) << c.at;
    EXPECT_EQ(ColourAt(off, lampX, lampY), c.lampOff) << c.at;
  }
}

TEST_F(DemoDisplayTest, EveryApplicationDisplayRendersToAPicture) {
  const QStringList displays = QDir(PictFolder()).entryList({"*.v"}, QDir::Files, QDir::Name);
  ASSERT_FALSE(displays.isEmpty());
  for (const QString& display : displays) {
    Show(display, 35000);
    const QImage image = Render(true);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 6) << display.toStdString() << ": blank picture";
    const QString name = "demo-" + QFileInfo(display).completeBaseName() + ".png";
    EXPECT_TRUE(image.save(testenv::OutputFolder() + "/" + name)) << name.toStdString();
  }
}

}  // namespace
