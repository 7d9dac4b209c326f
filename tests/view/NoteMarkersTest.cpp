// Note markers: the store on real files (keys, escapes, links, stamps, blocked writes, a second process
// holding the file), the notes on the display control (order, placement, colours, visibility) and the
// notices between instances.

#include "NoteMarkerFixture.h"

#include "FolderFault.h"
#include "MutexChild.h"
#include "controls/DVColor.h"
#include "controls/DVObject.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"
#include "view/NoteMarkerText.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using notetest::kNoteFile;
using notetest::NoteMarkersTest;
using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(NoteMarkersTest, ANewNoteWritesItsSectionAndTheFirstStampOnly) {
  const CString id = NewNote();
  ASSERT_FALSE(id.IsEmpty());
  EXPECT_TRUE(QFile::exists(platform::fs::ToNative(kNoteFile))) << "the folder and the file are made";
  for (const char16_t* key : {u"Created", u"CAKey", u"CAValue", u"ll_x", u"ll_y", u"ur_x", u"ur_y", u"XScaleFactor",
                              u"YScaleFactor", u"SubdrawingSymbol"}) {
    EXPECT_TRUE(Has(id, key)) << CString(key).qstr().toStdString();
  }
  for (const char16_t* key : {u"ColorIndex", u"Text", u"Links", u"Modified", u"Visibility"}) {
    EXPECT_FALSE(Has(id, key)) << CString(key).qstr().toStdString();
  }
  EXPECT_EQ(Value(id, u"CAKey"), CString(u"ID"));
  EXPECT_EQ(Value(id, u"CAValue"), id);
  EXPECT_EQ(Value(id, u"XScaleFactor"), CString(u"1"));
  EXPECT_EQ(Value(id, u"SubdrawingSymbol"), CString(u"NoteMarkerSymbol4.sd"));
  EXPECT_EQ(view->m_noteMarkers.back().GetColor().GetColorIndex(), 5) << "the symbol's own palette index";
  // The id names the second in the C locale's words: digits, month, weekday, weekday number, week.
  EXPECT_TRUE(QRegularExpression("^\\d{14}[A-Z][a-z]{2}[A-Z][a-z]{2}\\d\\d{2}$").match(id.qstr()).hasMatch())
      << id.qstr().toStdString();

  // A second note within the same second gets a section of its own, nudged away from the first.
  const CString second = NewNote(u"NoteMarkerSymbol1.sd");
  EXPECT_NE(second, id);
  EXPECT_EQ(_wtol(Value(second, u"ll_x")) - _wtol(Value(id, u"ll_x")), 150);
  EXPECT_EQ(_wtol(Value(second, u"ll_y")) - _wtol(Value(id, u"ll_y")), -150);
}

