// CPGDisplayVisibility driven offscreen: the opening scope, moves, Up and Down, the read-only rules, the save
// prompt and the order of the messages posted to the frame, Enter, OK and a picture of the dialog.

#include "definitions/PGDisplayVisibility.h"

#include "platform/com/Bstr.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApi.h"

#include "EnglishTexts.h"
#include "TestEnv.h"
#include "UserInput.h"

#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// The frame's side: records the dialog's messages (and frees the BSTRs it is handed).
class FrameProbe : public CWnd {
 public:
  // One recorded message. appList is true for wParam 0, which in WM_USER+29 asks for the
  // application list instead of a user's.
  struct Posted {
    UINT message;
    CString user;  // WM_USER+29: the user asked for ("" for wParam 0)
    bool appList;
  };
  BOOL Make() { return Create(nullptr, u"frame", WS_OVERLAPPED, CRect(0, 0, 200, 200), nullptr, 0); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The three messages are consumed here and do not reach the base class; everything else takes
    // the normal path.
    if (message >= WM_USER + 28 && message <= WM_USER + 30) {
      Posted p{message, CString(), wParam == 0};
      // The receiver of WM_USER+29 owns the BSTR in wParam. Its text is copied into the record
      // first, because the string is gone after SysFreeString.
      if (message == WM_USER + 29 && wParam) {
        p.user = CString(reinterpret_cast<BSTR>(wParam));
        SysFreeString(reinterpret_cast<BSTR>(wParam));
      }
      posted.push_back(p);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Posted& p : posted) out.push_back(p.message);
    return out;
  }
  std::vector<Posted> posted;
};

std::vector<CString> V(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

// The entries come back in list order, so a comparison with V checks the sequence as well as the
// content.
std::vector<CString> Entries(const CListBox& list) {
  std::vector<CString> out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    out.push_back(text);
  }
  return out;
}

// The three edit rights in the order in which SetDisplayData takes them.
struct Rights {
  BOOL project, application, user;
};

class PGDisplayVisibilityDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    defs_test::LoadEnglishTexts();
    ASSERT_TRUE(m_frame.Make());
    // Questions are answered in code, so no message box waits for a person. m_answer is read at
    // the moment of the question, which lets a test switch from Yes to No halfway through.
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& r) {
      m_questions.push_back(r.text);
      return m_answer;
    });
  }
  void TearDown() override {
    // The answerer captures this fixture and must not outlive it.
    platform::ui::SetMessageBoxAnswerer({});
    if (m_dlg.GetSafeHwnd()) m_dlg.DestroyWindow();
    // Messages still in the queue are delivered while the frame exists, so that the probe can free
    // the BSTR of a pending WM_USER+29.
    platform::ui::PumpMessages();
    m_frame.DestroyWindow();
  }
  // Opens the dialog for user op1 with the four displays A.v to D.v. The shortcuts decide the
  // opening scope: a non-empty user list opens the user scope, otherwise the application scope is
  // shown.
  void Open(Rights rights, std::vector<CString> userShortcuts, std::vector<CString> appShortcuts,
            std::vector<CString> users = V({u"op1"})) {
    m_dlg.SetDisplayData(rights.project, rights.application, rights.user, u"op1", std::move(userShortcuts),
                         std::move(appShortcuts), V({u"A.v", u"B.v", u"C.v", u"D.v"}), std::move(users));
    ASSERT_TRUE(m_dlg.Create(CPGDisplayVisibility::IDD, &m_frame));
  }
  // Sends only the command, without touching the control. A radio button's check state must
  // therefore be set beforehand, and the command arrives even when the button is disabled.
  void Click(int id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  void Select(CListBox& list, int index) { testenv::ClickListRow(list, index); }
  BOOL Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); }
  BOOL Checked(int id) { return m_dlg.IsDlgButtonChecked(id) == BST_CHECKED; }

  FrameProbe m_frame;
  CPGDisplayVisibility m_dlg{nullptr};
  int m_answer = IDYES;
  std::vector<CString> m_questions;
};

