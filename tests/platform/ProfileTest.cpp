// The INI profile functions: lookup rules, encodings, list buffers and truncation, the write layout,
// deletion, refused writes, and readers and writers in other processes.

#include "platform/core/LastError.h"
#include "platform/core/PlatformConfig.h"
#include "platform/profile/IniFileStore.h"
#include "platform/profile/Profile.h"
#include "platform/text/String.h"
#include "ChildRoles.h"
#include "TestEnv.h"
#include "TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Checks the INI profile functions against exact file bytes. A test puts bytes in place through
// the native path, calls the function with the program path of the same file, and compares the
// returned text, its length, the last error or the bytes left on disk. SetUp gives both paths, so
// it has to run before File or Native is used. The last tests start this program again in a child
// role, or hold a lock while threads write, to show that readers get whole versions and writers
// wait for one another.
QByteArray ReadBytes(const QString& native) {
  QFile f(native);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

// Rewrites the file in place, so it stays the same file under its name; the bytes are out once f
// closes on return. ASSERT_TRUE ends only the function it stands in, so after a failed open the
// test is marked as failed but the caller goes on.
void WriteBytes(const QString& native, const QByteArray& bytes) {
  QFile f(native);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// A fresh folder on drive C: per test; files are named by program path and by native path.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts across all tests of the process, since each test gets a new fixture object: the first
    // one uses profile0, the next profile1.
    static std::atomic<int> counter{0};
    const QString name = QString("profile%1").arg(counter++);
    m_native = platform::MachineFolder() + "/drive_c/" + name;
    QDir().mkpath(m_native);
    m_program = CString(QString("C:\\") + name + "\\");
  }

  CString File(const char* name) const { return m_program + name; }
  QString Native(const char* name) const { return m_native + "/" + name; }

  CString Read(const CString& file, LPCTSTR section, LPCTSTR key, LPCTSTR def = u"NONE", DWORD size = 256) {
    // One place more than the size told to the call, all filled with #, so that leftovers show up
    // in the text. The result is read up to its first NUL, which the call has to write itself.
    std::vector<char16_t> buffer(size + 1, u'#');
    m_count = GetPrivateProfileString(section, key, def, buffer.data(), size, file);
    return CString(buffer.data());
  }
  // The double-NUL list as names separated by "|".
  QString List(const CString& file, LPCTSTR section, DWORD size = 256) {
    // A null key asks for the key names of the section; with a null section as well, the call
    // delivers the section names.
    std::vector<char16_t> buffer(size, u'#');
    m_count = GetPrivateProfileString(section, nullptr, u"NONE", buffer.data(), size, file);
    QString out;
    // Each step skips one name and its NUL, and an empty name ends the list. For "a\0B\0\0" i goes
    // 0, 2, 4 and stops at the second NUL in a row; the size bound stops the walk when that end is
    // absent.
    for (DWORD i = 0; i < size && buffer[i]; i += static_cast<DWORD>(std::char_traits<char16_t>::length(&buffer[i])) + 1) {
      if (!out.isEmpty()) out += "|";
      out += QString::fromUtf16(&buffer[i]);
    }
    return out;
  }

  QString m_native;
  CString m_program;
  // What the latest Read or List returned. The next call overwrites it, so a test has to check it
  // before reading again.
  DWORD m_count = 0;
};

// One lookup in a file of its own. The expected text NONE stands for an absent key, since Read
// passes it as the default; the row with a stored NONE therefore gives the same result as a
// missing key.
struct LookupCase {
  const char* what;
  const char* file;
  const char16_t* section;
  const char16_t* key;
  const char* expected;
};

TEST_F(ProfileTest, LookupRules) {
  const LookupCase cases[] = {
      {"plain", "[S]\r\nk=v\r\n", u"S", u"k", "v"},
      {"section and key ignore case", "[Sect]\r\nKey=v\r\n", u"sECT", u"kEY", "v"},
      {"blanks around names and value", "  [ S ]  \r\n  k  =   a b  \r\n", u"S", u"k", "a b"},
      {"blanks around the caller's names", "[S]\r\nk=v\r\n", u" S ", u" k ", "v"},
      {"double quotes removed", "[S]\r\nk=\" a \"\r\n", u"S", u"k", " a "},
      {"single quotes removed", "[S]\r\nk='x'\r\n", u"S", u"k", "x"},
      {"only one pair removed", "[S]\r\nk=\"\"x\"\"\r\n", u"S", u"k", "\"x\""},
      {"unmatched quotes kept", "[S]\r\nk=\"x'\r\n", u"S", u"k", "\"x'"},
      {"lone quote kept", "[S]\r\nk=\"\r\n", u"S", u"k", "\""},
      {"value holding =", "[S]\r\nk=a=b\r\n", u"S", u"k", "a=b"},
      {"first section of a name wins", "[S]\r\nk=1\r\n[s]\r\nk=2\r\n", u"S", u"k", "1"},
      {"first key of a name wins", "[S]\r\nk=1\r\nK=2\r\n", u"S", u"k", "1"},
      {"commented key is absent", "[S]\r\n;k=1\r\n", u"S", u"k", "NONE"},
      {"key before any section is absent", "k=1\r\n[S]\r\n", u"S", u"k", "NONE"},
      {"key of another section is absent", "[A]\r\nk=1\r\n[S]\r\n", u"S", u"k", "NONE"},
      {"missing section", "[A]\r\nk=1\r\n", u"S", u"k", "NONE"},
      {"LF line ends", "[S]\nk=v\n", u"S", u"k", "v"},
      {"text after ] ignored", "[S] ; note\r\nk=v\r\n", u"S", u"k", "v"},
      {"empty value", "[S]\r\nk=\r\n", u"S", u"k", ""},
      {"stored NONE", "[S]\r\nk=NONE\r\n", u"S", u"k", "NONE"},
  };
  // Each row runs twice, once as 8-bit bytes and once as UTF-16LE with a byte-order mark, because
  // the lookup rules must not depend on the encoding.
  for (const LookupCase& c : cases) {
    WriteBytes(Native("a.ini"), c.file);
    EXPECT_EQ(Read(File("a.ini"), c.section, c.key).qstr(), QString::fromUtf8(c.expected)) << c.what;
    // The count leaves out the final NUL and is taken after blanks and quotes are removed: the
    // quoted " a " gives 3, an absent key gives the 4 of NONE.
    EXPECT_EQ(m_count, static_cast<DWORD>(QString::fromUtf8(c.expected).size())) << c.what;
    WriteBytes(Native("u.ini"), testenv::Utf16LeWithBom(QString::fromUtf8(c.file)));
    EXPECT_EQ(Read(File("u.ini"), c.section, c.key).qstr(), QString::fromUtf8(c.expected)) << "UTF-16: " << c.what;
  }
}

