// The note dialogs against the program's real main frame and login handler: "Configure..." writes the link
// settings into the global default file under the frame's settings lock and has the frame stamp and copy
// them into the application's file, and a logout closes the note, links and add-link dialogs (nothing of
// the note is stored).

#include "StartupFixture.h"

#include "foundation/FilePathGen.h"
#include "foundation/IniFileHandle.h"
#include "platform/ui/FileChooser.h"
#include "view/AddLinkDlg.h"
#include "view/CorvaneView.h"
#include "view/CustomizeNoteMarkerDlg.h"
#include "view/NoteMarkDlg.h"
#include "view/ShowLinks.h"

#include <QAbstractButton>
#include <QTimer>

namespace {

using frametest::StartupTest;

void Click(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

class NoteMarkerFrameTest : public StartupTest {
 protected:
  CString Read(const CString& file, const char16_t* key) {
    return frame->GetIniFileHandle()->GetIniString(file, CNoteMarkDlg::kLinksSection, key);
  }
};

TEST_F(NoteMarkerFrameTest, ConfigureWritesTheLinkSettingsForEveryWorkplaceOfTheApplication) {
  Login();
  CNoteMarkDlg dialog;
  CFilePathGen& paths = frame->GetFilePathGen();
  dialog.m_globalIniFile = paths.GetGlobalDefaultIniFileFullPathFileName();
  dialog.m_iniFileHandle = frame->GetIniFileHandle();
  dialog.m_mayConfigure = 1;
  int linksShown = -1;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      CCustomizeNoteMarkerDlg* customize = dialog.CustomizeDialog();
      ASSERT_NE(customize, nullptr);
      qobject_cast<QAbstractButton*>(customize->GetDlgItem(1156)->GetWidget())->click();
      qobject_cast<QAbstractButton*>(customize->GetDlgItem(1157)->GetWidget())->click();
      Click(*customize, IDOK);
    });
    Click(dialog, 1041);
    linksShown = dialog.GetDlgItem(1037)->GetWidget()->isVisibleTo(dialog.GetWidget()) ? 1 : 0;
    Click(dialog, IDCANCEL);
  });
  dialog.DoModal();
  const CString global = paths.GetGlobalDefaultIniFileFullPathFileName();
  EXPECT_EQ(Read(global, u"EnableLinks"), CString(u"1"));
  EXPECT_EQ(Read(global, u"EnableLinksManipulate"), CString(u"1"));
  EXPECT_FALSE(Read(global, u"SyncTime").IsEmpty()) << "stamped by the frame";
  EXPECT_EQ(Read(paths.GetAppSpecificIniFileName(), u"EnableLinks"), CString(u"1")) << "copied by the frame";
  EXPECT_EQ(linksShown, 1) << "the settings are read again";
}

TEST_F(NoteMarkerFrameTest, ALogoutClosesTheNoteDialogsFromTheAddLinkDialogOutward) {
  Login();
  CNoteMarkDlg& dialog = view.NoteMarkDialog();
  INT_PTR links = -1, addLink = -1;
  QTimer::singleShot(0, [&] {
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] {
        ASSERT_TRUE(dialog.m_showLinks.m_addLinkDlg.GetSafeHwnd());
        handler->LogoutCleaning(FALSE, FALSE, FALSE);
      });
      dialog.m_showLinks.m_linksManipulate = 1;
      CAddLinkDlg& add = dialog.m_showLinks.m_addLinkDlg;
      addLink = add.DoModal();
    });
    links = dialog.m_showLinks.DoModal();
  });
  EXPECT_EQ(dialog.DoModal(), CNoteMarkDlg::kClosedFromOutside);
  EXPECT_EQ(links, CNoteMarkDlg::kClosedFromOutside);
  EXPECT_EQ(addLink, CNoteMarkDlg::kClosedFromOutside);
}

}  // namespace