TEST_F(PGDisplayVisibilityDialogTest, OpensInUserScopeOnlyWithOwnShortcuts) {
  Open({FALSE, TRUE, FALSE}, V({}), V({u"B.v", u"A.v"}));
  EXPECT_TRUE(Checked(1061));
  EXPECT_FALSE(Checked(1064));
  // The Selected list keeps the order of the shortcuts, B.v before A.v, and the All list shows
  // what is left of the four displays.
  EXPECT_EQ(Entries(m_dlg.m_selectedList), V({u"B.v", u"A.v"}));
  EXPECT_EQ(Entries(m_dlg.m_allList), V({u"C.v", u"D.v"}));
  EXPECT_FALSE(m_dlg.m_usersList.IsWindowEnabled());  // parked
  // While the application scope is shown the user list is disabled, and the index of its selected
  // user is kept here for the return to the user scope.
  EXPECT_EQ(m_dlg.m_savedUserIndex, 0);
  EXPECT_TRUE(m_dlg.m_appScope);
  m_dlg.DestroyWindow();

  // The same dialog object is opened a second time, so the scope has to follow the new data and
  // not what the first opening left behind.
  Open({FALSE, TRUE, FALSE}, V({u"D.v"}), V({u"B.v"}));
  EXPECT_TRUE(Checked(1064));
  EXPECT_EQ(Entries(m_dlg.m_selectedList), V({u"D.v"}));
  EXPECT_EQ(m_dlg.m_usersList.GetCurSel(), 0);
  EXPECT_FALSE(m_dlg.m_appScope);
  // Nothing is selected and nothing has changed yet, so the move buttons for a single display and
  // Apply start disabled.
  EXPECT_FALSE(Enabled(1122));
  EXPECT_FALSE(Enabled(1119));
  EXPECT_FALSE(Enabled(3));
}

TEST_F(PGDisplayVisibilityDialogTest, DisplayNamesCompareWithLetterCase) {
  // The shortcut a.v does not match A.v, so A.v stays in the All list, while B.v matches exactly
  // and leaves it.
  Open({TRUE, FALSE, FALSE}, V({}), V({u"a.v", u"B.v"}));
  EXPECT_EQ(Entries(m_dlg.m_allList), V({u"A.v", u"C.v", u"D.v"}));
}

// The project right makes every list here editable. The application right covers the application
// list and the user's own list, the user right covers only the own list, and without any right
// even the own list is read-only.
TEST_F(PGDisplayVisibilityDialogTest, ReadOnlyRulesByRightScopeAndUser) {
  struct Case {
    Rights rights;
    bool userScope;
    const char16_t* shownUser;  // in the user scope
    bool editable;
  };
  const Case cases[] = {
      {{TRUE, FALSE, FALSE}, false, u"", true},
      {{FALSE, TRUE, FALSE}, false, u"", true},
      {{FALSE, FALSE, TRUE}, false, u"", false},
      {{FALSE, FALSE, TRUE}, true, u"op1", true},
      {{FALSE, TRUE, FALSE}, true, u"op1", true},
      {{FALSE, TRUE, TRUE}, true, u"op2", false},
      {{TRUE, FALSE, FALSE}, true, u"op2", true},
      {{FALSE, FALSE, FALSE}, true, u"op1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rights.project << c.rights.application << c.rights.user << c.userScope
                                    << CString(c.shownUser).ToUtf8());
    // The two shortcuts are passed as the user's or the application's, which makes the dialog open
    // in the scope the row needs.
    Open(c.rights, c.userScope ? V({u"A.v", u"B.v"}) : V({}), c.userScope ? V({}) : V({u"A.v", u"B.v"}),
         V({u"op1", u"op2"}));
    if (c.userScope) {
      // Setting the selection from code sends no selection message, so the lists are filled by
      // hand, as the frame would do in answer to WM_USER+29.
      m_dlg.m_usersList.SetCurSel(m_dlg.m_usersList.FindStringExact(-1, c.shownUser));
      m_dlg.FillDisplayLists(V({u"A.v", u"B.v"}));
    }
    Select(m_dlg.m_selectedList, 0);
    EXPECT_EQ(m_dlg.m_allList.IsWindowEnabled(), c.editable);
    EXPECT_EQ(m_dlg.m_selectedList.IsWindowEnabled(), c.editable);
    EXPECT_EQ(Enabled(1121), c.editable);
    EXPECT_EQ(Enabled(1123), c.editable);
    EXPECT_EQ(Enabled(1119), c.editable);  // "<" follows the selection only while editable
    EXPECT_FALSE(Enabled(1154));           // the first entry cannot go up
    // The first of two entries can move down, so this button depends on the edit right alone.
    EXPECT_EQ(Enabled(1155), c.editable);
    m_dlg.DestroyWindow();
  }
}

