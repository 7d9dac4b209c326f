// CGenTreeCtrl offscreen: grouping into (nested) folders under the caption, the order, the filter rules, the
// selection after filling, and dragging areas between folders.

#include "definitions/GenTreeCtrl.h"

#include "platform/ui/WinApi.h"

#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// The notify window: counts the moved-item notices.
class OwnerProbe : public CWnd {
 public:
  // The message is counted and then passed on, so the window's normal handling is unchanged.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CGenTreeCtrl::kItemMovedMessage) ++moves;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int moves = 0;
};

std::vector<CString> V(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

class ZoomAreaTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp skips the test body, so no test runs on a window that was not
    // created.
    ASSERT_TRUE(m_owner.Create(nullptr, u"owner", WS_OVERLAPPED, CRect(0, 0, 300, 600), nullptr, 0));
    ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 600), &m_owner, 1143));
    m_tree.InitTree(&m_owner, u"Zoom Areas", TRUE);
    m_owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // Destroying the owner takes its child tree along. The messages still waiting are then handled
    // here and cannot reach the next test.
    m_owner.DestroyWindow();
    platform::ui::PumpMessages();
  }
  // The tree as text: items with their children in brackets; folders marked with "+".
  std::string Dump(HTREEITEM first) const {
    std::string out;
    for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
      if (!out.empty()) out += ",";
      out += (m_tree.IsFolder(item) ? "+" : "") + m_tree.GetItemText(item).ToUtf8();
      if (const HTREEITEM child = m_tree.GetChildItem(item)) out += "[" + Dump(child) + "]";
    }
    return out;
  }
  std::string Dump() const { return Dump(m_tree.GetRootItem()); }
  // The search goes depth first and returns the first match, so a test needs unique texts. The
  // recursion passes only children that exist; a null start would mean the root again and never
  // end.
  HTREEITEM Find(const CString& text, HTREEITEM first = nullptr) const {
    for (HTREEITEM item = first ? first : m_tree.GetRootItem(); item; item = m_tree.GetNextSiblingItem(item)) {
      if (m_tree.GetItemText(item) == text) return item;
      if (const HTREEITEM child = m_tree.GetChildItem(item))
        if (const HTREEITEM found = Find(text, child)) return found;
    }
    return nullptr;
  }
  // The rectangle is that of the whole row, so the point lies a fixed 40 to the right of its left
  // edge, and only the height is halved.
  CPoint Center(HTREEITEM item) {
    m_tree.EnsureVisible(item);
    CRect r;
    EXPECT_TRUE(m_tree.GetItemRect(item, &r, FALSE));
    return CPoint(r.left + 40, (r.top + r.bottom) / 2);
  }
  // Both points are worked out before the button goes down. Folders that hold either item should
  // be expanded beforehand, since making the target visible could otherwise shift the source row.
  void Drag(HTREEITEM source, HTREEITEM target) {
    const CPoint from = Center(source);
    const CPoint to = Center(target);
    m_tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    // The start of the drag is announced directly, so it does not depend on the distance and
    // timing by which a real mouse movement counts as a drag.
    m_tree.NotifyBeginDrag(CTreeCtrl::ItemOf(source), QPoint(from.x, from.y));
    m_tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    m_tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    // Whatever the drop has posted is handled before the test looks at the tree.
    platform::ui::PumpMessages();
  }

  OwnerProbe m_owner;
  CGenTreeCtrl m_tree;
};

TEST_F(ZoomAreaTreeTest, GroupsNamesIntoFoldersUnderTheCaption) {
  m_tree.FillTree(V({u"A", u"B"}), V({u"F", u""}), FALSE);
  EXPECT_EQ(Dump(), "Zoom Areas[B,+F[A]]");
  EXPECT_TRUE(m_tree.IsCaption(m_tree.GetRootItem()));
  // Empty lists remove the caption too, unlike a filter that lets nothing through, which leaves
  // the caption standing.
  m_tree.FillTree({}, {}, FALSE);
  EXPECT_EQ(m_tree.GetCount(), 0u);
}

