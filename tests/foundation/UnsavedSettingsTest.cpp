// CUnsavedSettings: which failed settings writes of an INI access object it hears, and the box text that
// names them.

#include "foundation/UnsavedSettings.h"

#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"

#include "ScratchDrive.h"
#include "TestEnv.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Prepares one INI file that takes writes and one path whose writes fail, so each test can cause
// real failures through m_ini. The loader supplies the English texts that Message() is compared
// with.
class UnsavedSettingsTest : public testenv::ScratchDriveTest {
 protected:
  UnsavedSettingsTest() : ScratchDriveTest("unsaved") {}
  void SetUp() override {
    ScratchDriveTest::SetUp();
    // The program's own English texts.
    const QString program = testenv::NewScratchFolder("program");
    QFile::link(testenv::SelfPath(), program + "/corvane");
    m_loader = std::make_unique<CNLSResourceLoader>(CString(program + "/corvane"));
    ASSERT_NE(m_loader->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName()),
              nullptr);
    Write("cfg/good.ini", "[A]\r\nkept=1\r\n");
    // A folder where the file should be: every write of it fails, also for root.
    ASSERT_TRUE(QDir().mkpath(Native("cfg/bad.ini")));
  }
  void TearDown() override { m_loader->UnLoadDLLDefaultResourceFile(); }

  std::unique_ptr<CNLSResourceLoader> m_loader;
  CIniFileHandle m_ini;
};

const CString kGood(u"C:\\cfg\\good.ini");
const CString kBad(u"C:\\cfg\\bad.ini");
const CString kHeading(u"Failed to save settings changes. These settings were not saved:");

// Runs every kind of failed call while one listener is alive, then checks the whole message. The
// calls "before", "blocked" and the deletion in missing.ini return FALSE too, yet must not show up
// in it.
TEST_F(UnsavedSettingsTest, HearsTheFailedWritesAndDeletionsWhileItListensAndNothingElse) {
  EXPECT_FALSE(m_ini.WriteIniString(u"S", u"before", u"1", kBad)) << "nobody listens yet";
  Write("cfg/gone.ini", "[S]\r\nk=1\r\n");
  {
    CUnsavedSettings unsaved(&m_ini);
    EXPECT_TRUE(m_ini.WriteIniString(u"A", u"kept", u"2", kGood));
    EXPECT_FALSE(m_ini.WriteIniString(u"FILEVIEW_TOOLBARS", u"tbZoomControl", u"0,1,0,0,-1,-1", kBad));
    EXPECT_FALSE(m_ini.WriteIniString(u"FILEVIEW_TOOLBARS", u"tbZoomControl", u"0,1,0,0,-1,-1", kBad))
        << "the same key is named once";
    EXPECT_FALSE(m_ini.WriteIniString(u"A", u"refused", u"line\nbreak", kGood)) << "a refused value is not saved";
    EXPECT_FALSE(m_ini.DeleteIniKey(u"C:\\cfg\\missing.ini", u"S", u"k")) << "nothing to delete is no failure";
    m_ini.SetWritesBlocked(TRUE);
    EXPECT_FALSE(m_ini.WriteIniString(u"S", u"blocked", u"1", kGood)) << "a blocked write is meant, not failed";
    m_ini.SetWritesBlocked(FALSE);
    {
      CUnsavedSettings inner(&m_ini);
      EXPECT_FALSE(m_ini.WriteIniString(u"WINDOW_POSITION", u"ShowCmd", u"1", kBad));
      // With two listeners alive, the failure goes to the outer one only. ShowCmd is therefore
      // missing here but appears in the outer message below.
      EXPECT_TRUE(inner.IsEmpty()) << "the outer listener tells all";
    }
    // Reports a lost setting without trying a write. It lands behind ShowCmd, because keys of one
    // file and section share a line.
    m_ini.NoteUnsaved(kBad, u"WINDOW_POSITION", u"LeftCoord");
    // Files appear in the order of their first failure, so bad.ini comes before good.ini, and the
    // toolbar key that failed twice appears once.
    EXPECT_EQ(unsaved.Message(), kHeading + u"\nC:\\cfg\\bad.ini\n    [FILEVIEW_TOOLBARS] tbZoomControl\n"
                                            u"    [WINDOW_POSITION] ShowCmd, LeftCoord\n"
                                            u"C:\\cfg\\good.ini\n    [A] refused");
  }
  CUnsavedSettings after(&m_ini);
  EXPECT_FALSE(m_ini.WriteIniString(u"S", u"k", u"1", kBad));
  EXPECT_FALSE(after.IsEmpty()) << "a listener after the first one hears again";
}

TEST_F(UnsavedSettingsTest, ALongListNamesTwentyAndCountsTheRest) {
  CUnsavedSettings unsaved(&m_ini);
  EXPECT_TRUE(unsaved.IsEmpty());
  // An empty key stands for the whole section. It prints as a bare [WHOLE] and still counts as one
  // entry towards the limit.
  unsaved.Add(kGood, u"WHOLE", CString());  // a whole section
  for (int i = 0; i < 25; ++i) unsaved.Add(kBad, u"S", CString::Formatted(u"k%d", i));
  const CString text = unsaved.Message();
  EXPECT_EQ(text.Find(kHeading + u"\nC:\\cfg\\good.ini\n    [WHOLE]\nC:\\cfg\\bad.ini\n    [S] k0, k1,"), 0)
      << text.ToUtf8();
  // There are 26 entries: WHOLE and k0 to k24. The twenty named ones are WHOLE and k0 to k18,
  // which leaves k19 to k24 as the 6 counted in the last line.
  EXPECT_TRUE(text.Find(u"k18") >= 0 && text.Find(u"k19") < 0) << text.ToUtf8();
  // The closing line is 13 characters long, its leading line break included.
  EXPECT_EQ(text.Right(13), CString(u"\n(and 6 more)")) << text.ToUtf8();
}

}  // namespace