TEST_F(PGDisplayVisibilityDialogTest, MovesUpDownAndAllSetModifiedExceptOnEmptyLists) {
  Open({FALSE, TRUE, FALSE}, V({}), V({}));
  // The list has nothing to move, so the click must not mark the dialog as modified, and Apply
  // stays disabled.
  Click(1123);  // "<<" on an empty Selected list
  EXPECT_FALSE(m_dlg.m_modified);
  EXPECT_FALSE(Enabled(3));

  Select(m_dlg.m_allList, 2);  // C.v
  EXPECT_TRUE(Enabled(1122));
  Click(1122);
  Select(m_dlg.m_allList, 0);  // A.v
  // A double click in the All list moves the entry just as the ">" button does. C.v has already
  // left, so row 0 is A.v and it is appended after C.v.
  m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1118, LBN_DBLCLK), 0);
  EXPECT_EQ(Entries(m_dlg.m_selectedList), V({u"C.v", u"A.v"}));
  EXPECT_TRUE(m_dlg.m_modified);
  EXPECT_TRUE(Enabled(3));
  // The moved entry took the selection with it, so there is nothing left for ">" to act on.
  EXPECT_FALSE(Enabled(1122));

  Select(m_dlg.m_selectedList, 1);
  EXPECT_TRUE(Enabled(1154));
  EXPECT_FALSE(Enabled(1155));
  // The command reaches the handler although the button is disabled, so the handler itself has to
  // check for the last entry.
  Click(1155);  // Down on the last entry does nothing
  EXPECT_EQ(Entries(m_dlg.m_selectedList), V({u"C.v", u"A.v"}));
  Click(1154);
  EXPECT_EQ(Entries(m_dlg.m_selectedList), V({u"A.v", u"C.v"}));
  // The selection follows the moved entry from row 1 to row 0, which is why Up is disabled right
  // after.
  EXPECT_EQ(m_dlg.m_selectedList.GetCurSel(), 0);
  EXPECT_FALSE(Enabled(1154));

  Click(1119);  // "<" back into the sorted All list
  EXPECT_EQ(Entries(m_dlg.m_allList), V({u"A.v", u"B.v", u"D.v"}));
  Click(1121);
  // ">>" appends the remaining entries in All list order behind C.v, which was the only one still
  // selected.
  EXPECT_EQ(Entries(m_dlg.m_selectedList), V({u"C.v", u"A.v", u"B.v", u"D.v"}));
  EXPECT_EQ(m_dlg.m_allList.GetCount(), 0);
  // The flag is cleared by hand, so that the next click alone decides whether it is set again.
  m_dlg.m_modified = FALSE;
  Click(1121);  // ">>" on an empty All list
  EXPECT_FALSE(m_dlg.m_modified);
}

TEST_F(PGDisplayVisibilityDialogTest, ApplyStoresAndPostsWithoutPrompt) {
  Open({FALSE, TRUE, FALSE}, V({}), V({u"B.v"}));
  Select(m_dlg.m_allList, 0);
  Click(1122);
  // Apply copies the list and the scope into the result members, clears the modified flag and so
  // disables itself again.
  Click(3);
  EXPECT_EQ(m_dlg.m_resultDisplays, V({u"B.v", u"A.v"}));
  EXPECT_TRUE(m_dlg.m_resultAppScope);
  EXPECT_FALSE(m_dlg.m_modified);
  EXPECT_FALSE(Enabled(3));
  // The dialog posts its messages instead of sending them, so the frame sees nothing until the
  // queue is pumped.
  platform::ui::PumpMessages();
  EXPECT_EQ(m_frame.Messages(), (std::vector<UINT>{WM_USER + 28}));
  EXPECT_TRUE(m_questions.empty());
}

TEST_F(PGDisplayVisibilityDialogTest, ScopeChangeWithChangesAsksAndPostsStoreBeforeFill) {
  Open({FALSE, TRUE, FALSE}, V({}), V({u"B.v"}));
  Select(m_dlg.m_allList, 0);
  Click(1122);
  // To the user scope: Yes stores the application list (the remembered scope) first.
  m_dlg.CheckDlgButton(1064, BST_CHECKED);
  // Both radio buttons are set explicitly, since Click sends only the command. The handler finds
  // the new scope in the buttons and the old one in m_appScope.
  m_dlg.CheckDlgButton(1061, BST_UNCHECKED);
  Click(1064);
  EXPECT_EQ(m_questions, V({u"Do you want to save the changes?"}));
  EXPECT_TRUE(m_dlg.m_resultAppScope);
  EXPECT_EQ(m_dlg.m_resultDisplays, V({u"B.v", u"A.v"}));
  EXPECT_FALSE(m_dlg.m_modified);
  EXPECT_EQ(m_dlg.m_currentUser, CString(u"op1"));
  platform::ui::PumpMessages();
  // The store message has to come before the request for the new list, so that the frame deals
  // with the changed application list first and then looks up op1.
  ASSERT_EQ(m_frame.Messages(), (std::vector<UINT>{WM_USER + 28, WM_USER + 29}));
  EXPECT_EQ(m_frame.posted[1].user, CString(u"op1"));

  // The frame answers with the user's list; a No discards the next changes and asks for the application list.
  m_dlg.FillDisplayLists(V({u"D.v"}));
  EXPECT_EQ(Entries(m_dlg.m_allList), V({u"A.v", u"B.v", u"C.v"}));
  Select(m_dlg.m_allList, 0);
  Click(1122);
  // With No the changes are dropped: the modified flag is cleared, no WM_USER+28 is posted, and
  // only the request for the application list goes out.
  m_answer = IDNO;
  m_frame.posted.clear();
  m_dlg.CheckDlgButton(1061, BST_CHECKED);
  m_dlg.CheckDlgButton(1064, BST_UNCHECKED);
  Click(1061);
  EXPECT_EQ(m_questions.size(), 2u);
  EXPECT_FALSE(m_dlg.m_modified);
  EXPECT_FALSE(Enabled(3));
  platform::ui::PumpMessages();
  ASSERT_EQ(m_frame.Messages(), (std::vector<UINT>{WM_USER + 29}));
  EXPECT_TRUE(m_frame.posted[0].appList);
}

