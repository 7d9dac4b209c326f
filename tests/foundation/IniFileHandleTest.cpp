// CIniFileHandle: the "NONE" sentinel, file creation as UTF-16LE, blocked writes, buffer limits, the
// name lists and the batch read cache.

#include "foundation/IniFileHandle.h"

#include "foundation/FileSysUtils.h"
#include "platform/fs/PathMap.h"

#include "ScratchDrive.h"
#include "TestFiles.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

// The names of a double-NUL list joined by "|".
QString Names(LPCTSTR list) {
  // Steps from name to name by its length plus the closing NUL and stops at the first empty name.
  // "One", NUL, "Two", NUL, NUL gives "One|Two"; a null list gives an empty string.
  QStringList names;
  for (LPCTSTR p = list; p && *p; p += std::char_traits<char16_t>::length(p) + 1) names << QString::fromUtf16(p);
  return names.join("|");
}

class IniFileHandleTest : public testenv::ScratchDriveTest {
 protected:
  IniFileHandleTest() : ScratchDriveTest("ini") {}

  CIniFileHandle m_ini;
};

const CString kFile(u"C:\\cfg\\a.ini");

// No lookup or deletion on a missing file may fail loudly or leave a trace: strings read as empty,
// lists as null, deletions report FALSE, and even the folder is still absent at the end, with the
// read cache on too.
TEST_F(IniFileHandleTest, MissingFileReadsAsAbsentAndCreatesNothing) {
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k"), "");
  EXPECT_FALSE(m_ini.IniKeyExists(kFile, u"S", u"k", FALSE));
  EXPECT_FALSE(m_ini.IniSectionExists(kFile, u"S", FALSE));
  EXPECT_EQ(m_ini.GetIniSectionKeys(kFile, u"S"), nullptr);
  EXPECT_EQ(m_ini.GetIniSectionNames(kFile), nullptr);
  EXPECT_FALSE(m_ini.DeleteIniKey(kFile, u"S", u"k"));
  EXPECT_FALSE(m_ini.DeleteIniSection(kFile, u"S"));
  m_ini.SetReadCacheMode(TRUE);
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", TRUE), "");
  EXPECT_FALSE(QFileInfo::exists(Native("cfg")));
}

TEST_F(IniFileHandleTest, WriteCreatesFoldersAndAUtf16File) {
  const CString file(u"C:\\new\\deeper\\n.ini");
  EXPECT_FALSE(m_ini.WriteIniString(u"S", u"k", u"v", file, FALSE)) << "missing folder, not asked to create it";
  EXPECT_FALSE(QFileInfo::exists(Native("new")));

  ASSERT_TRUE(m_ini.WriteIniString(u"S", u"k", u"\u00c4\u03a9", file, TRUE));
  // Compares the raw bytes: byte order mark, CRLF line ends and no blank around the equals sign.
  // The lookup with "s" and "K" further down shows that section and key names match in any case.
  EXPECT_EQ(Read("new/deeper/n.ini"), testenv::Utf16LeWithBom(QString::fromUtf8("[S]\r\nk=ÄΩ\r\n")));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(Native("new/deeper/n.ini")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a new settings file is the owner's alone";
  EXPECT_EQ(m_ini.GetIniString(file, u"s", u"K").qstr(), QString::fromUtf8("ÄΩ"));

  ASSERT_TRUE(m_ini.WriteIniString(u"S", u"empty", u"", file));
  EXPECT_EQ(m_ini.GetIniString(file, u"S", u"empty"), "");
  // An empty value and a missing key both read as an empty string, so the existence test is what
  // tells them apart.
  EXPECT_TRUE(m_ini.IniKeyExists(file, u"S", u"empty", TRUE));
}

TEST_F(IniFileHandleTest, ExistingAnsiFileKeepsItsEncoding) {
  Write("cfg/a.ini", "[S]\r\nk=caf\xE9\r\n");
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k").qstr(), QString::fromUtf8("café"));
  ASSERT_TRUE(m_ini.WriteIniString(u"S", u"n", u"1", kFile));
  // The byte E9 is still a single byte after the write, so the added key did not turn the file
  // into UTF-16.
  EXPECT_EQ(Read("cfg/a.ini"), QByteArray("[S]\r\nk=caf\xE9\r\nn=1\r\n"));
}

TEST_F(IniFileHandleTest, BlockedWritesChangeNothing) {
  Write("cfg/a.ini", "[S]\r\nk=1\r\n[T]\r\nx=2\r\n");
  const QByteArray before = Read("cfg/a.ini");
  m_ini.SetWritesBlocked(TRUE);
  EXPECT_TRUE(m_ini.GetFileSysUtils()->GetWritesBlocked());
  EXPECT_FALSE(m_ini.WriteIniString(u"S", u"k", u"9", kFile));
  // Asks for the folder to be created as well; the block must stop that step too, which the check
  // on "other" below confirms.
  EXPECT_FALSE(m_ini.WriteIniString(u"S", u"k", u"9", CString(u"C:\\other\\b.ini"), TRUE));
  EXPECT_FALSE(m_ini.DeleteIniKey(kFile, u"S", u"k"));
  EXPECT_FALSE(m_ini.DeleteIniSection(kFile, u"T"));
  EXPECT_EQ(Read("cfg/a.ini"), before);
  EXPECT_FALSE(QFileInfo::exists(Native("other")));
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k"), "1") << "reads still work";

  m_ini.SetWritesBlocked(FALSE);
  EXPECT_FALSE(m_ini.GetFileSysUtils()->GetWritesBlocked());
  EXPECT_TRUE(m_ini.DeleteIniKey(kFile, u"S", u"k"));
  EXPECT_TRUE(m_ini.DeleteIniSection(kFile, u"T"));
  EXPECT_EQ(Read("cfg/a.ini"), QByteArray("[S]\r\n"));
}

TEST_F(IniFileHandleTest, LongValueIsCutTo10240) {
  // The value of k has 10242 characters, 10241 times x and a y, and loses the last two. The value
  // of m has exactly 10240 and comes back whole, which fixes the limit from both sides.
  Write("cfg/a.ini", testenv::Utf16LeWithBom("[S]\r\nk=" + QString(10241, u'x') + "y\r\nm=" + QString(10240, u'z') + "\r\n"));
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k").qstr(), QString(10240, u'x'));
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"m").GetLength(), 10240);
}

