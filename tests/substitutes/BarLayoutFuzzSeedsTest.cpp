// The bar-layout fuzz target's seeds of changes and menu-usage files are files the bar writes itself: the small
// layout seed loaded, changed through the bar in every kind of record (its font too), saved as changes, and
// clicks on its tools saved as menu usage. The files the bar writes go to the test output, where the seeds are
// made again from when the bar writes them otherwise.

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleFont.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarLayoutFile.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

namespace barseeds {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new tool appended to `tools` (borrowed, as the collection holds it).
CBarTool* AddTool(CBarToolCollection* tools, LONG id, const char16_t* name, const char16_t* caption) {
  CBarTool* made = CBarTool::Create(id, CString(name));
  CBarTool* tool = tools->Append(made);
  made->Release();
  tool->Put(barctl::kToolCaption, COleVariant(caption));
  return tool;
}

// The committed seed reads as a file of `kind` and writes as the bar wrote `written`.
void ExpectSeed(const QString& seed, CBarLayoutFile::Kind kind, const QString& written) {
  CBarLayoutFile file;
  QString error;
  ASSERT_TRUE(file.Read(ReadAll(seed), kind, &error)) << seed.toStdString() << ": " << error.toStdString();
  EXPECT_EQ(file.Write(), ReadAll(written))
      << seed.toStdString() << " is not what the bar writes now: copy " << written.toStdString() << " over it";
}

TEST(BarLayoutFuzzSeeds, AreTheChangesAndMenuUsageTheBarWrites) {
  const QString seeds = testenv::SourceFolder() + "/fuzz/seeds/BarLayoutFuzz/";
  const QString out = testenv::OutputFolder() + "/BarLayoutFuzz";
  ASSERT_TRUE(QDir().mkpath(out));

  CActiveBarControl* bar = CActiveBarControl::Create();
  bar->LoadLayoutData(ReadAll(seeds + "small-layout"));
  COleDispatchDriver(bar, FALSE).SetProperty(barctl::kBarStyle, VT_I4, 2L);
  LOGFONT font;
  font.lfHeight = -16;
  font.lfWeight = FW_BOLD;
  const QString face = "Sans Serif";
  std::copy(face.utf16(), face.utf16() + face.size() + 1, font.lfFaceName);
  COleFont* chosen = COleFont::Create(font);
  COleDispatchDriver(bar, FALSE).SetProperty(barctl::kBarFont, VT_DISPATCH, static_cast<IDispatch*>(chosen));
  chosen->Release();
  CBarBand* menuBar = bar->Bands()->FindByName(CString(u"Menu Bar"));
  CBarBand* popup = bar->Bands()->FindByName(CString(u"miMain"));
  ASSERT_NE(menuBar, nullptr);
  ASSERT_NE(popup, nullptr);
  menuBar->Tools()->FindByName(CString(u"miView"))->Put(barctl::kToolCaption, COleVariant(u"&View\ttabbed\\"));
  menuBar->Tools()->FindByName(CString(u"miNavigate"))->Put(barctl::kToolVisible, COleVariant(false));

  CBarTool* open = AddTool(popup->Tools(), 57601, u"miFileOpen", u"&Open...");
  open->SetShortcut(CString(u"Ctrl+O"));
  QImage picture(4, 3, QImage::Format_ARGB32_Premultiplied);
  picture.fill(qRgba(0x20, 0x40, 0x80, 0xff));
  open->SetPicture(0, 1, picture);
  CBarTool* choice = AddTool(popup->Tools(), 57602, u"cbChoice", u"Choice");
  choice->Put(barctl::kToolControlType, COleVariant(2L));
  choice->SetComboItems({CString(u"first"), CString(u"second\nline")});
  AddTool(popup->Tools(), 57603, u"edText", u"Text")->Put(barctl::kToolControlType, COleVariant(3L));
  popup->Tools()->FindByName(CString(u"edText"))->Put(barctl::kToolText, COleVariant(u"typed"));
  AddTool(bar->Tools(), 57601, u"miFileOpen", u"&Open...");

  bar->OnToolClicked(open);
  bar->OnToolClicked(open);
  bar->OnToolClicked(menuBar->Tools()->FindByName(CString(u"miView")));
  bar->SaveChanges(CString(out + "/small-changes"));
  bar->SaveMenuUsage(CString(out + "/small-menu-usage"));
  bar->Release();

  ExpectSeed(seeds + "small-changes", CBarLayoutFile::Kind::Changes, out + "/small-changes");
  ExpectSeed(seeds + "small-menu-usage", CBarLayoutFile::Kind::MenuUsage, out + "/small-menu-usage");
}

}  // namespace barseeds
