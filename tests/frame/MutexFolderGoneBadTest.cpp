// What the operator is told when a change cannot be stored because the session's folder of mutexes went bad
// while the program ran (it became a link): the program's frame on the demo with the process display view and
// the note, find and script dialogs as the operator uses them. Each write that stops without its mutex says
// so in its own box, naming the folder and why, never with the text of another workplace keeping the file.

#include "DemoFrameFixture.h"

#include "TestEnv.h"
#include "custom_commands/dialogs/CmdSelectKEPLFile.h"
#include "foundation/FilePathGen.h"
#include "view/CustomizeNoteMarkerDlg.h"
#include "view/CustomizeSearchPGDlg.h"
#include "view/NoteMarkDlg.h"
#include "view/SearchProcessGraphics.h"

#include <QTimer>

#include <functional>

namespace mutexfolder {

void Press(CWnd& window, int id) { window.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
constexpr int kConfigureButton = 1041;  // of the note dialog and of the find dialog
constexpr int kDeleteScriptButton = 4;
constexpr int kResetToSavedLayout = 1;

using MutexFolderGoneBadTest = frametest::DemoFrameTest;

TEST_F(MutexFolderGoneBadTest, EachWriteThatCannotTakeItsMutexTellsTheFolderAndWhy) {
  Open(u"bay1.v");
  // A note stored while the folder was fine, for the rows that change or remove it.
  ASSERT_TRUE(pdView->CreateNewNoteMarker(u"NoteMarkerSymbol4.sd", -1));
  const CDVObject note = pdView->m_noteMarkers.back();
  pdView->m_selectedNoteMarker = note;
  const CString id = pdView->GetCurrentCAValueFromCustomAttrs();
  ASSERT_FALSE(id.IsEmpty());
  platform::ui::ClearShownMessageBoxes();

  CFilePathGen& paths = frame->GetFilePathGen();
  // The note dialog's Configure..., its options dialog closed with OK.
  const auto configureNotes = [&] {
    CNoteMarkDlg dialog;
    dialog.m_globalIniFile = paths.GetGlobalDefaultIniFileFullPathFileName();
    dialog.m_iniFileHandle = frame->GetIniFileHandle();
    dialog.m_mayConfigure = 1;
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] { Press(*dialog.CustomizeDialog(), IDOK); });
      Press(dialog, kConfigureButton);
      Press(dialog, IDCANCEL);
    });
    dialog.DoModal();
  };
  // The find dialog's Configure..., its options dialog closed with OK.
  const auto configureFind = [&] {
    frame->ShowTheLocateDialog(CString(), CString(), CString(), 0, -1, -1, TRUE, TRUE, TRUE);
    CSearchProcessGraphics& find = frame->GetFindDialog();
    QTimer::singleShot(0, [&] { Press(find.GetCustomizeDialog(), IDOK); });
    Press(find, kConfigureButton);
  };
  const auto deleteScript = [&] {
    CCmdSelectKEPLFile dialog;
    dialog.SetInitialValues(CString(frametest::kPict) + u"old.kepl", frametest::kPict, u"C:\\kn\\temp\\", 0);
    ASSERT_TRUE(dialog.Create(CCmdSelectKEPLFile::IDD, nullptr));
    Press(dialog, kDeleteScriptButton);
  };
  struct Row {
    const char* what;
    QString notDone;
    std::function<void()> act;
  };
  const Row rows[] = {
      {"a new note", "The note was not saved.", [&] { pdView->CreateNewNoteMarker(u"NoteMarkerSymbol2.sd", -1); }},
      {"the note's text", "The change to the note was not saved.",
       [&] {
         int changed = 0;
         pdView->WriteTextChangedInfo(id, u"changed", changed);
       }},
      {"the note removed", "The note was not removed from the stored notes.",
       [&] {
         pdView->m_selectedNoteMarker = note;
         pdView->RemoveNoteMarker();
       }},
      {"the new-window login entry", "The setting was not saved.", [&] { frame->ToggleNewWindowLogin(nullptr); }},
      {"the layout reset to the saved one", "The appearance settings were not saved with the reset of the layout.",
       [&] { frame->CommonPartForReset(kResetToSavedLayout, FALSE); }},
      {"the note settings", "The note settings were not saved.", configureNotes},
      {"the find options", "The search settings were not saved.", configureFind},
      {"a script file deleted", "The script file was not deleted.", deleteScript},
  };
  const QString mutexes = testenv::RuntimeFolder() + "/mutexes";
  const QString reason = QString(" The folder \"%1\" cannot be used: it is a symbolic link.").arg(mutexes);
  for (const Row& row : rows) {
    ASSERT_TRUE(QDir().rename(mutexes, mutexes + "-was") && QFile::link(mutexes + "-was", mutexes));
    platform::ui::ClearShownMessageBoxes();
    row.act();
    const std::vector<CString> boxes = BoxTexts();
    ASSERT_TRUE(QFile::remove(mutexes) && QDir().rename(mutexes + "-was", mutexes));
    if (boxes.size() != 1) {
      ADD_FAILURE() << row.what << ": " << boxes.size() << " boxes" << (boxes.empty() ? "" : ", the first: ")
                    << (boxes.empty() ? std::string() : boxes[0].ToUtf8());
      continue;
    }
    EXPECT_TRUE(boxes[0].qstr().startsWith(row.notDone + reason)) << row.what << ": " << boxes[0].ToUtf8();
  }
}

}  // namespace mutexfolder
