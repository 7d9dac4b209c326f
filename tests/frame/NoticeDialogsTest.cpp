// The frame's notice dialogs run modally offscreen: their texts, initial states, what OK and Cancel give
// back, the shortcut list, and a picture of each.

#include "frame/PDVersionUpgrade.h"
#include "frame/ResetIcons.h"
#include "frame/ResetLayout.h"
#include "frame/ShortcutKeysDlg.h"

#include "definitions/EnglishTexts.h"

#include "TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog modally; `whileOpen` acts as the user once it is shown and must end it.
INT_PTR RunModal(CDialog& dialog, const std::function<void()>& whileOpen) {
  QTimer::singleShot(0, whileOpen);
  return dialog.DoModal();
}

void Click(CWnd& dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id)->GetWidget());
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

CString Text(CWnd& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

CString Caption(CWnd& dialog) {
  CString text;
  dialog.GetWindowText(text);
  return text;
}

void Picture(CWnd& dialog, const char* name) {
  EXPECT_TRUE(dialog.GetWidget()->grab().save(testenv::OutputFolder() + "/" + name, "PNG")) << name;
}

class NoticeDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { defs_test::LoadEnglishTexts(); }
};

TEST_F(NoticeDialogsTest, VersionUpgradeShowsTheCallersTextsAndGivesTheCheckBackOnOkOnly) {
  BOOL dontShow = 7;
  CPDVersionUpgrade dialog;
  dialog.m_sCaption = u"Skylet - Version Upgrade Notice";
  dialog.m_sMessage = u"Please note that Network Topology Coloring is not migrated automatically.";
  const INT_PTR result = RunModal(dialog, [&] {
    EXPECT_EQ(Caption(dialog), CString(u"Skylet - Version Upgrade Notice"));
    EXPECT_EQ(Text(dialog, 1210), dialog.m_sMessage);
    EXPECT_EQ(Text(dialog, 1159), CString(u"Don't show this message again"));
    EXPECT_EQ(dialog.IsDlgButtonChecked(1159), static_cast<UINT>(BST_UNCHECKED));
    Click(dialog, 1159);
    Picture(dialog, "dlg-289-versionupgrade.png");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(dialog.m_bDontShowAgain);

  // Closed without OK: the caller's flag stays as it was.
  QTimer::singleShot(0, [] {
    QWidget* open = QApplication::activeModalWidget();
    ASSERT_NE(open, nullptr);
    open->close();
  });
  EXPECT_FALSE(CPDVersionUpgrade::RunNotice(nullptr, u"Title", u"Text", dontShow));
  EXPECT_EQ(dontShow, 7);
}

// Keep starts checked for either question: OK alone never throws the user's own icons away.
TEST_F(NoticeDialogsTest, ResetIconsAsksByColourQualityAndKeepsUserIconsUnlessUnchecked) {
  struct Case {
    BOOL colourChanged;
    const char16_t* question;
    bool uncheck;
  } cases[] = {
      {TRUE, u"Color quality has changed. Do you want to reset icons?", false},
      {FALSE, u"Are you sure you want to reset the icons?", false},
      {FALSE, u"Are you sure you want to reset the icons?", true},
  };
  for (const Case& c : cases) {
    CResetIcons dialog;
    dialog.m_bColorQualityChanged = c.colourChanged;
    const INT_PTR result = RunModal(dialog, [&] {
      EXPECT_EQ(Caption(dialog), CString(u"Skylet - Icons Reset Confirmation"));
      EXPECT_EQ(Text(dialog, 1196), CString(c.question));
      EXPECT_EQ(dialog.IsDlgButtonChecked(1153), static_cast<UINT>(BST_CHECKED));
      if (c.colourChanged) Picture(dialog, "dlg-258-reseticons.png");
      if (c.uncheck) Click(dialog, 1153);
      Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_bKeepUserModifications, !c.uncheck);
  }

  CResetIcons cancelled;
  cancelled.m_bColorQualityChanged = TRUE;
  EXPECT_EQ(RunModal(cancelled, [&] { Click(cancelled, IDCANCEL); }), IDCANCEL);
  EXPECT_FALSE(cancelled.m_bKeepUserModifications);
}

TEST_F(NoticeDialogsTest, ResetLayoutOffersTheSavedFileOnlyWhenThereIsOne) {
  {
    CResetLayout dialog;
    RunModal(dialog, [&] {
      EXPECT_FALSE(dialog.GetDlgItem(1062)->IsWindowEnabled());
      EXPECT_EQ(dialog.IsDlgButtonChecked(1062), static_cast<UINT>(BST_UNCHECKED));
      EXPECT_EQ(dialog.IsDlgButtonChecked(1063), static_cast<UINT>(BST_CHECKED));
      Click(dialog, IDOK);
    });
    EXPECT_FALSE(dialog.m_bResetToSavedLayout);
  }
  {
    CResetLayout dialog;
    dialog.m_sSavedLayoutFile = u"C:\\kn\\apl\\APL1\\par\\op1\\SDIActiveBar.tb2_backup";
    RunModal(dialog, [&] {
      EXPECT_EQ(Text(dialog, 1196),
                CString(u"The layout files will be deleted. Are you sure you want to reset the layout?"));
      EXPECT_TRUE(dialog.GetDlgItem(1062)->IsWindowEnabled());
      EXPECT_EQ(dialog.IsDlgButtonChecked(1062), static_cast<UINT>(BST_CHECKED));
      Picture(dialog, "dlg-168-resetlayout.png");
      Click(dialog, 1063);
      EXPECT_EQ(dialog.IsDlgButtonChecked(1062), static_cast<UINT>(BST_UNCHECKED));
      Click(dialog, 1062);
      EXPECT_EQ(dialog.IsDlgButtonChecked(1063), static_cast<UINT>(BST_UNCHECKED));
      Click(dialog, IDOK);
    });
    EXPECT_TRUE(dialog.m_bResetToSavedLayout);
  }
  {
    CResetLayout dialog;
    dialog.m_sSavedLayoutFile = u"saved.tb2";
    EXPECT_EQ(RunModal(dialog, [&] { Click(dialog, IDCANCEL); }), IDCANCEL);
    EXPECT_FALSE(dialog.m_bResetToSavedLayout);
  }
}

TEST_F(NoticeDialogsTest, ShortcutListHasTwentyThreeLinesInOrderWithoutATrailingBreak) {
  const CString list = CShortcutKeysDlg::BuildShortcutList();
  const QStringList lines = list.qstr().split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 23);
  EXPECT_EQ(lines[0], QStringLiteral("Navigate to first item: Alt+Ctrl+Home"));
  EXPECT_EQ(lines[4], QStringLiteral("Pan or step left: Left Arrow"));
  EXPECT_EQ(lines[8], QStringLiteral("Pan with mouse: Alt+Left Mouse Drag"));
  EXPECT_EQ(lines[12], QStringLiteral("Zoom reset: Alt+Ctrl+Space"));
  EXPECT_EQ(lines[15], QStringLiteral("Show or hide Menu Bar: Alt+Ctrl+U"));
  EXPECT_EQ(lines[22], QStringLiteral("Reset toolbar positions: Alt+Ctrl+T"));
  EXPECT_FALSE(list.qstr().endsWith(QStringLiteral("\n")));

  CShortcutKeysDlg dialog;
  RunModal(dialog, [&] {
    EXPECT_EQ(Caption(dialog), CString(u"Skylet - Non-assignable Shortcut Keys"));
    EXPECT_EQ(Text(dialog, IDOK), CString(u"Close"));
    EXPECT_EQ(Text(dialog, 1023).qstr().count(QLatin1Char('\n')), 22);
    Picture(dialog, "dlg-288-shortcutkeys.png");
    Click(dialog, IDOK);
  });
}

}  // namespace