TEST_F(ProfileTest, LargeSectionLookups) {
  QByteArray text("[Big]\r\n");
  // Forty keys, Key0 to Key39, then KEY7 once more in another case. The repeated key comes last,
  // so a lookup that let later lines replace earlier ones would return "later" instead of v7.
  for (int i = 0; i < 40; ++i) text += "Key" + QByteArray::number(i) + " = v" + QByteArray::number(i) + "\r\n";
  text += "KEY7=later\r\n";
  WriteBytes(Native("big.ini"), text);
  EXPECT_EQ(Read(File("big.ini"), u"big", u"key39"), "v39");
  EXPECT_EQ(Read(File("big.ini"), u"BIG", u" kEy7 "), "v7") << "first key of a name wins";
  EXPECT_EQ(Read(File("big.ini"), u"Big", u"Key40"), "NONE");
  // A null value deletes the key. Key1, which now stands first, must still be found with its own
  // value after the lines have moved.
  ASSERT_TRUE(WritePrivateProfileString(u"big", u"key0", nullptr, File("big.ini")));
  EXPECT_EQ(Read(File("big.ini"), u"Big", u"Key0"), "NONE");
  EXPECT_EQ(Read(File("big.ini"), u"Big", u"Key1"), "v1");
}

// Several large sections, one small between them: each finds only its own keys, also after a write.
TEST_F(ProfileTest, LargeSectionsKeepTheirOwnKeys) {
  QByteArray text("[A]\r\n");
  // Both large sections use the same key names, and only the letter in the value tells them apart:
  // Key29 is a29 in A and b29 in B. A key credited to the wrong section would thus show in the
  // value.
  for (int i = 0; i < 30; ++i) text += "Key" + QByteArray::number(i) + "=a" + QByteArray::number(i) + "\r\n";
  text += "OnlyInA=yes\r\n[Small]\r\nKey5=s5\r\n[B]\r\n";
  for (int i = 0; i < 30; ++i) text += "key" + QByteArray::number(i) + "=b" + QByteArray::number(i) + "\r\n";
  text += "KEY3=later\r\n";
  WriteBytes(Native("two.ini"), text);
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char* expected;
  } cases[] = {
      {u"a", u"KEY29", "a29"}, {u"b", u"Key29", "b29"},      {u"B", u"key0", "b0"},    {u"b", u"key3", "b3"},
      {u"small", u"key5", "s5"}, {u"B", u"OnlyInA", "NONE"}, {u"A", u"onlyina", "yes"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Read(File("two.ini"), c.section, c.key), c.expected) << QString::fromUtf16(c.section).toStdString();
  EXPECT_EQ(List(File("two.ini"), u"small"), "Key5");
  // Changes key7 in B only and deletes key1 in A only. The reads below ask both sections for both
  // names, so a write that reached the wrong section shows as a wrong a7 or b1.
  ASSERT_TRUE(WritePrivateProfileString(u"b", u"KEY7", u"new", File("two.ini")));
  ASSERT_TRUE(WritePrivateProfileString(u"a", u"key1", nullptr, File("two.ini")));
  EXPECT_EQ(Read(File("two.ini"), u"B", u"key7"), "new");
  EXPECT_EQ(Read(File("two.ini"), u"A", u"key7"), "a7");
  EXPECT_EQ(Read(File("two.ini"), u"A", u"key1"), "NONE");
  EXPECT_EQ(Read(File("two.ini"), u"B", u"key1"), "b1");
  EXPECT_EQ(Read(File("two.ini"), u"Small", u"Key5"), "s5");
}

