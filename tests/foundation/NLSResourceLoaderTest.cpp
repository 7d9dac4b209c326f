// Localized texts: language codes, installed languages, language libraries with the program's English
// table as fall-back.

#include "foundation/NLSResourceLoader.h"
#include "platform/res/StringTable.h"
#include "resources/strings/EnglishStringTable.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Name of the link made in SetUp, and therefore what the loader reports as the program's file
// name.
const char* const kProgramName = "corvane";

// Creates the missing parent folders and replaces an existing file. The path needs a slash, since
// what stands before the last one is taken as the folder. A failed ASSERT leaves only this helper,
// and the calling test runs on. The file is closed on return, so the loader sees its full content.
void WriteFile(const QString& path, const QByteArray& content) {
  QDir().mkpath(path.left(path.lastIndexOf('/')));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Puts the signature line in front, without which the loader refuses a file. An entry is the id, a
// tab, the text and a line end; "\\t" in a literal here is a backslash and a t, left for the
// loader to turn into a tab.
QByteArray Table(const QByteArray& entries) { return QByteArray(platform::res::StringTable::kSignature) + "\n" + entries; }

// A scratch program folder whose program file is this executable, so it carries the English table.
class NLSResourceLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = testenv::NewScratchFolder("program");
    QFile::link(testenv::SelfPath(), m_folder + "/" + kProgramName);
    m_loader = std::make_unique<CNLSResourceLoader>(CString(m_folder + "/" + kProgramName));
    // The flag is static and would otherwise carry over from the test before.
    CNLSResourceLoader::SetDefaultTextsUsed(FALSE);
  }
  // The loaded libraries are reached through static calls and would outlive this loader, so both
  // are unloaded while it still exists. The results are ignored, because a test may have loaded
  // neither.
  void TearDown() override {
    m_loader->UnLoadDLLResourceFile();
    m_loader->UnLoadDLLDefaultResourceFile();
    m_loader.reset();
  }
  // Plain joining works because GetAppPath ends with a slash.
  CString ProgramFile() const { return CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName(); }
  // Each entry serves a purpose: 62000 replaces an English text, 62001 is empty and must fall
  // through to English, 9999 exists only in German, and 127 contains an escape. The parameters let
  // a test vary the letter case on disk.
  void InstallGerman(const QString& folder = "DE", const QString& file = "Corvane_DE.dll") {
    WriteFile(m_folder + "/" + folder + "/" + file,
              Table("62000\tJa\n62001\t\n9999\tNur Deutsch\n127\tSkylet\\tDE\n"));
  }

  QString m_folder;
  std::unique_ptr<CNLSResourceLoader> m_loader;
};

TEST_F(NLSResourceLoaderTest, CodesMapToTheirRankIgnoringCaseAndEverythingElseToEnglish) {
  const struct {
    const char* code;
    int index;
  } cases[] = {{"de", 21}, {"EN", 24}, {"ZU", 135}, {"aa", 0}, {"Iw", 51}, {"xx", 24}, {"", 24}, {"DEU", 24}};
  // The index is the position in the sorted list, from 0 for AA to 135 for ZU. Unknown, empty and
  // three-letter codes all give 24, the place of EN.
  for (const auto& c : cases) EXPECT_EQ(m_loader->MapLangFromStrtoInt(CString(c.code)), c.index) << c.code;
  const auto& codes = m_loader->GetLanguageCodes();
  ASSERT_EQ(codes.size(), 136u);
  // Strictly rising order also rules out a code listed twice.
  for (std::size_t i = 1; i < codes.size(); ++i) EXPECT_LT(codes[i - 1], codes[i]);
  // The list carries the older IW, found above at 51, and not HE, the later code for the same
  // language.
  for (const char* absent : {"HE", "ID", "YI"})
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CString(absent)), 0);
}

TEST_F(NLSResourceLoaderTest, ProgramFolderAndFileComeFromTheProgramPath) {
  EXPECT_EQ(CNLSResourceLoader::GetAppPath(), CString(m_folder + "/"));
  EXPECT_EQ(CNLSResourceLoader::GetAppFileName(), CString(kProgramName));
  // The system reports the current folder with links resolved, so the expected path must be
  // resolved as well.
  EXPECT_EQ(QDir::currentPath(), QDir(m_folder).canonicalPath());
}