TEST_F(ZoomAreaTreeTest, SlashesNestFoldersAndExistingFoldersAreReused) {
  // X/Y and X/Z share one X. The empty name with folder E creates just the folder, and "//" has no
  // folder name in it, so r lands beside the caption and not below it.
  m_tree.FillTree(V({u"a1", u"a2", u"", u"r"}), V({u"X/Y", u"X/Z", u"E", u"//"}), FALSE);
  // Folder-only entries make their folder; a folder of slashes only puts its areas at the root level.
  EXPECT_EQ(Dump(), "Zoom Areas[+E,+X[+Y[a1],+Z[a2]]],r");
}

TEST_F(ZoomAreaTreeTest, CaptionLevelSortsByTextDeeperLevelsFoldersFirst) {
  m_tree.FillTree(V({u"zeta", u"Alpha", u"b2", u"a2", u""}), V({u"", u"", u"M", u"M", u"M/Sub"}), FALSE);
  // Directly under the caption, folder M sorts between Alpha and zeta by its text. Inside M the
  // folder Sub comes first although it was given last, and b2 and a2 keep their given order.
  EXPECT_EQ(Dump(), "Zoom Areas[Alpha,+M[+Sub,b2,a2],zeta]");
}

TEST_F(ZoomAreaTreeTest, FilterRules) {
  struct Case {
    const char16_t* filter;
    const char* shown;
  };
  // A star at the front means that the name ends with the text, a star at the end that it begins
  // with it. Without a star, or with one on both sides, the text may stand anywhere: "Line" finds
  // both lines, "*Line" just North Line.
  const Case cases[] = {
      {u"", "Zoom Areas[Feeder 1,Line North,North Line]"},
      {u"*", "Zoom Areas[Feeder 1,Line North,North Line]"},
      {u"*Line", "Zoom Areas[North Line]"},
      {u"Line*", "Zoom Areas[Line North]"},
      {u"Line", "Zoom Areas[Line North,North Line]"},
      {u"*eed*", "Zoom Areas[Feeder 1]"},
      {u"line", ""},  // case counts: nothing passes, the caption stays alone
      {u"Feeder 1.", ""},
  };
  for (const Case& c : cases) {
    m_tree.m_filterText = c.filter;
    m_tree.FillTree(V({u"Line North", u"North Line", u"Feeder 1"}), V({u"", u"", u""}), FALSE);
    const std::string expected = *c.shown ? c.shown : "Zoom Areas";
    EXPECT_EQ(Dump(), expected) << CString(c.filter).ToUtf8();
  }
}

TEST_F(ZoomAreaTreeTest, AFilterExpandsEveryFolder) {
  // The star lets every name through but still counts as a filter, so the folders open, including
  // the outer X that holds no area directly.
  m_tree.m_filterText = u"*";
  m_tree.FillTree(V({u"a", u"b"}), V({u"X/Y", u"Z"}), FALSE);
  for (const char16_t* folder : {u"X", u"Y", u"Z"})
    EXPECT_TRUE(m_tree.GetItemState(Find(folder), TVIS_EXPANDED) & TVIS_EXPANDED) << CString(folder).ToUtf8();
}