TEST_F(ProfileTest, DefaultAndLastError) {
  WriteBytes(Native("a.ini"), "[S]\r\nk=v\r\n");
  // Starts from an error that no call here sets, so the success expected below must have been
  // stored by the read itself.
  SetLastError(99);
  EXPECT_EQ(Read(File("a.ini"), u"S", u"k"), "v");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  EXPECT_EQ(Read(File("a.ini"), u"S", u"x", u"dflt  "), "dflt") << "trailing blanks of the default go";
  EXPECT_EQ(m_count, 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A null default counts as an empty text: the buffer gets just its NUL and the count is 0.
  EXPECT_EQ(Read(File("a.ini"), u"S", u"x", nullptr), "");
  EXPECT_EQ(m_count, 0u);

  EXPECT_EQ(Read(File("missing.ini"), u"S", u"k"), "NONE");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(QFile::exists(Native("missing.ini"))) << "a read creates nothing";
  EXPECT_EQ(Read(CString("relative.ini"), u"S", u"k"), "NONE") << "a name without a mapping reads as missing";
}

TEST_F(ProfileTest, Encodings) {
  // 8-bit files are Windows-1252: E9 is e-acute, 80 is the euro sign.
  WriteBytes(Native("a.ini"), "[S]\r\nk=caf\xE9 \x80\r\n");
  EXPECT_EQ(Read(File("a.ini"), u"S", u"k").qstr(), QString::fromUtf8("café €"));
  // The write must keep the encoding of the file: the new e-acute goes in as the single byte E9,
  // and the bytes E9 and 80 already there come through the rewrite unchanged.
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"n", u"\u00e9t\u00e9", File("a.ini")));
  EXPECT_EQ(ReadBytes(Native("a.ini")), QByteArray("[S]\r\nk=caf\xE9 \x80\r\nn=\xE9t\xE9\r\n"));

  const QString greek = QString::fromUtf8("Ωμέγα");
  WriteBytes(Native("u.ini"), testenv::Utf16LeWithBom("[S]\r\nk=" + greek + "\r\n"));
  EXPECT_EQ(Read(File("u.ini"), u"S", u"k").qstr(), greek);
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"n", CString(greek), File("u.ini")));
  EXPECT_EQ(ReadBytes(Native("u.ini")), testenv::Utf16LeWithBom("[S]\r\nk=" + greek + "\r\nn=" + greek + "\r\n"));

  // A file holding only the byte-order mark is written as UTF-16LE.
  WriteBytes(Native("bom.ini"), QByteArray("\xFF\xFE", 2));
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"k", u"v", File("bom.ini")));
  EXPECT_EQ(ReadBytes(Native("bom.ini")), testenv::Utf16LeWithBom("[S]\r\nk=v\r\n"));

  // A file the write creates is 8-bit.
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"k", u"v", File("new.ini")));
  EXPECT_EQ(ReadBytes(Native("new.ini")), QByteArray("[S]\r\nk=v\r\n"));

  // A file that starts with the UTF-8 mark is UTF-8 both ways, never a mix of encodings.
  WriteBytes(Native("u8.ini"), "\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9 \xE2\x82\xAC\r\n");
  EXPECT_EQ(Read(File("u8.ini"), u"S", u"k").qstr(), QString::fromUtf8("café €"));
  // Greek letters have no place in Windows-1252, so this text would be lost if the mark were
  // ignored and the file written as 8-bit.
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"n", CString(greek), File("u8.ini")));
  EXPECT_EQ(ReadBytes(Native("u8.ini")),
            QByteArray("\xEF\xBB\xBF[S]\r\nk=caf\xC3\xA9 \xE2\x82\xAC\r\nn=") + greek.toUtf8() + "\r\n");
}

// Files written by hand or by other programs: line ends, odd headers and NUL bytes read as elsewhere.
TEST_F(ProfileTest, HandWrittenFiles) {
  struct Case {
    const char* what;
    QByteArray file;
    const char16_t* section;  // null: the section list
    const char16_t* key;
    const char* expected;
  };
  // Rows with a NUL give the byte count as well, because QByteArray built from a plain literal
  // stops at the first NUL and the rest of the line would never reach the file.
  const Case cases[] = {
      {"empty section names are not listed", QByteArray("[A]\r\n[]\r\nx=1\r\n[ ]\r\n[B]\r\ny=2\r\n"), nullptr, nullptr,
       "A|B"},
      {"a key under an empty header is not in the section before", QByteArray("[A]\r\n[]\r\nx=1\r\n"), u"A", u"x",
       "NONE"},
      {"lone CR ends a line", QByteArray("[S]\ra=1\rb=2"), u"S", u"b", "2"},
      {"lone CR: the value stops at the CR", QByteArray("[S]\ra=1\rb=2"), u"S", u"a", "1"},
      {"lone CR file lists its sections", QByteArray("[A]\rk=1\r[B]\r"), nullptr, nullptr, "A|B"},
      {"mixed line ends", QByteArray("[A]\r\na=1\rb=2\nc=3"), u"A", u"c", "3"},
      {"[Name without ] starts no section", QByteArray("[S]\r\n[T\r\nk=v\r\n"), u"S", u"k", "v"},
      {"[Name without ] is not listed", QByteArray("[S]\r\n[T\r\n[U]\r\n"), nullptr, nullptr, "S|U"},
      {"NUL ends a value", QByteArray("[S]\r\nk=12\0tail\r\nn=3\r\n", 22), u"S", u"k", "12"},
      {"NUL: the next line still reads", QByteArray("[S]\r\nk=12\0tail\r\nn=3\r\n", 22), u"S", u"n", "3"},
      {"NUL right after =", QByteArray("[S]\r\nk=\0x\r\n", 11), u"S", u"k", ""},
      {"UTF-8 mark, header on the first line", QByteArray("\xEF\xBB\xBF[S]\r\nk=v\r\n"), nullptr, nullptr, "S"},
  };
  for (const Case& c : cases) {
    WriteBytes(Native("h.ini"), c.file);
    // Rows without a section go through List, whose null section and null key ask for the section
    // names; the others look up one value.
    const QString got = c.section ? Read(File("h.ini"), c.section, c.key).qstr() : List(File("h.ini"), nullptr);
    EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.what;
  }
}

// One write with the whole file before and after it. A null value deletes the key; a null key
// deletes the section with its lines.
struct WriteCase {
  const char* what;
  const char* before;
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
  const char* after;
};