TEST_F(NoteMarkersTest, TextsLinksMovesAndScalesAreStoredAsTheFileFormatSays) {
  const CString id = NewNote();
  const CString created = Value(id, u"Created");
  int changed = -1;
  const CString text = notetext::JoinLines({u"a", u"", u"b"});
  EXPECT_EQ(text, CString(u"a\\r\\n\\r\\nb\\r\\n"));
  EXPECT_TRUE(view->WriteTextChangedInfo(id, u"a\\r\\n\\r\\nb", changed));
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Value(id, u"Text"), CString(u"a\\r\\n\\r\\nb"));
  ASSERT_TRUE(Has(id, u"Modified"));
  EXPECT_EQ(Value(id, u"Created"), created);

  // The same text again: nothing written, no stamp.
  Ini().DeleteIniKey(kNoteFile, CString(u"NOTEMARKER_") + id, u"Modified");
  EXPECT_FALSE(view->WriteTextChangedInfo(id, u"a\\r\\n\\r\\nb", changed));
  EXPECT_EQ(changed, 0);
  EXPECT_FALSE(Has(id, u"Modified"));

  // Links: each ends with the escape; a link may be there twice; removing takes the first equal entry.
  EXPECT_TRUE(view->AddNewLinkToNoteMarkerIniFile(u"C:\\x\\a.pdf"));
  EXPECT_TRUE(view->AddNewLinkToNoteMarkerIniFile(u"a.pdf"));
  EXPECT_TRUE(view->AddNewLinkToNoteMarkerIniFile(u"a.pdf"));
  EXPECT_THAT(view->GetLinksArrFromNoteMarkerIniFile(),
              ElementsAre(CString(u"C:\\x\\a.pdf"), CString(u"a.pdf"), CString(u"a.pdf")));
  EXPECT_TRUE(view->RemoveLinkFromNoteMarkerIniFile(u"a.pdf"));
  EXPECT_EQ(Value(id, u"Links"), CString(u"C:\\x\\a.pdf\\r\\na.pdf\\r\\n"));
  const CString before = Value(id, u"Modified");
  Ini().DeleteIniKey(kNoteFile, CString(u"NOTEMARKER_") + id, u"Modified");
  EXPECT_FALSE(view->RemoveLinkFromNoteMarkerIniFile(u"C:\\missing.pdf"));
  EXPECT_FALSE(Has(id, u"Modified")) << "a link that is not there changes nothing";
  // Text after the last escape is no link, and removing a link leaves it in place.
  const CString section = CString(u"NOTEMARKER_") + id;
  ASSERT_TRUE(Ini().WriteIniString(section, u"Links", u"a.pdf\\r\\nb.pdf\\r\\ntail", kNoteFile));
  EXPECT_TRUE(view->RemoveLinkFromNoteMarkerIniFile(u"a.pdf"));
  EXPECT_EQ(Value(id, u"Links"), CString(u"b.pdf\\r\\ntail"));

  // Moves write the corners; scaling the factors with six decimals.
  EXPECT_TRUE(view->WriteMovingNoteMarkerInfo(id, -10, -20, 30, 40));
  EXPECT_EQ(Value(id, u"ur_y"), CString(u"40"));
  EXPECT_TRUE(view->WriteResizingNoteMarkerInfo(id, 1.07, 1.0, 1, 2, 3, 4));
  EXPECT_EQ(Value(id, u"XScaleFactor"), CString(u"1.070000"));
  EXPECT_EQ(Value(id, u"ll_x"), CString(u"1"));
  EXPECT_EQ(Value(id, u"Created"), created);

  // Writes blocked: the move fails and nothing changes.
  Ini().SetWritesBlocked(TRUE);
  EXPECT_FALSE(view->WriteMovingNoteMarkerInfo(id, 7, 7, 7, 7));
  Ini().SetWritesBlocked(FALSE);
  EXPECT_EQ(Value(id, u"ll_x"), CString(u"1"));
}

