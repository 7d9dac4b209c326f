// The bar's combo and text tools on the real frame, driven as a user drives them: while the bar is
// customized, a right click on a tool opens its customization popup, whose entries are typed into in place
// (Enter, Escape or a click elsewhere ends the typing); they change the chosen tool (name, width) or a special
// tool's setting (alarm-row count, date-time format), each setting written only under the settings lock. A
// choice in the popup's command box opens the command's dialog unless the program refills the combos.

#include "CommandHost.h"

#include "BarInput.h"
#include "MutexChild.h"
#include "foundation/IniFileHandle.h"
#include "platform/ui/DC.h"
#include "platform/ui/WinApi.h"
#include "substitutes/bar/BarCustomization.h"

#include <QComboBox>
#include <QTimer>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using barinput::PopupEntry;

class MainFrameBarTextToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.loaded);
    host.install.AddUser(u"APL1", u"USER1");
    host.install.app.LogIn(u"APL1", u"USER1");
    host.install.WriteUtf16(host.install.app.userFolder + u"Corvane.ini", "[ALARMROW]\r\n");
    file = frame.GetFilePathGen().GetIniFileFullPathFileName();
    ASSERT_FALSE(file.IsEmpty());
    for (const char* group : {"SKY_TOOLBAR_CUSTOMIZE", "SKY_MENU_CUSTOMIZE", "SKY_CONFIG_COMMANDS"})
      host.loginManager->levels[group] = 2;
    host.Band(u"tbAlarmRow")->Set(barctl::kBandVisible, COleVariant(true));
    ASSERT_TRUE(frame.AdviseBarEvents());
    ASSERT_TRUE(barinput::Activate(Window()));
    host.Bar()->Customization().Begin(true);
    ASSERT_TRUE(frame.IsBarInCustomizeMode());
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (host.Bar()->Customization().IsCustomizing()) host.Bar()->Customization().End();
    frame.UnadviseBarEvents();
  }
  QWidget* Window() { return frame.GetWidget(); }
  // The instance of the tool in the bands (the bar's own list holds another copy).
  CBarTool* BandTool(LONG id) {
    for (CBarBand* band : host.Bar()->Bands()->Items()) {
      if (CBarTool* tool = band->Tools()->FindById(id)) return tool;
    }
    return nullptr;
  }
  // The tool's widget in its toolbar, once the bar shows it.
  QWidget* ToolWidget(const QString& name) {
    QWidget* found = nullptr;
    barinput::WaitFor([&] {
      host.Bar()->Relayout();
      found = barinput::Button(Window(), name);
      if (found == nullptr) found = barinput::Find<QWidget>(Window(), name);
      return found != nullptr;
    });
    return found;
  }
  // A right click on the tool opens its customization popup; the entry of that name in it.
  QWidget* Entry(const CString& tool, const char* entry) {
    QWidget* widget = ToolWidget(tool.qstr());
    if (widget == nullptr) return nullptr;
    barinput::Click(widget, Qt::RightButton);
    QWidget* found = nullptr;
    barinput::WaitFor([&] { return (found = PopupEntry(QString::fromLatin1(entry))) != nullptr; });
    return found;
  }
  // Types the text into the popup entry of the tool and ends the typing with `end`.
  void Type(const CString& tool, const char* entry, const CString& text, Qt::Key end = Qt::Key_Return) {
    auto* edit = qobject_cast<QLineEdit*>(Entry(tool, entry));
    ASSERT_NE(edit, nullptr) << entry;
    barinput::TypeInto(edit, text.qstr());
    QTest::keyClick(edit, end);
    ASSERT_TRUE(barinput::WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    platform::ui::PumpMessages();
  }
  CString Setting(const char16_t* section, const char16_t* key) { return ini.GetIniString(file, section, key); }

  frametest::CommandHost host;
  frametest::CommandRecordingFrame& frame = host.frame;
  CIniFileHandle ini;
  CString file;
};

