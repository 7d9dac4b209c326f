// The note-symbol items of the Notes menu: the five standard symbols shown by the existence of their files,
// one item per custom symbol file of the project, application and user folders, with separators, ids by
// scope, rights, icons and at most 99 items per folder.

#include "layout/ActbarUtils.h"

#include "frame/FrameHost.h"
#include "support/IconFiles.h"

#include <gtest/gtest.h>

namespace {

using bartest::LayoutText;
using frametest::FrameHost;

// The folders of the three scopes, in the order in which the menu lists them: project,
// application, user. The pictures folder counts for the standard symbols.
constexpr const char16_t* kProjectNotes = u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\";
constexpr const char16_t* kAppNotes = u"C:\\kn\\apl\\APL1\\par\\apl\\Notes\\";
constexpr const char16_t* kUserNotes = u"C:\\kn\\apl\\APL1\\par\\USER1\\Notes\\";
constexpr const char16_t* kAppPictures = u"C:\\kn\\apl\\APL1\\PICT\\";
// In symbol order, with a step of 3: symbol 1 is 33053, symbol 3 is 33059 and symbol 5 is 33065.
constexpr LONG kStandardIds[] = {33053, 33056, 33059, 33062, 33065};

// Loads a small layout with nothing but the five standard symbols, both in the band and among the
// bar's own tools. It then logs in a user with GENERAL 5, so that items are enabled unless a test
// lowers the levels.
class NoteSymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.created);
    LayoutText layout;
    layout.Band("miTNoteMarker", 2);
    for (int i = 0; i < 5; ++i) layout.Tool(kStandardIds[i], QString("miTNoteMarkerSymbol%1").arg(i + 1));
    for (int i = 0; i < 5; ++i) layout.BarTool(kStandardIds[i], QString("miTNoteMarkerSymbol%1").arg(i + 1));
    ASSERT_TRUE(m_host.LoadText(layout.Text()));
    m_host.install.AddUser(u"APL1", u"USER1");
    m_host.install.app.LogIn(u"APL1", u"USER1");
    m_host.loginManager->levels = {{"GENERAL", 5}, {"SKY_NOTEMARKER_HANDLING", 2}};
  }
  void TearDown() override { m_host.install.app.LogOut(); }
  // The content does not matter to these tests; the menu goes by names and folders.
  void File(const CString& folder, const CString& name) { m_host.install.Write(folder + name, "display"); }
  std::vector<CBarTool*> Items() { return m_host.Band(u"miTNoteMarker")->Tools()->Items(); }
  // Everything from 54200 up was added by CreateCustomPDNotes, including the separators, so the
  // sizes compared in the tests count those too.
  std::vector<CBarTool*> Custom() {
    std::vector<CBarTool*> custom;
    for (CBarTool* tool : Items()) {
      if (tool->Id() >= 54200) custom.push_back(tool);
    }
    return custom;
  }
  CActbarUtils& Utils() { return m_host.frame.GetActbarUtils(); }

  FrameHost m_host{"notesymbols"};
};

// The display control finds a standard symbol by its bare name among the engine's symbols or beside the
// application's displays; the menu offers it from either place, and from no other.
TEST_F(NoteSymbolsTest, StandardSymbolsShowExactlyWhenTheirFilesExist) {
  const auto shown = [this] {
    std::vector<LONG> ids;
    for (const LONG id : kStandardIds) {
      if (m_host.Band(u"miTNoteMarker")->Tools()->FindById(id)->Visible()) ids.push_back(id);
    }
    return ids;
  };
  // The result is not a count: it is 0 here without a custom file and 1 in the next test, which
  // has four of them.
  EXPECT_EQ(Utils().CreateCustomPDNotes(), 0);
  EXPECT_TRUE(shown().empty());
  File(kProjectNotes, u"NoteMarkerSymbol3.sd");
  File(kAppPictures, u"NoteMarkerSymbol5.sd");
  // Symbols 1 and 2 lie in the Notes folders, where only custom symbols are looked for, so they
  // stay invisible.
  File(kAppNotes, u"NoteMarkerSymbol1.sd");
  File(kUserNotes, u"NoteMarkerSymbol2.sd");
  Utils().CreateCustomPDNotes();
  EXPECT_EQ(shown(), (std::vector<LONG>{33059, 33065}));
}