TEST_F(NLSResourceLoaderTest, InstalledLanguagesNeedAFolderHoldingTheirOwnLibrary) {
  WriteFile(m_folder + "/de/corvane_de.dll", Table(""));        // letter case of neither counts
  WriteFile(m_folder + "/FR/Corvane_IT.dll", Table(""));        // another language's library
  WriteFile(m_folder + "/XX/Corvane_XX.dll", Table(""));        // no such code
  WriteFile(m_folder + "/IT", Table(""));                       // a file, not a folder
  WriteFile(m_folder + "/SV/Corvane_SV.dll/inner", Table(""));  // a folder named like the library
  const std::vector<CString> supported = m_loader->GetResultOfSupportedLangs();
  // Stops the test here on a wrong count, because the next line reads the first element.
  ASSERT_EQ(supported.size(), 1u);
  EXPECT_EQ(supported[0], CString("DE"));
}

TEST_F(NLSResourceLoaderTest, NothingInstalledIsScannedAgainOnTheNextQuestion) {
  // The empty answer must not be remembered, or the library installed next would go unseen.
  EXPECT_TRUE(m_loader->GetResultOfSupportedLangs().empty());
  InstallGerman();
  EXPECT_EQ(m_loader->GetResultOfSupportedLangs().size(), 1u);
}

TEST_F(NLSResourceLoaderTest, DefaultLibraryIsTheProgramWithItsEnglishTable) {
  // The program file links to this test executable, so the English texts come from the table built
  // into it.
  ASSERT_NE(m_loader->LoadDefaultResourceDll(ProgramFile()), nullptr);
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Yes"));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(127), CString("Skylet"));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(406), CString("The specified file was not found. "));
  // SetUp cleared the flag; the lookups above set it by taking their texts from the default table.
  EXPECT_TRUE(CNLSResourceLoader::GetDefaultTextsUsed());
}

TEST_F(NLSResourceLoaderTest, LanguageTextsFirstThenDefaultThenNotFound) {
  InstallGerman();
  ASSERT_NE(m_loader->LoadDefaultResourceDll(ProgramFile()), nullptr);
  // Starts as TRUE so that the FALSE expected below must have been written by the loader.
  BOOL usedEnglish = TRUE;
  ASSERT_TRUE(m_loader->LoadDLLResourceFile(m_loader->MapLangFromStrtoInt(CString("DE")), usedEnglish));
  EXPECT_FALSE(usedEnglish);
  EXPECT_EQ(m_loader->GetCurrentIndex(), 21);

  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Ja"));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(9999), CString("Nur Deutsch"));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(127), CString(u"Skylet\tDE"));
  // Has to be checked before the next lookup: the texts so far came from the German library, while
  // 62001 falls back and raises the flag.
  EXPECT_FALSE(CNLSResourceLoader::GetDefaultTextsUsed());
  // An empty entry counts as missing.
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62001), CString("No"));
  EXPECT_TRUE(CNLSResourceLoader::GetDefaultTextsUsed());
  // Neither table has this id, so the fixed placeholder comes back.
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(55555), CString("<TEXT NOT FOUND>"));
}

TEST_F(NLSResourceLoaderTest, LanguageFoundIgnoringLetterCaseOfFolderAndFile) {
  InstallGerman("de", "corvane_de.dll");
  BOOL usedEnglish = FALSE;
  ASSERT_TRUE(m_loader->LoadDLLResourceFile(21, usedEnglish));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Ja"));
  // The path keeps the spelling found on disk, not the upper-case code.
  EXPECT_EQ(m_loader->GetPathForModule(), CString(m_folder + "/de/corvane_de.dll"));
}

TEST_F(NLSResourceLoaderTest, SameLanguageAgainKeepsTheLoadedLibrary) {
  InstallGerman();
  BOOL usedEnglish = FALSE;
  ASSERT_TRUE(m_loader->LoadDLLResourceFile(21, usedEnglish));
  QFile::remove(m_folder + "/DE/Corvane_DE.dll");  // a reload would fail now
  // Index 21 is already the current one, so the loader answers TRUE without opening the file.
  EXPECT_TRUE(m_loader->LoadDLLResourceFile(21, usedEnglish));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Ja"));
}