TEST_F(MainFrameBarTextToolsTest, AToolWidthFromTenPixelsToBelowTheClientWidthIsTaken) {
  CBarTool* combo = BandTool(32905);
  ASSERT_NE(combo, nullptr);
  CRect client;
  frame.GetClientRect(&client);
  const int maximum = client.Width() - 5;
  CDC* dc = frame.GetActBarPtr()->GetDC();
  const LONG twips = 1440 / dc->GetDeviceCaps(LOGPIXELSX);
  frame.GetActBarPtr()->ReleaseDC(dc);
  const LONG before = combo->Get(barctl::kToolProperty15).ToLong();
  struct Case {
    int width;
    bool taken;
  };
  for (const Case& c : {Case{9, false}, Case{maximum, false}, Case{maximum - 1, true}, Case{10, true}}) {
    SCOPED_TRACE(c.width);
    host.boxes.Clear();
    const LONG expected = c.taken ? twips * c.width : combo->Get(barctl::kToolProperty15).ToLong();
    Type(u"cbAlarmRow", "popEditToolChangeComboSize", CString::Formatted(u"%d", c.width));
    EXPECT_EQ(combo->Get(barctl::kToolProperty15).ToLong(), expected);
    if (c.taken) {
      EXPECT_EQ(combo->Get(barctl::kToolDropDownWidth).ToLong(), twips * c.width);
      EXPECT_TRUE(host.Boxes().isEmpty());
    } else {
      EXPECT_EQ(host.Boxes(), QStringList(QString("The width must at least 10 pixels and less than current window "
                                                  "width (%1 pixels).").arg(maximum)));
    }
  }
  EXPECT_NE(combo->Get(barctl::kToolProperty15).ToLong(), before);
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 1);
}