TEST_F(ProfileTest, WriteLayout) {
  // The rows share a few rules. A write puts out all lines with CRLF, whatever line ends were
  // there. A replaced key keeps its place and its stored spelling, so writing A=9 over a=1 gives
  // a=9. A new key goes behind the last non-blank line of its section, comments and odd lines
  // included, so blank lines before the next header stay there. A header without ] is an ordinary
  // line, so writing to T beside "[T" adds a new section.
  const WriteCase cases[] = {
      {"replace keeps the line's place and the key's spelling", "[S]\r\na=1\r\nb=2\r\n", u"S", u"A", u"9",
       "[S]\r\na=9\r\nb=2\r\n"},
      {"blanks around the stored key go, its spelling stays", "[S]\r\n  MyKey = 1\r\n", u"S", u"mykey", u"9",
       "[S]\r\nMyKey=9\r\n"},
      {"of duplicate keys the first changes", "[S]\r\nKey=1\r\nkey=2\r\n", u"S", u"KEY", u"9",
       "[S]\r\nKey=9\r\nkey=2\r\n"},
      {"new key after the section's last non-blank line", "[S]\r\na=1\r\n; note\r\n\r\n[T]\r\nx=1\r\n", u"s", u"b",
       u"2", "[S]\r\na=1\r\n; note\r\nb=2\r\n\r\n[T]\r\nx=1\r\n"},
      {"new key after a line without =, before the blank lines", "[S]\r\na=1\r\nodd\r\n\r\n\r\n[T]\r\n", u"S", u"b",
       u"2", "[S]\r\na=1\r\nodd\r\nb=2\r\n\r\n\r\n[T]\r\n"},
      {"new key before blank lines at the end", "[S]\r\na=1\r\n\r\n", u"S", u"b", u"2", "[S]\r\na=1\r\nb=2\r\n\r\n"},
      {"new key in a section without keys", "[S]\r\n; c\r\n[T]\r\n", u"S", u"k", u"v", "[S]\r\n; c\r\nk=v\r\n[T]\r\n"},
      {"new key under a header followed by blanks", "[S]\r\n\r\n[T]\r\n", u"S", u"k", u"v", "[S]\r\nk=v\r\n\r\n[T]\r\n"},
      {"lone CR file becomes CRLF", "[S]\ra=1\rb=2\r", u"S", u"a", u"9", "[S]\r\na=9\r\nb=2\r\n"},
      {"[Name without ] is no header", "[S]\r\n[T\r\na=1\r\n", u"T", u"k", u"v", "[S]\r\n[T\r\na=1\r\n[T]\r\nk=v\r\n"},
      {"new section at the end", "; head\r\n[S]\r\na=1\r\n", u"T", u"k", u"v", "; head\r\n[S]\r\na=1\r\n[T]\r\nk=v\r\n"},
      {"file without final line end", "[S]\r\na=1", u"S", u"b", u"2", "[S]\r\na=1\r\nb=2\r\n"},
      {"LF file becomes CRLF, odd lines kept", "[S]\nodd line\na=1\n", u"S", u"a", u"2", "[S]\r\nodd line\r\na=2\r\n"},
      {"empty value", "[S]\r\n", u"S", u"k", u"", "[S]\r\nk=\r\n"},
      {"delete key", "[S]\r\na=1\r\nb=2\r\n", u"S", u"A", nullptr, "[S]\r\nb=2\r\n"},
      {"delete key between a lone CR and an empty LF line: the empty line stays", "[S]\rx=1\r\n\n", u"S", u"x",
       nullptr, "[S]\r\n\r\n"},
      {"new section after a last line ended by a lone CR", "[S]\ra=1\r", u"T", u"k", u"v",
       "[S]\r\na=1\r\n[T]\r\nk=v\r\n"},
      {"delete section with its lines", "[S]\r\na=1\r\n; c\r\n[T]\r\nb=2\r\n", u"s", nullptr, nullptr, "[T]\r\nb=2\r\n"},
      {"delete last section", "[S]\r\na=1\r\n[T]\r\nb=2\r\n", u"T", nullptr, nullptr, "[S]\r\na=1\r\n"},
      {"delete first of two sections of a name", "[S]\r\na=1\r\n[s]\r\nb=2\r\n", u"S", nullptr, nullptr, "[s]\r\nb=2\r\n"},
  };
  for (const WriteCase& c : cases) {
    // Starts each row from its own content, so no row depends on the write before it.
    WriteBytes(Native("w.ini"), c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, File("w.ini"))) << c.what;
    EXPECT_EQ(ReadBytes(Native("w.ini")), QByteArray(c.after)) << c.what;
  }
}

TEST_F(ProfileTest, DeletingWhatIsNotThere) {
  const QByteArray before("[S]\na=1\n");  // LF: a rewrite would show as CRLF
  WriteBytes(Native("d.ini"), before);
  // Nothing to delete counts as success, for a key and for a whole section, and must not touch the
  // file. With no file at all, the deletion must not create an empty one either.
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"x", nullptr, File("d.ini")));
  EXPECT_TRUE(WritePrivateProfileString(u"X", nullptr, nullptr, File("d.ini")));
  EXPECT_EQ(ReadBytes(Native("d.ini")), before);
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"x", nullptr, File("none.ini")));
  EXPECT_TRUE(WritePrivateProfileString(u"S", nullptr, nullptr, File("none.ini")));
  EXPECT_FALSE(QFile::exists(Native("none.ini")));
}

