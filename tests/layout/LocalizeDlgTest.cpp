// The Localize and Select Language dialogs run modally offscreen: the starting tab and texts, Enter moving
// to the tooltip, a typed text staying with its tab, New through the Select Language dialog, the questions
// of Remove, Remove All and the user definition, read-only and tooltip-less items, and a picture of each.

#include "layout/LocalizeDlg.h"
#include "layout/SelectLangDlg.h"

#include "definitions/EnglishTexts.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TabCtrl.h"

#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The dialog tests share one pattern: the fixture fills an input, Run hands it to the dialog, a
// queued callback plays the user while the modal loop runs, and the results are read once the
// dialog has ended. Controls are driven by command messages and read back by id. Message boxes
// never wait for a person, because an installed answerer records each question and replies with
// the fixture's current answer. Values that exist only while the dialog is open are checked in the
// callback or copied into locals and checked after Run.
std::vector<CString> L(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

class LocalizeDlgTest : public ::testing::Test {
 protected:
  // The current language EN stands at index 1 of both language lists, after the default "*.*". Of
  // allLanguages only EN is localized already, which leaves DE, FR and SV to be offered by New.
  void SetUp() override {
    defs_test::LoadEnglishTexts();
    // m_answer is read when a question is asked, not when the answerer is installed, so a test can
    // change the reply between two clicks of the same run.
    platform::ui::SetMessageBoxAnswerer([this](const platform::ui::MessageBoxRequest& r) {
      m_questions.push_back(r.text);
      return m_answer;
    });
    m_input.allLanguages = L({u"DE", u"EN", u"FR", u"SV"});
    m_input.currentLanguage = u"EN";
    m_input.nameLanguages = L({u"*.*", u"EN"});
    m_input.names = L({u"Open all", u"Open"});
    m_input.toolTipLanguages = m_input.nameLanguages;
    m_input.toolTips = L({u"Opens all", u"Opens"});
    m_input.userName = u"My open";
    m_input.userToolTip = u"My tip";
    m_input.toolTipsShown = TRUE;
  }
  // The installed answerer captures this fixture, which is destroyed after each test, so it has to
  // be replaced before then.
  void TearDown() override { platform::ui::SetMessageBoxAnswerer({}); }

  // Runs the dialog modally; `whileOpen` acts as the user and must end it.
  INT_PTR Run(const std::function<void(CLocalizeDlg&)>& whileOpen) {
    // The same dialog object serves every Run of a test, so the input is set anew each time;
    // changes a test makes to m_input take effect at its next Run.
    m_dlg.SetLocalizeInputs(m_input);
    // DoModal blocks until the dialog ends, so the user's actions must be queued first; the zero
    // timer fires once the modal loop processes events. Capturing by reference is fine because Run
    // is still on the stack then.
    QTimer::singleShot(0, [&] { whileOpen(m_dlg); });
    const INT_PTR answer = m_dlg.DoModal();
    // Read after OK and Cancel alike; a test that cancels should look at the answer rather than
    // rely on m_result.
    m_dlg.GetLocalizeResults(m_result);
    return answer;
  }
  // SendMessage returns only after the handler has run, so a test can check the effect on its next
  // line. It delivers just the notification and does not toggle a check box.
  static void Click(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  static CString Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
  }
  static BOOL Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled(); }
  static BOOL Shown(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowVisible(); }
  static void Type(CWnd& dialog, int id, const CString& text) {
    dialog.GetDlgItem(id)->SetFocus();
    dialog.SetDlgItemText(id, text);
  }
  // Enter pressed in the control.
  static BOOL Enter(CDialog& dialog, int id) {
    MSG enter;
    enter.hwnd = dialog.GetDlgItem(id)->m_hWnd;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    return dialog.PreTranslateMessage(&enter);
  }
  // Goes through the Qt tab bar because setCurrentIndex emits its change signal, as a user's click
  // would, and the dialog has to react by exchanging the texts.
  static void SelectTab(CLocalizeDlg& dialog, int index) { dialog.m_tabs.TabBar()->setCurrentIndex(index); }
  // Checks only that the image could be written; its content is not compared with anything.
  static void Picture(CWnd& dialog, const char* name) {
    EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/" + name, "PNG")) << name;
  }

  LocalizeInput m_input;
  LocalizeResult m_result;
  CLocalizeDlg m_dlg{nullptr};
  // Questions are confirmed unless a test sets another answer.
  int m_answer = IDYES;
  std::vector<CString> m_questions;
};

