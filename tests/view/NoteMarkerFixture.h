#pragma once
// Note markers on a real display control: the view of the view fixture with the demo user logged in, the
// five standard note symbols in the picture folder and a display loaded; helpers for the note markers file.

#include "ViewFixture.h"

#include "controls/ActiveBar3.h"

#include "controls/DVColor.h"
#include "controls/DVObject.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/fs/PathMap.h"
#include "platform/ui/MessageBox.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTextStream>

namespace notetest {

using testing::ElementsAre;
using testing::IsEmpty;

const CString kNoteFile(u"C:\\kn\\apl\\DEMO\\PICT\\display\\NoteMarker.ini");

class NoteMarkersTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    SetLoginState(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\");
    for (int n = 1; n <= 5; ++n) {
      Write(QString("NoteMarkerSymbol%1.sd").arg(n), "object rectangle Box\n  points -50 -50 50 50\nend\n");
    }
    Load("extent -8000 -6000 8000 6000\n");
  }

  CIniFileHandle& Ini() { return *frame->GetIniFileHandle(); }
  CString Value(const CString& id, const char16_t* key) {
    return Ini().GetIniString(kNoteFile, CString(u"NOTEMARKER_") + id, key);
  }
  bool Has(const CString& id, const char16_t* key) {
    return Ini().IniKeyExists(kNoteFile, CString(u"NOTEMARKER_") + id, key, TRUE);
  }
  // Makes a new note of the symbol and selects it; its id.
  CString NewNote(const char16_t* symbol = u"NoteMarkerSymbol4.sd") {
    EXPECT_TRUE(view->CreateNewNoteMarker(symbol, -1));
    view->m_selectedNoteMarker = view->m_noteMarkers.back();
    return view->GetCurrentCAValueFromCustomAttrs();
  }
  // Writes the note markers file in UTF-16LE, as the profile functions keep it.
  void WriteNoteFile(const QString& text) {
    const QString native = platform::fs::ToNative(kNoteFile);
    QDir().mkpath(QFileInfo(native).path());
    QFile file(native);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf16LE);
    out.setGenerateByteOrderMark(true);
    out << text;
  }
  std::vector<CString> ShownIds() {
    std::vector<CString> ids;
    for (CDVObject& note : view->m_noteMarkers) {
      view->m_selectedNoteMarker = note;
      ids.push_back(view->GetCurrentCAValueFromCustomAttrs());
    }
    view->ReleaseSelectedNoteMarker();
    return ids;
  }
};

// The same with the base system's login manager and ENGINEER logged in, who may handle notes (level 2 in
// "SKY_NOTEMARKER_HANDLING"); OPERATOR may not.
class NoteRightsTest : public NoteMarkersTest {
 protected:
  void SetUp() override {
    NoteMarkersTest::SetUp();
    QFile users(installation + "/users.cfg");
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(users.readAll())
                             .replace("levels.DEMO = GENERAL:2, TOOLS:2",
                                      "levels.DEMO = GENERAL:2, TOOLS:2, SKY_NOTEMARKER_HANDLING:2");
    users.close();
    ASSERT_TRUE(users.open(QIODevice::WriteOnly | QIODevice::Truncate));
    users.write(text.toUtf8());
    users.close();
    // The built-in layout, whose note tools carry the standard notes' rights.
    frame->Bar().LoadLayout(u"191", COleVariant(0L), 4);
    frame->m_pActiveBar = &frame->Bar();
    ASSERT_EQ(S_OK, app->CreateTORMANCommunication());
    ASSERT_TRUE(app->CreateCommObjects());
    LogInAs(u"ENGINEER", u"Eng-pass2");
  }
  void LogInAs(const char16_t* user, const char16_t* password) {
    LogIn(user, password);
    platform::ui::ClearShownMessageBoxes();
  }
  // The centre of a note in the control's window units.
  POINT PixelCentre(CDVObject& note) {
    LONG llx = 0, lly = 0, urx = 0, ury = 0;
    EXPECT_TRUE(note.GetExtent(&llx, &lly, &urx, &ury, CCorvaneView::kWorldCoordinates));
    LONG x = 0, y = 0;
    EXPECT_TRUE(Player().TransformPoint((llx + urx) / 2, (lly + ury) / 2, CCorvaneView::kWorldCoordinates, &x, &y,
                                        CCorvaneView::kClientCoordinates));
    return POINT{x, y};
  }
};

}  // namespace notetest