// A value written as the file already holds it does not rewrite the file (LF lines would come back as CRLF).
TEST_F(ProfileTest, WritingTheValueAFileHoldsLeavesTheFileAlone) {
  const QByteArray before("[S]\na=1\nb= 2\n");
  WriteBytes(Native("same.ini"), before);
  // The names differ in case, but a replaced line keeps the stored spelling, so the line would
  // come out as a=1 again and there is nothing to write.
  EXPECT_TRUE(WritePrivateProfileString(u"s", u"A", u"1", File("same.ini")));
  EXPECT_EQ(ReadBytes(Native("same.ini")), before);
  // The same value read back, but not the same line: written.
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"b", u"2", File("same.ini")));
  // Only the line of b differed, yet the line of a ends in CRLF as well, since a write puts out
  // the whole file.
  EXPECT_EQ(ReadBytes(Native("same.ini")), QByteArray("[S]\r\na=1\r\nb=2\r\n"));
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"a", u"3", File("same.ini")));
  EXPECT_EQ(Read(File("same.ini"), u"S", u"a"), "3");
}

// The writes to one file within a batch replace the file once, and not at all when it holds them already; a
// refused write is refused at once; a deletion writes what came before it first.
TEST_F(ProfileTest, ABatchWritesItsFileOnce) {
  using platform::profile::IniFileStore;
  // The count runs on for the whole process, so the test compares differences with this starting
  // value, not absolute numbers.
  const long long before = IniFileStore::WriteCount();
  {
    // The braces matter: the batch is written when this object goes out of scope. Until then
    // many.ini does not exist, and only the write to other.ini has raised the count.
    platform::profile::WriteBatch batch(File("many.ini"));
    EXPECT_TRUE(WritePrivateProfileString(u"Pos", u"Left", u"1", File("many.ini")));
    EXPECT_TRUE(WritePrivateProfileString(u"Pos", u"Top", u"2", File("many.ini")));
    // A key holding = is refused inside the batch just as outside it, and the two writes accepted
    // before it must still reach the file.
    EXPECT_FALSE(WritePrivateProfileString(u"Pos", u"a=b", u"3", File("many.ini")));
    EXPECT_TRUE(WritePrivateProfileString(u"Other", u"x", u"4", File("other.ini")));
    EXPECT_EQ(IniFileStore::WriteCount(), before + 1) << "another file is written at once";
    EXPECT_FALSE(QFile::exists(Native("many.ini")));
  }
  // One more than inside the braces: Left and Top went out together in a single replacement.
  EXPECT_EQ(IniFileStore::WriteCount(), before + 2);
  EXPECT_EQ(ReadBytes(Native("many.ini")), QByteArray("[Pos]\r\nLeft=1\r\nTop=2\r\n"));
  {
    platform::profile::WriteBatch batch(File("many.ini"));
    EXPECT_TRUE(WritePrivateProfileString(u"pos", u"left", u"1", File("many.ini")));
    // Top is emptied and then set back to 2, so the batch ends with what the file holds. Commit
    // succeeds without a write, which the unchanged count shows.
    EXPECT_TRUE(WritePrivateProfileString(u"Pos", u"Top", u"", File("many.ini")));
    EXPECT_TRUE(WritePrivateProfileString(u"Pos", u"Top", u"2", File("many.ini")));
    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(IniFileStore::WriteCount(), before + 2) << "held already, a value put aside and back included";
    // This change is still pending when Left is deleted. The deletion has to write it first; if
    // the order were lost, Top would fall back to 2.
    EXPECT_TRUE(WritePrivateProfileString(u"Pos", u"Top", u"5", File("many.ini")));
    EXPECT_TRUE(WritePrivateProfileString(u"Pos", u"Left", nullptr, File("many.ini")));
  }
  EXPECT_EQ(ReadBytes(Native("many.ini")), QByteArray("[Pos]\r\nTop=5\r\n"));
}

TEST_F(ProfileTest, WriteReadBack) {
  // The quotes are stored as given and removed only on reading. The same goes for the blanks of
  // the next value: the file keeps them and the read drops them. The differing case of sec and KEY
  // leaves the first spelling, [Sec] and Key, in the file.
  ASSERT_TRUE(WritePrivateProfileString(u"Sec", u"Key", u"\"quoted\"", File("r.ini")));
  EXPECT_EQ(Read(File("r.ini"), u"SEC", u"key"), "quoted");
  ASSERT_TRUE(WritePrivateProfileString(u"sec", u"KEY", u"  padded  ", File("r.ini")));
  EXPECT_EQ(Read(File("r.ini"), u"Sec", u"Key"), "padded");
  EXPECT_EQ(ReadBytes(Native("r.ini")), QByteArray("[Sec]\r\nKey=  padded  \r\n"));
  // The number is read up to the first character that is not part of it, so -42xyz gives -42; the
  // function returns an unsigned value, hence the cast. Text without leading digits gives 0, and
  // only an absent key gives the default 7.
  ASSERT_TRUE(WritePrivateProfileString(u"sec", u"n", u"-42xyz", File("r.ini")));
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(u"Sec", u"n", 7, File("r.ini"))), -42);
  EXPECT_EQ(GetPrivateProfileInt(u"Sec", u"Key", 7, File("r.ini")), 0u);
  EXPECT_EQ(GetPrivateProfileInt(u"Sec", u"absent", 7, File("r.ini")), 7u);
}

struct RefusedCase {
  const char* what;
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
};

TEST_F(ProfileTest, StructureChangingWritesAreRefused) {
  const QByteArray before("[S]\r\na=1\r\n");
  // Each of these names or values would read back as something else than was written. The first
  // value, for instance, would end its line and add a section Evil with a key b. A key starting
  // with ; or with a blank before it would turn into a comment and never be found again.
  const RefusedCase cases[] = {
      {"line break in value", u"S", u"a", u"x\r\n[Evil]\r\nb=2"},
      {"LF in value", u"S", u"a", u"x\nb=2"},
      {"line break in key", u"S", u"a\nb", u"1"},
      {"line break in section", u"S\r\n[T", u"a", u"1"},
      {"] in section", u"S]x", u"a", u"1"},
      {"= in key", u"S", u"a=b", u"1"},
      {"key that reads as a header", u"S", u"[T]", u"1"},
      {"key that reads as a comment", u"S", u" ;a", u"1"},
      {"null section", nullptr, u"a", u"1"},
  };
  for (const RefusedCase& c : cases) {
    WriteBytes(Native("x.ini"), before);
    // Cleared for each row, so the error code cannot be left over from the row before.
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, File("x.ini"))) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    EXPECT_EQ(ReadBytes(Native("x.ini")), before) << c.what;
  }
}