TEST_F(NLSResourceLoaderTest, AnUnloadedLanguageGivesItsPlaceBackAndLoadsAgain) {
  InstallGerman();
  ASSERT_NE(m_loader->LoadDefaultResourceDll(ProgramFile()), nullptr);
  BOOL usedEnglish = FALSE;
  ASSERT_TRUE(m_loader->LoadDLLResourceFile(21, usedEnglish));
  EXPECT_TRUE(CNLSResourceLoader::GetCurrentResourcePath().qstr().endsWith("Corvane_DE.dll"));
  EXPECT_TRUE(m_loader->UnLoadDLLResourceFile());
  // An explicit unload makes the current path name the default library, whereas a failed load
  // leaves it empty.
  EXPECT_EQ(CNLSResourceLoader::GetCurrentResourcePath(), CNLSResourceLoader::GetDefaultResourcePath())
      << "the freed library is no longer named";
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Yes"));
  // The unload must also forget index 21; otherwise the shortcut for the language already loaded
  // would answer TRUE with no texts behind it.
  ASSERT_TRUE(m_loader->LoadDLLResourceFile(21, usedEnglish));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Ja")) << "the same language loads again";
}

TEST_F(NLSResourceLoaderTest, MissingLanguageUnloadsTheOldOneAndFallsBackToDefault) {
  InstallGerman();
  ASSERT_NE(m_loader->LoadDefaultResourceDll(ProgramFile()), nullptr);
  BOOL usedEnglish = FALSE;
  ASSERT_TRUE(m_loader->LoadDLLResourceFile(21, usedEnglish));
  // The German library goes before the French one is known to exist, so a failed switch leaves no
  // language loaded and lookups use the default table.
  EXPECT_FALSE(m_loader->LoadDLLResourceFile(m_loader->MapLangFromStrtoInt(CString("FR")), usedEnglish));
  EXPECT_EQ(m_loader->GetCurrentIndex(), CNLSResourceLoader::kNoLanguageIndex);
  EXPECT_TRUE(CNLSResourceLoader::GetCurrentResourcePath().IsEmpty());
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Yes"));
  EXPECT_FALSE(m_loader->UnLoadDLLResourceFile());  // nothing left loaded
}

TEST_F(NLSResourceLoaderTest, IndexOutOfRangeLoadsEnglishAndKeepsTheIndex) {
  WriteFile(m_folder + "/EN/Corvane_EN.dll", Table("62000\tYes (EN library)\n"));
  // The valid indexes end at 135, so 136 is the first one above and -1 the first one below. Both
  // load the EN library and report usedEnglish, yet GetCurrentIndex returns the number that was
  // asked for.
  for (int index : {136, -1}) {
    BOOL usedEnglish = FALSE;
    EXPECT_TRUE(m_loader->LoadDLLResourceFile(index, usedEnglish)) << index;
    EXPECT_TRUE(usedEnglish);
    EXPECT_EQ(m_loader->GetCurrentIndex(), index);
    EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Yes (EN library)"));
  }
}

TEST_F(NLSResourceLoaderTest, DefaultLibraryIsLoadedOncePerProcess) {
  InstallGerman();
  const CNLSResourceLoader::ModuleHandle first = m_loader->LoadDefaultResourceDll(ProgramFile());
  ASSERT_NE(first, nullptr);
  // While a default library is loaded, another path is ignored and the first handle comes back.
  // That is why 62000 still reads "Yes" below and not "Ja".
  EXPECT_EQ(m_loader->LoadDefaultDLLResourceFile(CString(m_folder + "/DE/Corvane_DE.dll")), first);
  EXPECT_EQ(CNLSResourceLoader::GetDefaultResourcePath(), CString(m_folder + "/" + kProgramName));
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("Yes"));
  EXPECT_TRUE(m_loader->UnLoadDLLDefaultResourceFile());
  // The first unload already gave the library back, so there is nothing left to free.
  EXPECT_FALSE(m_loader->UnLoadDLLDefaultResourceFile());
  EXPECT_EQ(m_loader->LoadDefaultResourceDll(CString()), nullptr);
}

