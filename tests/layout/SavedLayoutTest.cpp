// What a save of the user's layout writes: none of the items the bar builds at run time (toolbars menu,
// history entries, custom note symbols, ids 54000-54499), which the reset before the save takes out.

#include "LayoutFixture.h"

#include <QRegularExpression>

namespace {

using namespace layouttest;

constexpr const char16_t* kDefaultSettings = u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini";
constexpr const char16_t* kProjectNotes = u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\";

class SavedLayoutTest : public LayoutFixture {
 protected:
  SavedLayoutTest() : LayoutFixture("savedlayout") {}
};

// The ids of the run-time items in the bands of a bar.
std::vector<LONG> RunTimeIds(CActiveBarControl* bar) {
  std::vector<LONG> ids;
  auto collect = [&](const CBarBand* band) {
    for (CBarTool* tool : band->Tools()->Items()) {
      if (tool->Id() >= 54000 && tool->Id() <= 54499) ids.push_back(tool->Id());
    }
  };
  for (CBarBand* band : bar->Bands()->Items()) {
    collect(band);
    for (CBarBand* child : band->ChildBands()->Items()) collect(child);
  }
  return ids;
}

// The run-time ids a saved file holds, read from its text ("tp", the id property, its type, the value).
QStringList RunTimeIdsInFile(const QByteArray& text) {
  QStringList ids;
  const QRegularExpression id("\\btp\\t19\\ti4\\t(54[0-4]\\d\\d)\\n");
  for (auto it = id.globalMatch(QString::fromUtf8(text)); it.hasNext();) ids << it.next().captured(1);
  return ids;
}

TEST_F(SavedLayoutTest, ASaveAfterHistoryNoteAndToolbarsMenuItemsExistWritesNoneOfThem) {
  ASSERT_TRUE(m_host.LoadDefault());
  Frame().m_sLayoutFile = kUserLayout;
  Frame().m_sChangesFile = kUserChanges;
  Frame().m_sMenuUsageFile = kUserMenuUsage;
  m_host.install.WriteAnsi(kDefaultSettings, "[HISTORYNAV]\r\nH0=\\kn\\apl\\APL1\\PICT\\bay1.v\r\nH1=bay2.v\r\n");
  m_host.install.Write(CString(kProjectNotes) + u"CustomNoteMarkerSymbol1.sd", "display");
  CActbarUtils& utils = Frame().GetActbarUtils();
  ASSERT_EQ(utils.CreateHistoryNavItems(), 1);
  ASSERT_EQ(utils.CreateCustomPDNotes(), 1);
  utils.CreateMenuToolbarItems();
  const std::vector<LONG> built = RunTimeIds(User());
  for (const LONG id : {54000, 54100, 54101, 54200, 54299})
    ASSERT_NE(std::find(built.begin(), built.end(), id), built.end()) << id;

  Frame().OnToolsSaveLayoutHelper(FALSE, FALSE, FALSE, FALSE, FALSE, 0, TRUE);
  const QByteArray layout = m_host.install.Read(kUserLayout);
  ASSERT_TRUE(layout.contains("tp\t19\ti4\t47026\n")) << "the history's anchor is saved, in the text looked at";
  EXPECT_EQ(RunTimeIdsInFile(layout), QStringList());
  EXPECT_EQ(RunTimeIdsInFile(m_host.install.Read(kUserChanges)), QStringList());
  // The operator finds them in the menus again after the save.
  const std::vector<LONG> rebuilt = RunTimeIds(User());
  for (const LONG id : {54000, 54100, 54200})
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), id), rebuilt.end()) << id;
}

}  // namespace