TEST_F(IniFileHandleTest, NameLists) {
  Write("cfg/a.ini", "[One]\r\na=1\r\nB=2\r\n[Two]\r\n");
  // The caller owns the returned array and must release it with delete[], hence the array form of
  // unique_ptr. A null result, as for a section without keys, needs no release.
  std::unique_ptr<TCHAR[]> names(m_ini.GetIniSectionNames(kFile));
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(Names(names.get()), "One|Two");
  std::unique_ptr<TCHAR[]> keys(m_ini.GetIniSectionKeys(kFile, u"one"));
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(Names(keys.get()), "a|B");
  EXPECT_EQ(m_ini.GetIniSectionKeys(kFile, u"Two"), nullptr) << "a section without keys reads nothing";
  std::unique_ptr<TCHAR[]> absent(m_ini.GetIniSectionKeys(kFile, u"Three"));
  EXPECT_TRUE(absent == nullptr || Names(absent.get()) == "NONE");

  // More names than the list buffer holds: cut, ending with two NULs.
  QString many;
  // Each name has 12 characters and a NUL, so 3000 names need 39000 characters, far more than the
  // list can take.
  for (int i = 0; i < 3000; ++i) many += QString("[Section%1]\r\n").arg(i, 5, 10, QChar('0'));
  Write("cfg/big.ini", testenv::Utf16LeWithBom(many));
  std::unique_ptr<TCHAR[]> cut(m_ini.GetIniSectionNames(CString(u"C:\\cfg\\big.ini")));
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut[CIniFileHandle::kListBufferSize - 2], 0);
  EXPECT_EQ(cut[CIniFileHandle::kListBufferSize - 1], 0);
  EXPECT_TRUE(Names(cut.get()).startsWith("Section00000|Section00001|"));

  // The same lists as texts.
  EXPECT_EQ(m_ini.GetIniSectionNameList(kFile), (std::vector<CString>{u"One", u"Two"}));
  EXPECT_EQ(m_ini.GetIniSectionKeyList(kFile, u"one"), (std::vector<CString>{u"a", u"B"}));
  EXPECT_TRUE(m_ini.GetIniSectionKeyList(kFile, u"Two").empty());
  EXPECT_TRUE(m_ini.GetIniSectionNameList(u"C:\\cfg\\missing.ini").empty());
  const std::vector<CString> cutList = m_ini.GetIniSectionNameList(CString(u"C:\\cfg\\big.ini"));
  // 1575 whole names take 1575 * 13 = 20475 characters. Three more characters, "Sec", make 20478,
  // and the two closing NULs 20480. The cut name is kept as an entry, so a caller can meet a name
  // that no section has.
  ASSERT_EQ(cutList.size(), 1576u) << "cut where the buffer is";
  EXPECT_EQ(cutList.back(), CString(u"Sec"));
}

struct ExistsCase {
  const char16_t* section;
  const char16_t* key;
  BOOL caseSensitive;
  BOOL sectionFound;
  BOOL keyFound;
  BOOL keyFoundCached;  // the file's own lookup matches the section ignoring case; the cache honours the flag
};