TEST_F(LocalizeDlgTest, OpensOnTheCurrentLanguageWithTheTextsOfTheStringTable) {
  CString caption, group;
  int tabs = 0, selected = -1;
  // Each flag starts at the opposite of its expected value, so a callback that never ran cannot
  // pass the test.
  BOOL locInUse = FALSE, userInUse = TRUE, userEdit = TRUE;
  const INT_PTR answer = Run([&](CLocalizeDlg& d) {
    d.GetWindowText(caption);
    group = Text(d, 1189);
    tabs = d.m_tabs.GetItemCount();
    selected = d.m_tabs.GetCurSel();
    EXPECT_EQ(Text(d, CLocalizeDlg::kNameEdit), CString(u"Open"));
    EXPECT_EQ(Text(d, CLocalizeDlg::kToolTipEdit), CString(u"Opens"));
    EXPECT_EQ(Text(d, CLocalizeDlg::kUserNameEdit), CString(u"My open"));
    locInUse = d.IsDlgButtonChecked(CLocalizeDlg::kLocalizationsInUseBox) == BST_CHECKED;
    userInUse = d.IsDlgButtonChecked(CLocalizeDlg::kUserDefinitionInUseBox) == BST_CHECKED;
    userEdit = Enabled(d, CLocalizeDlg::kUserNameEdit);
    Picture(d, "LocalizeDlg.png");
    Click(d, IDCANCEL);
  });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(caption, CString(u"Skylet - Localize"));
  EXPECT_EQ(group, CString(u"User Definition"));
  EXPECT_EQ(tabs, 2);
  EXPECT_EQ(selected, 1);
  EXPECT_TRUE(locInUse);
  EXPECT_FALSE(userInUse || userEdit);
}

TEST_F(LocalizeDlgTest, EnterMovesFromNameToTooltipAndTypedTextsStayWithTheirTab) {
  BOOL swallowed = FALSE, inTooltip = FALSE, toolTipSwallowed = FALSE;
  Run([&](CLocalizeDlg& d) {
    // Qt gives keyboard focus only inside the active window, and the check for the tooltip edit
    // below depends on focus.
    QApplication::setActiveWindow(d.GetWidget());
    Type(d, CLocalizeDlg::kNameEdit, u"Open it");
    swallowed = Enter(d, CLocalizeDlg::kNameEdit);
    inTooltip = CWnd::GetFocus() == d.GetDlgItem(CLocalizeDlg::kToolTipEdit);
    toolTipSwallowed = Enter(d, CLocalizeDlg::kToolTipEdit);
    // Leaving tab 1 must store "Open it" under EN before the edit is refilled with the default's
    // "Open all".
    SelectTab(d, 0);
    EXPECT_EQ(Text(d, CLocalizeDlg::kNameEdit), CString(u"Open all"));
    Type(d, CLocalizeDlg::kNameEdit, u"Open everything");
    // "Open everything" has not been followed by a tab change, so OK itself must bring the pending
    // text into the result.
    Click(d, IDOK);
  });
  EXPECT_TRUE(swallowed);
  EXPECT_TRUE(inTooltip);
  EXPECT_TRUE(toolTipSwallowed);
  // Results are in tab order: the default edited last comes first, then EN edited before it.
  EXPECT_EQ(m_result.names, L({u"Open everything", u"Open it"}));
  EXPECT_EQ(m_result.toolTips, L({u"Opens all", u"Opens"}));
}