TEST_F(ProfileTest, WriteFailures) {
  // The write creates a missing file but not missing folders; a name that maps to no folder fails
  // with the same error.
  EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"v", File("no\\such\\folder.ini")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"v", CString("relative.ini")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  const QByteArray before("[S]\r\nk=1\r\n");
  WriteBytes(Native("ro.ini"), before);
  // Linux lets a rename replace a read-only file in a writable folder, so the refusal has to come
  // from looking at the file itself. It holds for deletions as well.
  QFile::setPermissions(Native("ro.ini"), QFile::ReadOwner | QFile::ReadGroup);
  EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"2", File("ro.ini")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(WritePrivateProfileString(u"S", nullptr, nullptr, File("ro.ini")));
  EXPECT_EQ(ReadBytes(Native("ro.ini")), before);
  EXPECT_EQ(Read(File("ro.ini"), u"S", u"k"), "1") << "reads still work";
}

TEST_F(ProfileTest, ValueTruncation) {
  // One character more than fits: a buffer of 10241 places holds 10240 characters and the NUL.
  const QString longValue(10241, u'x');
  WriteBytes(Native("t.ini"), testenv::Utf16LeWithBom("[S]\r\nk=" + longValue + "\r\nshort=abc\r\n"));
  std::vector<char16_t> buffer(10241, u'#');
  SetLastError(99);
  EXPECT_EQ(GetPrivateProfileString(u"S", u"k", u"NONE", buffer.data(), 10241, File("t.ini")), 10240u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "truncation is no error";
  EXPECT_EQ(QString::fromUtf16(buffer.data()), longValue.left(10240));

  // Reading abc needs 4 places. Size 3 leaves room for ab, and size 1 for the NUL alone, which is
  // still written.
  struct { DWORD size; DWORD returned; const char* text; } cases[] = {
      {4, 3, "abc"}, {3, 2, "ab"}, {1, 0, ""}};
  for (const auto& c : cases) {
    // The extra place lies beyond the size told to the call and must still hold # afterwards.
    std::vector<char16_t> small(c.size + 1, u'#');
    EXPECT_EQ(GetPrivateProfileString(u"S", u"short", u"", small.data(), c.size, File("t.ini")), c.returned);
    EXPECT_EQ(QString::fromUtf16(small.data()), c.text);
    EXPECT_EQ(small[c.size], u'#') << "nothing written beyond the buffer";
  }
}

TEST_F(ProfileTest, SectionAndKeyLists) {
  WriteBytes(Native("l.ini"), "[One]\r\na=1\r\n;c=3\r\nodd\r\nB = 2\r\n[Two]\r\n[three]\r\nx=\r\n");
  EXPECT_EQ(List(File("l.ini"), nullptr), "One|Two|three");
  // Each name counts with its NUL, the closing NUL of the list does not: 4 + 4 + 6 = 14. The
  // comment line and the line without = are no keys, so section One gives 2 + 2 = 4 below.
  EXPECT_EQ(m_count, 14u);
  EXPECT_EQ(List(File("l.ini"), u"one"), "a|B");
  EXPECT_EQ(m_count, 4u);
  // A section that exists without keys gives an empty list and success, unlike an absent one,
  // which gives the default and an error.
  EXPECT_EQ(List(File("l.ini"), u"Two"), "");
  EXPECT_EQ(m_count, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(List(File("l.ini"), u"Four"), "NONE") << "absent section delivers the default as the list";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The section list of a missing file is empty, although List passes NONE as the default.
  EXPECT_EQ(List(File("missing.ini"), nullptr), "");
  EXPECT_EQ(m_count, 0u);

  std::vector<char16_t> buffer(20480, u'#');
  EXPECT_EQ(GetPrivateProfileSectionNames(buffer.data(), 20480, File("l.ini")), 14u);
  // Index 13 ends "three" and index 14 ends the list.
  EXPECT_EQ(buffer[13], 0);
  EXPECT_EQ(buffer[14], 0);
}

TEST_F(ProfileTest, ListTruncation) {
  // "One\0Two\0three\0\0" needs 15 places.
  WriteBytes(Native("l.ini"), "[One]\r\n[Two]\r\n[three]\r\n");
  // When the list does not fit, the call keeps size - 2 characters, cutting a name where it must,
  // sets two NULs behind them and returns size - 2. For size 14 that is 12 characters, so "three"
  // is cut to "thre". For size 10 the 8 kept characters already end in the NUL of Two, so three
  // NULs stand at the end. The strings are built with a length because they hold NULs.
  struct { DWORD size; DWORD returned; std::u16string content; } cases[] = {
      {15, 14, std::u16string(u"One\0Two\0three\0\0", 15)},
      {14, 12, std::u16string(u"One\0Two\0thre\0\0", 14)},
      {10, 8, std::u16string(u"One\0Two\0\0\0", 10)},
      {9, 7, std::u16string(u"One\0Two\0\0", 9)},
      {3, 1, std::u16string(u"O\0\0", 3)},
      {2, 0, std::u16string(u"\0\0", 2)},
  };
  for (const auto& c : cases) {
    std::vector<char16_t> buffer(c.size + 1, u'#');
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer.data(), c.size, File("l.ini")), c.returned) << c.size;
    EXPECT_EQ(std::u16string(buffer.data(), c.size), c.content) << c.size;
    EXPECT_EQ(buffer[c.size], u'#') << c.size;
  }
  // Truncation at the program's list size.
  QString names;
  // A name such as Section00000 takes 13 places with its NUL, so 2000 of them need about 26000 and
  // overrun the 20480 of the buffer. The numbers are padded to five digits to keep all names
  // equally long.
  for (int i = 0; i < 2000; ++i) names += QString("[Section%1]\r\n").arg(i, 5, 10, QChar('0'));
  WriteBytes(Native("big.ini"), testenv::Utf16LeWithBom(names));
  std::vector<char16_t> buffer(20480, u'#');
  EXPECT_EQ(GetPrivateProfileSectionNames(buffer.data(), 20480, File("big.ini")), 20478u);
  EXPECT_EQ(buffer[20478], 0);
  EXPECT_EQ(buffer[20479], 0);
}