TEST_F(MainFrameBarTextToolsTest, AlarmRowCountsOutsideOneToThousandChangeNothing) {
  struct Case {
    const char16_t* text;
    int count;             // the frame's count afterwards
    const char16_t* stored;  // the setting afterwards
  };
  const Case cases[] = {
      {u"5", 5, u"5"},   {u"0", 5, u"5"},   {u"1001", 5, u"5"},
      {u"-1", -1, u"-1"}, {u"12", 12, u"12"}, {u"", -1, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    Type(u"cbAlarmRow", "popEditToolChangeAlarmRowCount", c.text);
    EXPECT_EQ(frame.m_iAlarmRowAlarmCount, c.count);
    EXPECT_EQ(Setting(u"ALARMROW", u"AlarmCount"), CString(c.stored));
  }
}

// The typing ends with Enter or a click elsewhere (the keyboard leaves the entry); Escape puts back what the
// entry showed, so the count stays.
TEST_F(MainFrameBarTextToolsTest, TypingEndsWithEnterOrAClickElsewhereAndEscapeTakesItBack) {
  Type(u"cbAlarmRow", "popEditToolChangeAlarmRowCount", u"7");
  EXPECT_EQ(frame.m_iAlarmRowAlarmCount, 7);
  Type(u"cbAlarmRow", "popEditToolChangeAlarmRowCount", u"8", Qt::Key_Escape);
  EXPECT_EQ(frame.m_iAlarmRowAlarmCount, 7);
  EXPECT_EQ(Setting(u"ALARMROW", u"AlarmCount"), CString(u"7"));

  auto* edit = qobject_cast<QLineEdit*>(Entry(u"cbAlarmRow", "popEditToolChangeAlarmRowCount"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("7")) << "the entry shows the count";
  barinput::TypeInto(edit, QStringLiteral("9"));
  QWidget* other = PopupEntry(QStringLiteral("popEditToolChangeName"));
  ASSERT_NE(other, nullptr);
  barinput::Click(other);
  EXPECT_EQ(frame.m_iAlarmRowAlarmCount, 9) << "the keyboard left the entry";
}

// The settings lock held by another process: nothing is written and the frame keeps its value.
TEST_F(MainFrameBarTextToolsTest, SettingsAreWrittenOnlyUnderTheSettingsLock) {
  Type(u"cbAlarmRow", "popEditToolChangeAlarmRowCount", u"7");
  {
    testenv::MutexHolder holder("mtxWriteIniFile");
    ASSERT_TRUE(holder.Holding());
    Type(u"cbAlarmRow", "popEditToolChangeAlarmRowCount", u"9");
    holder.Command("release");
  }
  EXPECT_EQ(frame.m_iAlarmRowAlarmCount, 7);
  EXPECT_EQ(Setting(u"ALARMROW", u"AlarmCount"), CString(u"7"));
}

TEST_F(MainFrameBarTextToolsTest, ARefusedDateTimeFormatFallsBackToTheDefault) {
  // The free date and time pane of the status bar carries the date-time format entry.
  struct Case {
    const char16_t* text;
    HRESULT answer;
    const char16_t* stored;
  };
  const Case cases[] = {
      {u"%H:%M", S_OK, u"%H:%M"},
      {u"%Q nonsense", E_INVALIDARG, u"%Y-%m-%d %H:%M:%S"},
      {u"", S_OK, u"%Y-%m-%d %H:%M:%S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    host.install.app.timeFormatResult = c.answer;
    Type(u"sbStatusBarLabelFreeText", "popEditToolConfigDateTime", c.text);
    EXPECT_EQ(Setting(u"DAYFORMAT", u"FreeDateTimeField"), CString(c.stored));
    EXPECT_EQ(frame.m_sConfiguredDayFormat, CString(c.stored));
  }
}

// The name entry: a user tool keeps its new name in the user's settings and shows it; a display tool of the
// pictures toolbar whose name is cleared gets the display's own name back and says so.
TEST_F(MainFrameBarTextToolsTest, NamesOfUserToolsAreKeptAndAClearedDisplayNameIsReset) {
  CBarBand* main = host.Band(u"tbMain");
  CBarTool* mine = CBarTool::Create(45100, u"mCustomItem_45100");
  mine->Set(barctl::kToolCaption, COleVariant(CString(u"Mine")));
  main->Tools()->Append(mine);
  mine->Release();
  Type(u"mCustomItem_45100", "popEditToolChangeName", u"My own tool");
  EXPECT_EQ(mine->Caption(), CString(u"My own tool"));
  EXPECT_TRUE(host.install.ReadText(file).contains("My own tool"));
  EXPECT_EQ(frame.m_settingCustInfo.bSpecChanged, 1);
  ASSERT_TRUE(barinput::WaitFor([&] {
    host.Bar()->Relayout();
    QToolButton* button = barinput::Button(Window(), QStringLiteral("mCustomItem_45100"));
    return button != nullptr && button->text() == QStringLiteral("My own tool");
  })) << "the toolbar shows the new name";

  CBarTool* picture = CBarTool::Create(41005, u"bay1.v");
  picture->Set(barctl::kToolCaption, COleVariant(CString(u"Bay 1")));
  main->Tools()->Append(picture);
  picture->Release();
  host.boxes.Clear();
  Type(u"bay1.v", "popEditToolChangeName", u"");
  EXPECT_EQ(host.Boxes(), QStringList({"Display name is reset."}));
}

// A choice in the popup's command box has the frame open the command's dialog, except while the program
// itself fills the combos.
TEST_F(MainFrameBarTextToolsTest, ComboChoicesOpenTheirDialogUnlessTheProgramFillsTheCombos) {
  CBarTool* mine = CBarTool::Create(45101, u"mCustomItem_45101");
  host.Band(u"tbMain")->Tools()->Append(mine);
  mine->Release();
  // The dialog the choice opens: its title is kept and Escape closes it.
  QString opened;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&opened] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || !window->windowTitle().startsWith(QStringLiteral("Skylet - "))) continue;
      opened = window->windowTitle();
      QTest::keyClick(window, Qt::Key_Escape);
    }
  });
  watch.start();
  const auto choose = [&](BOOL byProgram) {
    auto* combo = qobject_cast<QComboBox*>(Entry(u"mCustomItem_45101", "popEditToolSetCommand"));
    ASSERT_NE(combo, nullptr);
    frame.m_bComboChangeByProgram = byProgram;
    barinput::Click(combo);
    ASSERT_TRUE(barinput::WaitFor([combo] { return combo->view()->isVisible(); }));
    const int display = combo->findText(QStringLiteral("Open Display"));
    ASSERT_GT(display, 0);
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      combo->view()->visualRect(combo->model()->index(display, 0)).center());
    ASSERT_TRUE(barinput::WaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  };
  choose(TRUE);
  barinput::Settle();
  EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
  choose(FALSE);
  EXPECT_TRUE(barinput::WaitFor([&opened] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened, QStringLiteral("Skylet - Specify Display"));
}

}  // namespace