TEST_F(IniFileHandleTest, ExistenceTestsHonourTheCaseFlag) {
  Write("cfg/a.ini", "[Sect]\r\nKey=1\r\n[Empty]\r\n");
  // The row "sect", "Key" with the exact flag is where the two paths part: the section test fails,
  // yet the direct key test succeeds because only the key's case is compared there. From the cache
  // the same key is not found.
  const ExistsCase cases[] = {
      {u"Sect", u"Key", TRUE, TRUE, TRUE, TRUE},      {u"sect", u"key", FALSE, TRUE, TRUE, TRUE},
      {u"sect", u"Key", TRUE, FALSE, TRUE, FALSE},    {u"Sect", u"KEY", TRUE, TRUE, FALSE, FALSE},
      {u"Sect", u"Other", FALSE, TRUE, FALSE, FALSE}, {u"None", u"Key", FALSE, FALSE, FALSE, FALSE},
  };
  for (BOOL cache : {FALSE, TRUE}) {
    m_ini.SetReadCacheMode(cache);
    for (const ExistsCase& c : cases) {
      const std::string what = CString(c.section).ToUtf8() + "/" + CString(c.key).ToUtf8() +
                               (c.caseSensitive ? " exact" : " any case") + (cache ? " cached" : "");
      EXPECT_EQ(m_ini.IniSectionExists(kFile, c.section, c.caseSensitive), c.sectionFound) << what;
      EXPECT_EQ(m_ini.IniKeyExists(kFile, c.section, c.key, c.caseSensitive), cache ? c.keyFoundCached : c.keyFound)
          << what;
    }
  }
  m_ini.SetReadCacheMode(FALSE);
  EXPECT_TRUE(m_ini.IniSectionExists(kFile, u"Empty", FALSE));
  m_ini.SetReadCacheMode(TRUE);
  // The section [Empty] stands in the file but has no key, so it is found directly and lost in the
  // cache.
  EXPECT_FALSE(m_ini.IniSectionExists(kFile, u"Empty", FALSE)) << "the cache knows sections by their keys";
}

TEST_F(IniFileHandleTest, StoredNoneIsNoneDirectAndEmptyFromTheCache) {
  Write("cfg/a.ini", "[S]\r\nk=NONE\r\nq=\"quoted\"\r\n");
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k"), "NONE");
  m_ini.SetReadCacheMode(TRUE);
  // The direct read hands out the stored text NONE, while the cached read treats it as no value.
  // Callers that compare with "NONE" thus see a difference as soon as the cache is on and the flag
  // is set.
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", TRUE), "");
  EXPECT_EQ(m_ini.GetIniString(kFile, u"s", u"Q", TRUE), "quoted");
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", FALSE), "NONE") << "without the flag the file is read";
}

// The first cached lookup takes a snapshot of the file. Later writes reach the file but not the
// snapshot: k still reads 1 and the new key stays unknown until the cache is switched off and on
// again.
TEST_F(IniFileHandleTest, CacheKeepsTheContentOfItsFirstLookup) {
  Write("cfg/a.ini", "[S]\r\nk=1\r\n");
  m_ini.SetReadCacheMode(TRUE);
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", TRUE), "1");

  ASSERT_TRUE(m_ini.WriteIniString(u"S", u"k", u"2", kFile));
  ASSERT_TRUE(m_ini.WriteIniString(u"S", u"new", u"3", kFile));
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", TRUE), "1");
  EXPECT_FALSE(m_ini.IniKeyExists(kFile, u"S", u"new", FALSE));
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", FALSE), "2") << "a read without the cache sees the file";

  m_ini.SetReadCacheMode(FALSE);
  EXPECT_TRUE(m_ini.IniKeyExists(kFile, u"S", u"new", FALSE));
  // Switching the mode off dropped the old snapshot, so the next cached lookup reads the file anew
  // and finds 2 and the new key.
  m_ini.SetReadCacheMode(TRUE);
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", TRUE), "2");
  EXPECT_TRUE(m_ini.IniKeyExists(kFile, u"S", u"new", FALSE));
}

// The flag on a read has an effect only while the cache mode is on; here the second read sees the
// write at once.
TEST_F(IniFileHandleTest, CacheOffIgnoresTheCacheFlag) {
  Write("cfg/a.ini", "[S]\r\nk=1\r\n");
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", TRUE), "1");
  ASSERT_TRUE(m_ini.WriteIniString(u"S", u"k", u"2", kFile));
  EXPECT_EQ(m_ini.GetIniString(kFile, u"S", u"k", TRUE), "2");
}

}  // namespace