TEST_F(LocalizeDlgTest, NewOffersTheLanguagesNotYetThereAndAddsTheChosenOneEmpty) {
  std::vector<CString> offered;
  CString selectCaption;
  // Stands in for running the second dialog when New is clicked. The inner timer is queued before
  // the nested DoModal for the same reason as in Run.
  m_dlg.m_runSelectLanguage = [&](CSelectLangDlg& select) {
    QTimer::singleShot(0, [&] {
      for (int i = 0; i < select.m_languageList.GetCount(); ++i) {
        CString code;
        select.m_languageList.GetText(i, code);
        offered.push_back(code);
      }
      select.GetWindowText(selectCaption);
      // Index 2 of the offered DE, FR, SV is SV, the language expected at the end of the result.
      select.m_languageList.SetCurSel(2);
      Picture(select, "SelectLangDlg.png");
      Click(select, IDOK);
    });
    return select.DoModal();
  };
  int tabs = 0, selected = -1;
  Run([&](CLocalizeDlg& d) {
    // Returns only after the nested dialog has closed, so the new tab can be counted at once.
    Click(d, CLocalizeDlg::kNewButton);
    tabs = d.m_tabs.GetItemCount();
    selected = d.m_tabs.GetCurSel();
    EXPECT_TRUE(Text(d, CLocalizeDlg::kNameEdit).IsEmpty());
    Click(d, IDOK);
  });
  EXPECT_EQ(offered, L({u"DE", u"FR", u"SV"}));
  EXPECT_EQ(selectCaption, CString(u"Skylet - Select Language"));
  EXPECT_EQ(tabs, 3);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(m_result.nameLanguages, L({u"*.*", u"EN", u"SV"}));
  // A language added without any text is kept, with an empty entry that holds the lists at equal
  // length.
  EXPECT_EQ(m_result.names, L({u"Open all", u"Open", u""}));
  EXPECT_EQ(m_result.toolTips, L({u"Opens all", u"Opens", u""}));
}

TEST_F(LocalizeDlgTest, RemovingAsksFirstAndRemoveAllLeavesTheLocalizationsDisabled) {
  std::vector<CString> afterNo;
  BOOL nameEdit = TRUE, remove = TRUE;
  Run([&](CLocalizeDlg& d) {
    // A No must leave both tabs in place; the same button is then clicked again with Yes.
    m_answer = IDNO;
    Click(d, CLocalizeDlg::kRemoveButton);
    EXPECT_EQ(d.m_tabs.GetItemCount(), 2);
    m_answer = IDYES;
    Click(d, CLocalizeDlg::kRemoveButton);  // the current language's tab
    EXPECT_EQ(d.m_tabs.GetItemCount(), 1);
    EXPECT_EQ(Text(d, CLocalizeDlg::kNameEdit), CString(u"Open all")) << "back on the default";
    Click(d, CLocalizeDlg::kRemoveAllButton);
    nameEdit = Enabled(d, CLocalizeDlg::kNameEdit);
    remove = Enabled(d, CLocalizeDlg::kRemoveButton) || Enabled(d, CLocalizeDlg::kRemoveAllButton);
    Click(d, CLocalizeDlg::kUserRemoveButton);
    EXPECT_TRUE(Text(d, CLocalizeDlg::kUserNameEdit).IsEmpty());
    Click(d, IDOK);
  });
  // Four questions: Remove answered No, Remove answered Yes, Remove All, and the user definition.
  // The assertion stops the test here, since the indexing below needs all of them.
  ASSERT_EQ(m_questions.size(), 4u);
  EXPECT_EQ(m_questions[0], CString(u"Are you sure you want to remove the localization?"));
  EXPECT_EQ(m_questions[2], CString(u"Are you sure you want to remove all localizations?"));
  EXPECT_EQ(m_questions[3], CString(u"Are you sure you want to remove user specific definition?"));
  EXPECT_FALSE(nameEdit || remove);
  EXPECT_TRUE(m_result.nameLanguages.empty());
  EXPECT_TRUE(m_result.userName.IsEmpty() && m_result.userToolTip.IsEmpty());
  EXPECT_FALSE(m_result.userDefinitionInUse);
}