// Relies on TearDown of the earlier tests having unloaded both libraries. The flag reports a text
// taken from the default table, so the placeholder must not raise it.
TEST_F(NLSResourceLoaderTest, NoLibraryLoadedGivesNotFoundWithoutMarkingDefaultUse) {
  EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(62000), CString("<TEXT NOT FOUND>"));
  EXPECT_FALSE(CNLSResourceLoader::GetDefaultTextsUsed());
}

TEST_F(NLSResourceLoaderTest, LibraryFileFormat) {
  // id and text matter only when loads is true.
  struct Case {
    const char* name;
    QByteArray content;
    bool loads;
    UINT id;
    QString text;
  };
  const QByteArray sig = platform::res::StringTable::kSignature;
  // In the first row an unknown escape such as \q keeps its backslash. In the row of bad lines the
  // one without a tab must not claim id 5, because the first entry of an id wins and "good" would
  // be lost. The binary row splits its literal so that the E is not read as part of the hex
  // number, and passes its length of 6 explicitly.
  const Case cases[] = {
      {"escapes", Table("1\ta\\tb\\nc\\\\d\\re\\qf\n"), true, 1, QString("a\tb\nc\\d\re\\qf")},
      {"crlf and comments", "\r\n" + sig + "\r\n# note\r\n2\tline\r\n", true, 2, "line"},
      {"utf-8 with bom", "\xEF\xBB\xBF" + sig + "\n3\t\xC3\xA4nderung\n", true, 3, QString::fromUtf8("\xC3\xA4nderung")},
      {"first of repeated ids", Table("4\tfirst\n4\tsecond\n"), true, 4, "first"},
      {"bad lines skipped", Table("x\tbad\n70000\ttoo big\n5 no tab\n-6\tneg\n5\tgood\n"), true, 5, "good"},
      {"trailing blank kept", Table("6\tends with blank \n"), true, 6, "ends with blank "},
      {"no signature", QByteArray("7\tseven\n"), false, 7, ""},
      {"binary", QByteArray("\x7f" "ELF\x02\x01", 6), false, 0, ""},
      {"copy of the program's table",
       QByteArray(resources::EnglishStringTableData(), static_cast<int>(resources::EnglishStringTableSize())), true, 2,
       "Use status colors"},
  };
  for (const Case& c : cases) {
    // All rows share the same checks, so the row name is what tells failures apart.
    SCOPED_TRACE(c.name);
    WriteFile(m_folder + "/DE/Corvane_DE.dll", c.content);
    // Each row overwrites the same file, and the table of the row before must be gone before index
    // 21 is asked for again.
    m_loader->UnLoadDLLResourceFile();
    BOOL usedEnglish = FALSE;
    // Move away and back so the loader really loads again.
    m_loader->LoadDLLResourceFile(0, usedEnglish);
    EXPECT_EQ(m_loader->LoadDLLResourceFile(21, usedEnglish), c.loads ? TRUE : FALSE);
    if (c.loads) {
      // No default library is loaded in this test, so the text can come only from the file just
      // written.
      EXPECT_EQ(CNLSResourceLoader::LoadLocalizedString(c.id).qstr(), c.text);
    }
  }
}

TEST(EnglishStringTable, IsSortedByIdWithoutRepeats) {
  const QByteArray text(resources::EnglishStringTableData(), static_cast<int>(resources::EnglishStringTableSize()));
  platform::res::StringTable table;
  ASSERT_TRUE(platform::res::StringTable::Parse(text, table));
  // Lies below every valid id, so a first entry with id 0 would pass too.
  long previous = -1;
  int entries = 0;
  for (const QByteArray& line : text.split('\n')) {
    const int tab = line.indexOf('\t');
    // Skips comments and lines without a tab, which carry no entry.
    if (line.startsWith('#') || tab < 0) continue;
    // An id that is not a number becomes 0 and then fails the order check after any positive id.
    const long id = line.left(tab).toLong();
    EXPECT_GT(id, previous) << "line: " << line.constData();
    previous = id;
    ++entries;
  }
  // Equal counts show that the parser dropped none of the lines counted here.
  EXPECT_EQ(entries, table.Size());
  // Keeps an empty table from passing, since the loop would then have checked nothing.
  EXPECT_GT(entries, 0);
}

}  // namespace