TEST_F(ProfileTest, ReadSeesEveryRewrite) {
  // This content and the next are both 10 bytes long, so the size alone cannot tell a reader that
  // the file has changed.
  WriteBytes(Native("c.ini"), "[S]\r\nk=1\r\n");
  EXPECT_EQ(Read(File("c.ini"), u"S", u"k"), "1");
  // Same size, replaced by rename (as another process's write does).
  QFile::remove(Native("tmp"));
  WriteBytes(Native("tmp"), "[S]\r\nk=2\r\n");
  // The rename puts another file under the same name in one step, so a reader that held on to the
  // first file would still see 1.
  ASSERT_EQ(::rename(QFile::encodeName(Native("tmp")).constData(), QFile::encodeName(Native("c.ini")).constData()), 0);
  EXPECT_EQ(Read(File("c.ini"), u"S", u"k"), "2");
  // Rewritten in place with a different size.
  WriteBytes(Native("c.ini"), "[S]\r\nk=345\r\n");
  EXPECT_EQ(Read(File("c.ini"), u"S", u"k"), "345");
  QFile::remove(Native("c.ini"));
  EXPECT_EQ(Read(File("c.ini"), u"S", u"k"), "NONE");
}

// A file read once through a folder spelt otherwise is found again after the folder got another spelling,
// and after it is gone the default comes back.
TEST_F(ProfileTest, ReadFollowsAFolderThatIsRenamed) {
  QDir().mkpath(Native("Par"));
  WriteBytes(Native("Par") + "/c.ini", "[S]\r\nk=1\r\n");
  // The program path says PAR, while the folder on disk is Par and later par. The lookup has to
  // match without regard to case each time, and a native path found by the first read no longer
  // exists after the rename.
  const CString file = File("PAR\\c.ini");
  EXPECT_EQ(Read(file, u"S", u"k"), "1");
  ASSERT_TRUE(QDir().rename(Native("Par"), Native("par")));
  EXPECT_EQ(Read(file, u"S", u"k"), "1");
  ASSERT_TRUE(QDir(Native("par")).removeRecursively());
  EXPECT_EQ(Read(file, u"S", u"k"), "NONE");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// --- other processes -------------------------------------------------------------------------------------

QString BigValue(int version) { return QString(3000 + 1000 * version, QChar(u'A' + version)); }

// Rewrites one large value with two versions in turn until the stop file appears (bounded).
TESTENV_CHILD_ROLE(profileRewriter) {
  // The first argument is the program path for the profile functions, the second a native path,
  // since the stop file is looked up through QFile.
  const CString file(QString::fromLocal8Bit(argv[0]));
  const QString stop = QString::fromLocal8Bit(argv[1]);
  // Version 0 is 3000 times A and version 1 is 4000 times B, so the file changes in length as well
  // as in content. The bound ends the child even if the stop file never comes.
  for (int i = 0; i < 20000 && !QFile::exists(stop); ++i)
    if (!WritePrivateProfileString(u"S", u"big", CString(BigValue(i % 2)), file)) return 1;
  return 0;
}

// Writes its own keys one by one into a file that other writers change at the same time.
TESTENV_CHILD_ROLE(profileKeyWriter) {
  const CString file(QString::fromLocal8Bit(argv[0]));
  const QString prefix = QString::fromLocal8Bit(argv[1]);
  // Forty separate writes, each of which has to take in what the other writers stored since the
  // last one. The exit code tells the parent about a refused write.
  for (int i = 0; i < 40; ++i)
    if (!WritePrivateProfileString(u"S", CString(prefix + QString::number(i)), u"v", file)) return 1;
  return 0;
}

QProcess* StartChild(QObject* parent, const QStringList& args) {
  // The parent object owns the process object, and deleting a QProcess kills a child that still
  // runs. A test that returns early from an ASSERT thus leaves no child behind.
  auto* child = new QProcess(parent);
  child->setProcessChannelMode(QProcess::ForwardedChannels);
  child->start(testenv::SelfPath(), QStringList{"--child"} + args);
  return child;
}

TEST_F(ProfileTest, ReaderNeverSeesATornFile) {
  // Written before the child starts, so that even the first read finds a whole version and not the
  // default.
  ASSERT_TRUE(WritePrivateProfileString(u"S", u"big", CString(BigValue(0)), File("torn.ini")));
  QObject owner;
  QProcess* child = StartChild(&owner, {"profileRewriter", File("torn.ini").qstr(), Native("stop")});
  ASSERT_TRUE(child->waitForStarted(10000));
  int seen[2] = {0, 0};
  QElapsedTimer timer;
  timer.start();
  std::vector<char16_t> buffer(10241);
  // Ends as soon as both versions have been read 20 times, or after 5 seconds on a slow machine;
  // the checks at the end ask only that each was seen at least once.
  while (timer.elapsed() < 5000 && (seen[0] < 20 || seen[1] < 20)) {
    const DWORD n = GetPrivateProfileString(u"S", u"big", u"NONE", buffer.data(), 10241, File("torn.ini"));
    const QString value = QString::fromUtf16(buffer.data(), n);
    // The whole text is compared, so a mix of A and B, a wrong length or the default NONE all give
    // -1.
    const int version = value == BigValue(0) ? 0 : value == BigValue(1) ? 1 : -1;
    ASSERT_NE(version, -1) << "torn read of " << n << " characters";
    ++seen[version];
  }
  // Tells the child to finish; it looks for this file before each write.
  WriteBytes(Native("stop"), "x");
  ASSERT_TRUE(child->waitForFinished(30000));
  EXPECT_EQ(child->exitCode(), 0);
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0) << "the rewrites were never observed";
}