TEST_F(LocalizeDlgTest, ChoosingTheUserDefinitionSwitchesTheEditsAndIsTheResult) {
  BOOL nameEdit = TRUE, userEdit = FALSE, locChecked = TRUE;
  Run([&](CLocalizeDlg& d) {
    // The box is set by hand before the click because the notification alone leaves its state as
    // it was.
    d.CheckDlgButton(CLocalizeDlg::kUserDefinitionInUseBox, BST_CHECKED);
    Click(d, CLocalizeDlg::kUserDefinitionInUseBox);
    nameEdit = Enabled(d, CLocalizeDlg::kNameEdit);
    userEdit = Enabled(d, CLocalizeDlg::kUserNameEdit);
    locChecked = d.IsDlgButtonChecked(CLocalizeDlg::kLocalizationsInUseBox) == BST_CHECKED;
    // Emptying the user name clears and disables its tooltip. Typing "Mine" afterwards does not
    // bring "My tip" back, which is why the resulting tooltip is empty.
    Type(d, CLocalizeDlg::kUserNameEdit, CString());
    EXPECT_TRUE(Text(d, CLocalizeDlg::kUserToolTipEdit).IsEmpty());
    EXPECT_FALSE(Enabled(d, CLocalizeDlg::kUserToolTipEdit));
    Type(d, CLocalizeDlg::kUserNameEdit, u"Mine");
    Click(d, IDOK);
  });
  EXPECT_FALSE(nameEdit || locChecked);
  EXPECT_TRUE(userEdit);
  EXPECT_TRUE(m_result.userDefinitionInUse);
  EXPECT_EQ(m_result.userName, CString(u"Mine"));
  EXPECT_TRUE(m_result.userToolTip.IsEmpty());
}

TEST_F(LocalizeDlgTest, ReadOnlyAndTooltipLessItems) {
  m_input.readOnly = TRUE;
  Run([&](CLocalizeDlg& d) {
    for (const int id : {CLocalizeDlg::kNameEdit, CLocalizeDlg::kToolTipEdit, CLocalizeDlg::kNewButton,
                         CLocalizeDlg::kRemoveButton, CLocalizeDlg::kRemoveAllButton,
                         CLocalizeDlg::kLocalizationsInUseBox, CLocalizeDlg::kUserNameEdit,
                         CLocalizeDlg::kUserToolTipEdit, CLocalizeDlg::kUserRemoveButton,
                         CLocalizeDlg::kUserDefinitionInUseBox})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, IDOK) && Enabled(d, IDCANCEL));
    Click(d, IDOK);
  });
  // OK on a read-only item hands back the texts it was given.
  EXPECT_EQ(m_result.names, m_input.names);
  EXPECT_EQ(m_result.userName, m_input.userName);

  m_input.readOnly = FALSE;
  // The input still carries two tooltip languages and two tooltips, so the empty lists in the
  // second result come from this flag alone.
  m_input.toolTipsShown = FALSE;
  Run([&](CLocalizeDlg& d) {
    for (const int id : {CLocalizeDlg::kToolTipEdit, CLocalizeDlg::kToolTipLabel, CLocalizeDlg::kUserToolTipEdit,
                         CLocalizeDlg::kUserToolTipLabel})
      EXPECT_FALSE(Shown(d, id)) << id;
    EXPECT_TRUE(Shown(d, CLocalizeDlg::kNameEdit));
    Click(d, IDOK);
  });
  EXPECT_TRUE(m_result.toolTipLanguages.empty() && m_result.toolTips.empty());
}

}  // namespace
