// What writers killed in the middle of a note left in the note markers file: sections without their symbol
// are skipped when the notes are shown and removed by the next write of the file, whichever note it writes;
// everything else in the file stays.

#include "NoteMarkerFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace {

using notetest::kNoteFile;
using testing::ElementsAre;

class NoteLeftoversTest : public notetest::NoteMarkersTest {
 protected:
  std::vector<CString> Sections() { return Ini().GetIniSectionNameList(kNoteFile); }
};

// Two notes cut off at different keys, a finished note, a note whose symbol is "NONE", and a section that is
// not a note.
const char kFileWithLeftovers[] =
    "[NOTEMARKER_cut1]\r\nCreated=2024-01-02 10:00:00\r\nUserCreated=OPERATOR\r\nCAKey=ID\r\nCAValue=cut1\r\n"
    "ll_x=1\r\n"
    "[NOTEMARKER_kept]\r\nCAKey=ID\r\nCAValue=kept\r\nSubdrawingSymbol=NoteMarkerSymbol1.sd\r\n"
    "[NOTEMARKER_cut2]\r\nCreated=2024-01-03 10:00:00\r\n"
    "[NOTEMARKER_none]\r\nCAKey=ID\r\nCAValue=none\r\nSubdrawingSymbol=NONE\r\n"
    "[Settings]\r\nOwner=someone\r\n";

TEST_F(NoteLeftoversTest, TheNextWriteOfTheFileRemovesTheNotesThatWereCutOff) {
  const struct {
    const char* write;
    std::function<void()> run;
    bool finishedNoteStays;
  } cases[] = {
      {"a note's colour", [&] { EXPECT_TRUE(view->WriteColoringNoteMarkerInfo(u"kept", 9)); }, true},
      {"a new note", [&] { NewNote(); }, true},
      {"a removed note",
       [&] {
         view->m_selectedNoteMarker = view->m_noteMarkers.front();
         view->RemoveNoteMarker();
       },
       false},
  };
  const auto count = [](const std::vector<CString>& sections, const char16_t* name) {
    return std::count(sections.begin(), sections.end(), CString(name));
  };
  for (const auto& c : cases) {
    WriteNoteFile(kFileWithLeftovers);
    view->NewFileLoadedNoteMarkerActions(TRUE, TRUE, TRUE);
    EXPECT_THAT(ShownIds(), ElementsAre(CString(u"kept"))) << c.write;
    EXPECT_EQ(Sections().size(), 5u) << c.write << ": showing the notes writes nothing";
    c.run();
    const std::vector<CString> sections = Sections();
    EXPECT_EQ(count(sections, u"NOTEMARKER_cut1"), 0) << c.write;
    EXPECT_EQ(count(sections, u"NOTEMARKER_cut2"), 0) << c.write;
    EXPECT_EQ(count(sections, u"NOTEMARKER_kept"), c.finishedNoteStays ? 1 : 0) << c.write;
    EXPECT_EQ(count(sections, u"NOTEMARKER_none"), 1) << c.write;
    EXPECT_EQ(count(sections, u"Settings"), 1) << c.write;
  }
}

}  // namespace