// A lock held past the deadline makes the write fail and leaves the file as it was; a lock let go in time
// lets the waiting write through.
TEST_F(ProfileTest, WriterWaitsForTheLockUpToTheDeadline) {
  const QByteArray before("[S]\r\nk=1\r\n");
  WriteBytes(Native("lock.ini"), before);
  const int holder = ::open(QFile::encodeName(Native("lock.ini")).constData(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // Zeroed start and length make the lock cover the whole file. The lock belongs to this open
  // descriptor and not to the process, so it also blocks writes made by this same process; an
  // ordinary record lock would not.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);

  // Short, so that the expected failure does not hold up the test. The write must report access
  // denied and leave the content alone.
  platform::profile::IniFileStore::Instance().SetLockWait(std::chrono::milliseconds(300));
  EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"2", File("lock.ini")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadBytes(Native("lock.ini")), before);

  // Long enough that the write below ends by getting the lock and not by running into the
  // deadline.
  platform::profile::IniFileStore::Instance().SetLockWait(std::chrono::milliseconds(30000));
  // The holder lets go once the writer waits for the lock.
  const QString native = Native("lock.ini");
  // Closing the only descriptor releases the lock. The thread closes it after a waiter has been
  // seen, so the write that follows has really waited and did not just come later.
  std::thread release([holder, native] {
    EXPECT_TRUE(testenv::WaitForLockWaiter(native, 30000));
    ::close(holder);
  });
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"k", u"3", File("lock.ini")));
  release.join();
  EXPECT_EQ(ReadBytes(Native("lock.ini")), QByteArray("[S]\r\nk=3\r\n"));
  // The wait is kept in the shared store and outlives this test, so it must not stay at the long
  // value.
  platform::profile::IniFileStore::Instance().SetLockWait(std::chrono::milliseconds(10000));
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
  QObject owner;
  std::vector<QProcess*> children;
  // The three children start without the file being there, so its creation is contested as well.
  // The prefixes keep their keys apart.
  for (const char* prefix : {"a", "b", "c"})
    children.push_back(StartChild(&owner, {"profileKeyWriter", File("many.ini").qstr(), prefix}));
  for (QProcess* child : children) {
    ASSERT_TRUE(child->waitForFinished(60000));
    EXPECT_EQ(child->exitCode(), 0);
  }
  // Three writers with 40 keys each make 120. Their names take 450 places with their NULs, more
  // than the 256 List offers by default, so a larger size is passed; a cut list would look like
  // lost keys.
  const QStringList keys = List(File("many.ini"), u"S", 4096).split("|");
  EXPECT_EQ(keys.size(), 120);
}

// Writers that queue behind a busy one get their turns in the order they came, although each write
// replaces the file: the new keys stand in the file in that order.
TEST_F(ProfileTest, QueuedWritersAreServedInTheOrderTheyCame) {
  WriteBytes(Native("fair.ini"), "[S]\r\n");
  const QString folder = QFileInfo(Native("fair.ini")).absolutePath();
  const int holder = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // Locks the folder and not the file: each write replaces the file, and a lock on the old one
  // would not hold back those who open the new one.
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);  // a writer busy in this folder
  std::vector<std::thread> writers;
  std::atomic<int> failed{0};
  bool lined = true;
  // Starts the writers one at a time and goes on only when the last one stands in line; started
  // together, their order of arrival would be unknown.
  for (int i = 0; i < 4 && lined; ++i) {
    writers.emplace_back([this, i, &failed] {
      if (!WritePrivateProfileString(u"S", CString(QString("w%1").arg(i)), u"1", File("fair.ini"))) ++failed;
    });
    // The first waits in the kernel behind the busy writer, the others in line behind it.
    bool queued = false;
    for (int waited = 0; waited < 10000 && !queued; waited += 5) {
      // Writer i makes the line i + 1 long, while the kernel still sees a single waiter. Both must
      // hold, or the next writer could come in ahead of this one.
      queued = platform::profile::IniFileStore::Instance().WritersInLine(folder) == i + 1 &&
               testenv::QueuedInKernel(folder) == 1;
      if (!queued) QThread::msleep(5);
    }
    lined = queued;
  }
  ::close(holder);
  // The threads are joined before the ASSERT, because destroying a thread that can still be joined
  // ends the program. The holder is closed by then, so the writers can finish.
  for (std::thread& writer : writers) writer.join();
  ASSERT_TRUE(lined) << "a writer did not line up";
  EXPECT_EQ(failed.load(), 0);
  // A new key goes behind the last one of its section, so the order of the lines is the order in
  // which the writers were served.
  EXPECT_EQ(ReadBytes(Native("fair.ini")), QByteArray("[S]\r\nw0=1\r\nw1=1\r\nw2=1\r\nw3=1\r\n"));
}

}  // namespace