TEST_F(NoteMarkersTest, LinkListsSplitAtEveryEscapeAndDropTheTextAfterTheLast) {
  const struct {
    const char16_t* stored;
    std::vector<CString> links;
  } cases[] = {
      {u"C:\\a.pdf\\r\\nC:\\b.pdf\\r\\n", {u"C:\\a.pdf", u"C:\\b.pdf"}},
      {u"C:\\a.pdf", {}},
      {u"\\r\\n\\r\\nx\\r\\ntail", {u"", u"", u"x"}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(notetext::SplitLinks(c.stored), c.links) << CString(c.stored).qstr().toStdString();
}

TEST_F(NoteMarkersTest, AChangeWhileAnotherProcessKeepsTheFileIsRefusedAndNothingIsWritten) {
  const CString id = NewNote();
  platform::ui::ClearShownMessageBoxes();
  testenv::MutexHolder other(QStringLiteral("mtxNoteMarkerWrite"));
  ASSERT_TRUE(other.Holding());
  EXPECT_FALSE(view->WriteColoringNoteMarkerInfo(id, 9));
  EXPECT_FALSE(Has(id, u"ColorIndex"));
  EXPECT_EQ(BoxTexts().size(), 1u) << "the operator is told";
  ASSERT_TRUE(other.Command("release"));
  EXPECT_TRUE(view->WriteColoringNoteMarkerInfo(id, 9));
  EXPECT_EQ(view->GetCurrentNoteMarkerColorIndex(id), 9);
}

// A new note is shown only when it is stored. The session's folder of mutexes left open by an earlier version
// is made private and used; one that went bad while the program ran (a link, another user's), a second
// process keeping the file and a folder that takes no file are told in a box, and the note is not shown.
TEST_F(NoteMarkersTest, ANewNoteThatCannotBeStoredIsToldAndNotShown) {
  const QString mutexes = testenv::RuntimeFolder() + "/mutexes";
  const QByteArray native = QFile::encodeName(mutexes);
  const QString display = QFileInfo(platform::fs::ToNative(kNoteFile)).path();
  ASSERT_TRUE(QDir().mkpath(display));
  std::unique_ptr<testenv::MutexHolder> holder;
  testenv::FolderFault fault;
  struct Case {
    const char* what;
    std::function<bool()> spoil;  // false: the case cannot be made here
    std::function<void()> mend;
    QString told;  // the box's text begins so; empty: stored, no box
  };
  const Case cases[] = {
      {"the folder of mutexes left 0755", [&] { return ::chmod(native.constData(), 0755) == 0; }, [] {}, QString()},
      {"the folder of mutexes became a link",
       [&] { return QDir().rename(mutexes, mutexes + "-was") && QFile::link(mutexes + "-was", mutexes); },
       [&] {
         QFile::remove(mutexes);
         QDir().rename(mutexes + "-was", mutexes);
       },
       QString("The note was not saved. The folder \"%1\" cannot be used: it is a symbolic link.").arg(mutexes)},
      {"the folder of mutexes belongs to another user",
       [&] { return ::geteuid() == 0 && ::chown(native.constData(), 65534, 65534) == 0; },
       [&] { ASSERT_EQ(::chown(native.constData(), 0, 0), 0); },
       QString("The note was not saved. The folder \"%1\" cannot be used: it belongs to user id 65534").arg(mutexes)},
      {"another process keeps the file",
       [&] {
         holder = std::make_unique<testenv::MutexHolder>(QStringLiteral("mtxNoteMarkerWrite"));
         return holder->Holding();
       },
       [&] { holder.reset(); }, QString("The note markers of this display are being changed at another workplace.")},
      {"the display's folder takes no file",
       [&] {
         std::string problem;
         if (fault.MakeReadOnly(display, &problem)) return true;
         std::fprintf(stderr, "read-only folder not made: %s\n", problem.c_str());
         return false;
       },
       [&] { fault.Undo(); },
       QString("The note was not saved: the file \"%1/NoteMarker.ini\" could not be written.").arg(display)},
  };
  for (const Case& c : cases) {
    if (!c.spoil()) {
      std::fprintf(stderr, "skipped: %s (needs root or a mount)\n", c.what);
      continue;
    }
    const size_t shown = view->m_noteMarkers.size();
    const size_t stored = Ini().GetIniSectionNameList(kNoteFile).size();
    platform::ui::ClearShownMessageBoxes();
    const BOOL made = view->CreateNewNoteMarker(u"NoteMarkerSymbol4.sd", -1);
    const std::vector<CString> boxes = BoxTexts();
    c.mend();
    if (c.told.isEmpty()) {
      EXPECT_TRUE(made) << c.what;
      EXPECT_TRUE(boxes.empty()) << c.what;
      EXPECT_EQ(view->m_noteMarkers.size(), shown + 1) << c.what;
      EXPECT_EQ(Ini().GetIniSectionNameList(kNoteFile).size(), stored + 1) << c.what;
      struct stat st {};
      EXPECT_TRUE(::stat(native.constData(), &st) == 0 && (st.st_mode & 07777) == 0700) << c.what;
      continue;
    }
    EXPECT_FALSE(made) << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_TRUE(boxes[0].qstr().startsWith(c.told)) << c.what << ": " << boxes[0].qstr().toStdString();
    EXPECT_EQ(view->m_noteMarkers.size(), shown) << c.what << ": not shown";
    EXPECT_EQ(Ini().GetIniSectionNameList(kNoteFile).size(), stored) << c.what << ": not stored";
  }
}

TEST_F(NoteMarkersTest, TheFileIsShownOldestChangeFirstAtTheStoredPlaces) {
  WriteNoteFile(
      "[NOTEMARKER_c]\r\nCAKey=ID\r\nCAValue=c\r\nSubdrawingSymbol=NoteMarkerSymbol1.sd\r\nModified=2024-01-03 10:00:00\r\n"
      "ll_x=1000\r\nll_y=2000\r\nur_x=1100\r\nur_y=2100\r\n"
      "[NOTEMARKER_none]\r\nCAKey=ID\r\nCAValue=none\r\nSubdrawingSymbol=NONE\r\n"
      "[NOTEMARKER_e]\r\nCAKey=ID\r\nCAValue=e\r\nSubdrawingSymbol=NoteMarkerSymbol2.sd\r\nCreated=2024-01-05 10:00:00\r\n"
      "XScaleFactor=0\r\nYScaleFactor=2\r\nColorIndex=12\r\n"
      "[NOTEMARKER_d]\r\nCAKey=ID\r\nCAValue=d\r\nSubdrawingSymbol=NoteMarkerSymbol3.sd\r\nModified=2024-01-04 10:00:00\r\n"
      "[NOTEMARKER_first]\r\nCAKey=ID\r\nCAValue=first\r\nSubdrawingSymbol=NoteMarkerSymbol3.sd\r\n");
  view->NewFileLoadedNoteMarkerActions(TRUE, TRUE, TRUE);
  EXPECT_THAT(ShownIds(), ElementsAre(CString(u"first"), CString(u"c"), CString(u"d"), CString(u"e")));
  EXPECT_FALSE(view->m_noteMarkerSnapshot.empty());

  LONG llx = 0, lly = 0, urx = 0, ury = 0;
  ASSERT_TRUE(view->m_noteMarkers[1].GetExtent(&llx, &lly, &urx, &ury, CCorvaneView::kWorldCoordinates));
  EXPECT_EQ((llx + urx) / 2, 1050) << "placed by the centre of its stored box";
  EXPECT_EQ((lly + ury) / 2, 2050);
  CDVObject& scaled = view->m_noteMarkers[3];
  EXPECT_DOUBLE_EQ(scaled.GetYScaleFactor(), 1.0) << "one factor 0 keeps the symbol's own scale";
  EXPECT_EQ(scaled.GetColor().GetColorIndex(), 12);

  // A second rebuild of the same file creates nothing twice.
  view->CreateAllNoteMarkerObjectsFromIni(kNoteFile);
  EXPECT_EQ(view->m_noteMarkers.size(), 4u);
}

TEST_F(NoteMarkersTest, AnotherInstancesNoticeRebuildsOnlyForTheShownDisplayAndAChangedFile) {
  const CString id = NewNote();
  const CString shown = Player().GetViewFile();
  ASSERT_EQ(view->m_noteMarkers.size(), 1u);
  // Our own change is in the snapshot: the notice changes nothing.
  view->UpdateNoteMarkerObjectsOnTheView(shown);
  EXPECT_EQ(view->m_noteMarkers.size(), 1u);

  // Another instance removed the note: a notice for another display is ignored, one for ours rebuilds.
  Ini().DeleteIniSection(kNoteFile, CString(u"NOTEMARKER_") + id);
  view->UpdateNoteMarkerObjectsOnTheView(u"C:\\kn\\apl\\DEMO\\PICT\\other.v");
  EXPECT_EQ(view->m_noteMarkers.size(), 1u);
  view->UpdateNoteMarkerObjectsOnTheView(shown);
  EXPECT_THAT(view->m_noteMarkers, IsEmpty());
}

TEST_F(NoteMarkersTest, RemovingTheSelectedNoteTakesItFromTheDisplayAndTheFile) {
  const CString id = NewNote();
  view->RemoveNoteMarker();
  EXPECT_THAT(view->m_noteMarkers, IsEmpty());
  EXPECT_FALSE(Ini().IniSectionExists(kNoteFile, CString(u"NOTEMARKER_") + id, FALSE));

  // Nobody logged in: the operator is told and nothing changes.
  const CString other = NewNote();
  app->m_loginHandler->m_connected = FALSE;
  platform::ui::ClearShownMessageBoxes();
  view->RemoveNoteMarker();
  EXPECT_THAT(BoxTexts(), ElementsAre(CString(u"Not connected to TORMAN application.")));
  EXPECT_TRUE(Ini().IniSectionExists(kNoteFile, CString(u"NOTEMARKER_") + other, FALSE));
}

}  // namespace

namespace {

TEST_F(NoteMarkersTest, NotesOfThreeSymbolsLieSideBySideInTheirColours) {
  view->DoTheZooming(-1500, -1500, 1500, 1500, CCorvaneView::kWorldCoordinates, 0, TRUE, FALSE);
  for (const char16_t* symbol : {u"NoteMarkerSymbol1.sd", u"NoteMarkerSymbol3.sd", u"NoteMarkerSymbol4.sd"}) {
    NewNote(symbol);
  }
  ASSERT_EQ(view->m_noteMarkers.size(), 3u);
  const int expected[] = {6, 3, 5};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view->m_noteMarkers[i].GetColor().GetColorIndex(), expected[i]);
  EXPECT_TRUE(Player().GetWidget()->grab().save(testenv::OutputFolder() + "/view-notes.png", "PNG"));
}

}  // namespace
