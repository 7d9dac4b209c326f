// The Navigate menu's list of visited views against the real objects: the program's frame with its bar, the
// demo's displays, the list views and the operator logged in on a settings file made from the demo's
// template. A series of view changes leaves one item per view, the latest first, with consecutive ids from
// 54100; history items that an older layout left in other bands and child bands go at the first rebuild; a
// save of the layout writes none of them, and the menu shows them again after it.

#include "DemoFrameFixture.h"

#include "foundation/CommonUtils.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"

#include <QRegularExpression>

namespace {

constexpr LONG kFirstItem = 54100;
constexpr LONG kLastItem = 54199;

class HistoryMenuFrameTest : public frametest::DemoFrameTest {
 protected:
  // Every tool of the history's id range in the bands and their child bands, in band order, as
  // "band: id caption".
  QStringList ItemsInTheBands() {
    QStringList items;
    auto collect = [&](const CBarBand* band) {
      for (const CBarTool* tool : band->Tools()->Items()) {
        if (tool->Id() < kFirstItem || tool->Id() > kLastItem) continue;
        items << QString("%1: %2 %3").arg(band->Name().qstr()).arg(tool->Id()).arg(tool->Caption().qstr());
      }
    };
    for (const CBarBand* band : Bar()->Bands()->Items()) {
      collect(band);
      for (const CBarBand* child : band->ChildBands()->Items()) collect(child);
    }
    return items;
  }

  // Puts a tool of the history's id range into the band, as an older layout may bring one.
  static void PutStrayItem(CBarBand* band, LONG id) {
    CBarTool* tool = CBarTool::Create(id, CString(u"old.v_HistoryNavItem"));
    band->Tools()->Append(tool);
    tool->Release();
  }

  void SwitchToTheEventList() {
    frame->SwitchToListView(2, -1, 1, 1, 1, 1, 1, 1, 1, 0, 1);
    platform::ui::PumpMessages();
    ASSERT_EQ(app->m_currentView, 2);
  }
};

TEST_F(HistoryMenuFrameTest, ASeriesOfViewChangesAndASaveKeepOneItemPerViewTheLatestFirst) {
  UseTheDemosSettingsTemplate();
  Open(u"station.v");
  Open(u"bay1.v");
  SwitchToTheEventList();
  Open(u"bay2.v");
  // Old items in a toolbar and its child band besides the menu's own: one rebuild takes them all out.
  CBarBand* toolbar = nullptr;
  for (CBarBand* band : Bar()->Bands()->Items()) {
    if (toolbar == nullptr && band->Type() == barctl::kBandToolbar) toolbar = band;
  }
  ASSERT_NE(toolbar, nullptr);
  PutStrayItem(toolbar, 54150);
  CBarBand* child = CBarBand::Create(CString(u"tbStrayChild"));
  toolbar->ChildBands()->Append(child);
  child->Release();
  PutStrayItem(toolbar->ChildBands()->Items().back(), kLastItem);
  Open(u"bay1.v");  // visited again: it moves to the top, the others stay in their order

  const QString events = CCommonUtils::MapMacroToRealName(u"EVENTLIST", FALSE).qstr();
  const QStringList items = {"miNavigate: 54100 &1 Process - bay1", "miNavigate: 54101 &2 Process - bay2",
                             "miNavigate: 54102 &3 " + events, "miNavigate: 54103 &4 Process - station"};
  EXPECT_EQ(ItemsInTheBands(), items) << "the old items gone from the toolbar and its child band";
  const QStringList shown = {"1 Process - bay1", "2 Process - bay2", "3 " + events, "4 Process - station"};
  EXPECT_EQ(ShownHistory(), shown);

  frame->OnToolsSaveLayoutHelper(FALSE, FALSE, FALSE, FALSE, FALSE, 0, TRUE);
  const QRegularExpression historyId("\\btp\\t19\\ti4\\t541\\d\\d\\n");
  for (const CString& file : {frame->m_sLayoutFile, frame->m_sChangesFile}) {
    QFile saved(platform::fs::ToNative(file));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << file.ToUtf8();
    const QString text = QString::fromUtf8(saved.readAll());
    EXPECT_TRUE(text.contains("tp\t19\ti4\t47026\n")) << "the anchor is saved, in the text looked at";
    EXPECT_FALSE(text.contains(historyId)) << file.ToUtf8();
  }
  EXPECT_EQ(ItemsInTheBands(), items) << "back after the save";
  EXPECT_EQ(ShownHistory(), shown);
}

}  // namespace