TEST_F(PGDisplayVisibilityDialogTest, ReadOnlyListNeverPrompts) {
  // The check looks at the newly chosen list: here the user's own, which no right makes editable.
  Open({FALSE, FALSE, FALSE}, V({}), V({u"B.v"}));
  m_dlg.m_modified = TRUE;  // cannot come from the user here; the prompt still must not ask
  m_dlg.CheckDlgButton(1064, BST_CHECKED);
  m_dlg.CheckDlgButton(1061, BST_UNCHECKED);
  Click(1064);
  EXPECT_TRUE(m_questions.empty());
}

TEST_F(PGDisplayVisibilityDialogTest, EnterIsSwallowedAndOkEndsWithModifiedKept) {
  m_dlg.SetDisplayData(FALSE, TRUE, FALSE, u"op1", V({}), V({u"B.v"}), V({u"A.v", u"B.v"}), V({u"op1"}));
  INT_PTR result = -1;
  bool enterSwallowed = false;
  // DoModal does not return until the dialog closes, so the input is queued beforehand and runs
  // inside its message loop.
  QTimer::singleShot(0, [&] {
    MSG enter;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    // TRUE means that the key has been handled and is not passed on, so Enter cannot trigger a
    // default button and close the dialog.
    enterSwallowed = m_dlg.PreTranslateMessage(&enter) == TRUE;
    // B.v is already a shortcut, so the All list holds only A.v and row 0 is that entry.
    testenv::ClickListRow(m_dlg.m_allList, 0);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1122, BN_CLICKED), 0);
    const QString file = testenv::OutputFolder() + "/dialog237.png";
    m_dlg.GetWidget()->grab().save(file, "PNG");
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  result = m_dlg.DoModal();
  EXPECT_TRUE(enterSwallowed);
  EXPECT_EQ(result, IDOK);
  // Unlike Apply, OK leaves the flag set, so the caller can still tell after DoModal that there is
  // something to store.
  EXPECT_TRUE(m_dlg.m_modified);
  EXPECT_EQ(m_dlg.m_resultDisplays, V({u"B.v", u"A.v"}));
  EXPECT_TRUE(QFileInfo::exists(testenv::OutputFolder() + "/dialog237.png"));
}

TEST_F(PGDisplayVisibilityDialogTest, OkWithoutChangesStoresNothingButPosts) {
  Open({FALSE, TRUE, FALSE}, V({}), V({u"B.v"}));
  // Without changes OK leaves the result list empty, and the frame still gets WM_USER+30, so it
  // hears of the closing in this case as well.
  Click(IDOK);
  EXPECT_FALSE(m_dlg.m_modified);
  EXPECT_TRUE(m_dlg.m_resultDisplays.empty());
  platform::ui::PumpMessages();
  EXPECT_EQ(m_frame.Messages(), (std::vector<UINT>{WM_USER + 30}));
}

TEST_F(PGDisplayVisibilityDialogTest, LocalizedTexts) {
  // The texts come from the English table that SetUp loads before the dialog is created.
  Open({FALSE, TRUE, FALSE}, V({}), V({}));
  CString text;
  m_dlg.GetWindowText(text);
  EXPECT_EQ(text, CString(u"Skylet - Process Displays Visibility"));
  m_dlg.GetDlgItemText(1064, text);
  EXPECT_EQ(text, CString(u"User specific"));
  m_dlg.GetDlgItemText(3, text);
  EXPECT_EQ(text, CString(u"Apply"));
}

TEST_F(PGDisplayVisibilityDialogTest, CarriesItsOwnClassRecordWithoutDynamicCreation) {
  const CRuntimeClass* record = m_dlg.GetRuntimeClass();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->m_lpszClassName, "CPGDisplayVisibility");
  // A null creation function means that the class supports IsKindOf but cannot be created from its
  // class record.
  EXPECT_EQ(record->m_pfnCreateObject, nullptr);
  EXPECT_TRUE(m_dlg.IsKindOf(RUNTIME_CLASS(CPGDisplayVisibility)));
  EXPECT_TRUE(m_dlg.IsKindOf(RUNTIME_CLASS(CWnd)));
}

}  // namespace