TEST_F(ZoomAreaTreeTest, SelectFlagSelectsTheSelectName) {
  m_tree.m_selectName = u"b";
  m_tree.FillTree(V({u"a", u"b"}), V({u"F", u"F"}), TRUE);
  ASSERT_NE(m_tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(m_tree.GetItemText(m_tree.GetSelectedItem()), CString(u"b"));
  // The name to select is still set, but without the flag the new filling ends with no selection.
  m_tree.FillTree(V({u"a", u"b"}), V({u"F", u"F"}), FALSE);
  EXPECT_EQ(m_tree.GetSelectedItem(), nullptr);
}

TEST_F(ZoomAreaTreeTest, DroppingAnAreaOnAnotherAreaMovesItIntoThatAreasFolder) {
  m_tree.FillTree(V({u"a", u"b"}), V({u"F", u"G"}), FALSE);
  // Both folders are opened so that the two areas have rows the mouse can hit.
  m_tree.Expand(Find(u"F"), TVE_EXPAND);
  m_tree.Expand(Find(u"G"), TVE_EXPAND);
  Drag(Find(u"a"), Find(u"b"));
  // The emptied folder F stays in the tree, so the handle of the old parent is still valid in the
  // checks below.
  EXPECT_EQ(Dump(), "Zoom Areas[+F,+G[a,b]]");
  EXPECT_EQ(m_owner.moves, 1);
  EXPECT_EQ(m_tree.GetItemText(m_tree.m_movedOldParent), CString(u"F"));
  EXPECT_EQ(m_tree.GetItemText(m_tree.m_movedNewParent), CString(u"G"));
  // This handle is the new item under G, as a move makes a copy there instead of keeping the old
  // item.
  EXPECT_EQ(m_tree.GetItemText(m_tree.m_movedNewItem), CString(u"a"));
  EXPECT_FALSE(m_tree.IsDragging());
}

TEST_F(ZoomAreaTreeTest, RefusedDropsChangeNothing) {
  m_tree.FillTree(V({u"a", u"b"}), V({u"F", u"G"}), FALSE);
  m_tree.Expand(Find(u"F"), TVE_EXPAND);
  const std::string before = Dump();
  Drag(Find(u"a"), Find(u"F"));  // its own folder
  Drag(Find(u"a"), Find(u"a"));  // itself
  // The counter is read here so that it covers just the two refused drops of the area, before the
  // drags of a folder and the caption.
  EXPECT_EQ(m_tree.GetRefusedDrops(), 2);
  Drag(Find(u"F"), Find(u"G"));  // folders do not move
  Drag(m_tree.GetRootItem(), Find(u"G"));
  EXPECT_EQ(Dump(), before);
  EXPECT_EQ(m_owner.moves, 0);
}

TEST_F(ZoomAreaTreeTest, DragBlocksStopDragging) {
  m_tree.FillTree(V({u"a"}), V({u"F"}), FALSE);
  m_tree.Expand(Find(u"F"), TVE_EXPAND);
  // The same drag is tried twice with only this flag changed, so the first result is due to the
  // block and not to the target.
  m_tree.m_dragBlockB = TRUE;
  Drag(Find(u"a"), m_tree.GetRootItem());
  EXPECT_EQ(Dump(), "Zoom Areas[+F[a]]");
  m_tree.m_dragBlockB = FALSE;
  Drag(Find(u"a"), m_tree.GetRootItem());
  EXPECT_EQ(Dump(), "Zoom Areas[a,+F]");  // the copy goes to its sorted place
}

TEST_F(ZoomAreaTreeTest, MovedCopyKeepsALongNameWhole) {
  const CString longName(u'n', 200);
  m_tree.FillTree(std::vector<CString>{longName}, V({u"F"}), FALSE);
  // The second filling replaces the first and adds an empty folder G as the target.
  m_tree.FillTree(std::vector<CString>{longName, CString()}, V({u"F", u"G"}), FALSE);
  const HTREEITEM item = Find(longName);
  ASSERT_NE(item, nullptr);
  // MoveTreeItem only adds the copy; removing the original is left to the caller. The copy must
  // carry all 200 characters, not a text cut to some buffer size.
  m_tree.MoveTreeItem(item, Find(u"G"));
  m_tree.DeleteItem(item);
  EXPECT_EQ(m_tree.GetItemText(m_tree.GetChildItem(Find(u"G"))), longName);
}

}  // namespace