TEST_F(NoteSymbolsTest, ScopesGetTheirRangesSeparatorsRunningNamesAndRights) {
  // The number decides the order: 2, 5, 10, where plain text order would put 10 first. Upper and
  // lower case make no difference, a leading dot does not exclude a file, but another extension or
  // another stem does.
  File(kProjectNotes, u"CustomNoteMarkerSymbol10.sd");
  File(kProjectNotes, u"customnotemarkersymbol2.SD");
  File(kProjectNotes, u".CustomNoteMarkerSymbol5.sd");  // hidden
  File(kProjectNotes, u"CustomNoteMarkerSymbol7.v");
  File(kProjectNotes, u"OtherSymbol.sd");
  File(kUserNotes, u"CustomNoteMarkerSymbolMine.sd");
  // The icon is found by the symbol file's name with the extension .ico, so only this one item
  // gets a picture.
  ASSERT_TRUE(testenv::WriteIconFile(m_host.install.Native(CString(kUserNotes) + u"CustomNoteMarkerSymbolMine.ico"),
                                     {16}, Qt::red));
  m_host.loginManager->levels = {{"GENERAL", 1}, {"SKY_NOTEMARKER_HANDLING", 1}};
  EXPECT_EQ(Utils().CreateCustomPDNotes(), 1);
  const std::vector<CBarTool*> custom = Custom();
  // Each scope has a block of 100 ids whose last one belongs to its separator, although the
  // separator comes first in the menu. Project items start at 54200 and user items at 54400, while
  // the number in the item names runs on across the scopes: the user's first item is number 4.
  const struct {
    LONG id;
    const char16_t* name;
    const char16_t* file;
    bool enabled;
  } expected[] = {
      {54299, u"miSeparator", nullptr, true},
      {54200, u"miTCustomNoteMarkerSymbol1", u"customnotemarkersymbol2.SD", false},
      {54201, u"miTCustomNoteMarkerSymbol2", u".CustomNoteMarkerSymbol5.sd", false},
      {54202, u"miTCustomNoteMarkerSymbol3", u"CustomNoteMarkerSymbol10.sd", false},
      {54499, u"miSeparator", nullptr, true},
      {54400, u"miTCustomNoteMarkerSymbol4", u"CustomNoteMarkerSymbolMine.sd", true},
  };
  // Must stop the test on a mismatch, since the loop indexes both lists with one counter.
  ASSERT_EQ(custom.size(), std::size(expected));
  for (size_t i = 0; i < custom.size(); ++i) {
    EXPECT_EQ(custom[i]->Id(), expected[i].id) << i;
    EXPECT_EQ(custom[i]->Name(), CString(expected[i].name)) << i;
    EXPECT_EQ(custom[i]->Enabled(), expected[i].enabled) << i << ": project notes need GENERAL 5";
    if (expected[i].file == nullptr) {
      EXPECT_EQ(custom[i]->ControlType(), 5);
      continue;
    }
    // Ids from 54400 belong to the user folder. The application folder is empty in this test, so
    // all others are the project's.
    const CString folder = expected[i].id >= 54400 ? CString(kUserNotes) : CString(kProjectNotes);
    EXPECT_EQ(custom[i]->Get(100).ToString(), folder + expected[i].file);
    EXPECT_EQ(custom[i]->Caption(), CString(u"Custom Note"));
    EXPECT_EQ(custom[i]->ToolTip(), CString(u"Insert Custom Note to Process Display"));
    EXPECT_EQ(custom[i]->Get(49).ToString(), CString(u"miTNoteMarker"));
  }
  EXPECT_FALSE(custom.back()->Picture(0).isNull()) << "the icon beside the symbol file";
  EXPECT_TRUE(custom[1]->Picture(0).isNull());
}

TEST_F(NoteSymbolsTest, BuildingTwiceLeavesOneSetAndEmptyingRemovesIt) {
  File(kAppNotes, u"CustomNoteMarkerSymbol1.sd");
  Utils().CreateCustomPDNotes();
  Utils().CreateCustomPDNotes();
  // One separator and one item. If the second build did not remove the first one's items, there
  // would be four.
  ASSERT_EQ(Custom().size(), 2u);
  EXPECT_EQ(Custom()[1]->Id(), 54300);
  EXPECT_TRUE(Custom()[1]->Enabled());
  Utils().EmptyCustomPDNotes();
  EXPECT_TRUE(Custom().empty());
  EXPECT_EQ(Items().size(), 5u) << "the standard symbols stay";
}

TEST_F(NoteSymbolsTest, AFolderGivesAtMost99ItemsSoTheIdsStayInItsRange) {
  // Two files more than a scope has places for. The ids 54200 to 54298 give 99 items, and 54299 is
  // the separator's.
  for (int i = 1; i <= 101; ++i) File(kProjectNotes, CString::Formatted(u"CustomNoteMarkerSymbol%d.sd", i));
  File(kAppNotes, u"CustomNoteMarkerSymbol1.sd");
  Utils().CreateCustomPDNotes();
  int project = 0;
  for (CBarTool* tool : Custom()) {
    if (tool->Id() >= 54200 && tool->Id() < 54299) ++project;
  }
  EXPECT_EQ(project, 99);
  int separators = 0;
  for (CBarTool* tool : Custom()) separators += tool->Id() == 54299 ? 1 : 0;
  EXPECT_EQ(separators, 1) << "no item takes the separator's id";
  const std::vector<CBarTool*> custom = Custom();
  EXPECT_EQ(custom.back()->Id(), 54300) << "nor the next folder's";
  EXPECT_EQ(custom.back()->Name(), CString(u"miTCustomNoteMarkerSymbol100"));
  // Index 0 is the separator, so index 99 is the 99th item. It comes from file 99, which shows
  // that files 100 and 101 were the ones left out.
  EXPECT_EQ(custom[99]->Get(100).ToString(), CString(kProjectNotes) + u"CustomNoteMarkerSymbol99.sd");
}

}  // namespace
