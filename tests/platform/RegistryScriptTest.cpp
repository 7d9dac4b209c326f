// Registry scripts: what registering writes, what removing takes away (NoRemove keys stay, their values
// go), ForceRemove, replacements, and malformed scripts that change nothing.

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryScript.h"

#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::registry::ReadDword;
using platform::registry::ReadString;
using platform::registry::RunRegistryScript;
using platform::registry::WriteString;

// Exercises several forms at once. A quoted text after "=" straight on a key sets its default
// value, while "val" sets a named one. The doubled quote in 'It''s' gives the key It's, and
// '100%%' gives the text 100%. HKCR lands under HKLM\SOFTWARE\Classes, which is where the tests
// look.
const CString kScript(
    u"HKCR\n"
    u"{\n"
    u"  NoRemove AppID\n"
    u"  {\n"
    u"    '%APPID%' = s 'Corvane'\n"
    u"    'Corvane.EXE'\n"
    u"    {\n"
    u"      val AppID = s '%APPID%'\n"
    u"    }\n"
    u"  }\n"
    u"}\n"
    u"HKCU { NoRemove Software { NoRemove Kelvane { val Count = d 7  'It''s' = s '100%%' } } }\n");

// The handle is closed at once, so the check leaves nothing open. Whatever the error code, a
// failed open counts as absent.
bool KeyExists(HKEY root, const CString& path) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Returns the raw bytes, so comparing two calls shows any change to the stored file, not only to
// the values a test reads.
QByteArray Hive(const char* name) {
  QFile file(testenv::MachineFolder() + "/registry/" + name);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

class RegistryScriptTest : public ::testing::Test {
 protected:
  // Clears what an earlier test may have left. The results are not checked, because on a first run
  // there is nothing to remove.
  void SetUp() override {
    RunRegistryScript(kScript, false, {{u"APPID", u"{ID}"}});
    // The script does not name Other, so the removing run above leaves it and it needs a deletion
    // of its own.
    RegDeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\Other");
  }
};

TEST_F(RegistryScriptTest, RegisteringWritesKeysAndValuesAndRemovingKeepsTheNoRemoveKeys) {
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\Other", CString(), u"kept"));
  // The replacement is given as "appid" while the script says %APPID%, so this also shows that
  // replacement names ignore letter case.
  ASSERT_EQ(S_OK, RunRegistryScript(kScript, true, {{u"appid", u"{ID}"}}));
  CString text;
  ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\{ID}", CString(), &text));
  EXPECT_EQ(text, CString(u"Corvane"));
  ASSERT_TRUE(ReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\Corvane.EXE", u"AppID", &text));
  EXPECT_EQ(text, CString(u"{ID}"));
  DWORD count = 0;
  ASSERT_TRUE(ReadDword(HKEY_CURRENT_USER, u"Software\\Kelvane", u"Count", &count));
  EXPECT_EQ(count, 7u);
  ASSERT_TRUE(ReadString(HKEY_CURRENT_USER, u"Software\\Kelvane\\It's", CString(), &text));
  EXPECT_EQ(text, CString(u"100%"));

  const QByteArray once = Hive("HKLM.json");
  ASSERT_EQ(S_OK, RunRegistryScript(kScript, true, {{u"APPID", u"{ID}"}}));
  EXPECT_EQ(Hive("HKLM.json"), once) << "registering twice changes nothing";

  // Removing needs the same replacement as registering: %APPID% is part of a key name, and only
  // with {ID} filled in does it name the key to delete.
  ASSERT_EQ(S_OK, RunRegistryScript(kScript, false, {{u"APPID", u"{ID}"}}));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\{ID}"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\Corvane.EXE"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID")) << "NoRemove";
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\Other")) << "not the script's";
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Kelvane"));
  EXPECT_FALSE(ReadDword(HKEY_CURRENT_USER, u"Software\\Kelvane", u"Count", &count)) << "its values go";
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Kelvane\\It's"));
}

TEST_F(RegistryScriptTest, ForceRemoveReplacesTheWholeKey) {
  // Plants a sub-key that the script does not mention. ForceRemove must drop it along with the old
  // Fresh before creating the new one.
  ASSERT_TRUE(WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Fresh\\Old", CString(), u"stale"));
  ASSERT_EQ(S_OK, RunRegistryScript(u"HKLM { NoRemove SOFTWARE { NoRemove Test { ForceRemove Fresh = s 'new' } } }",
                                    true, {}));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Fresh\\Old"));
  CString text;
  EXPECT_TRUE(ReadString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Fresh", CString(), &text));
  EXPECT_EQ(text, CString(u"new"));
}

TEST_F(RegistryScriptTest, AMalformedScriptOrAMissingReplacementChangesNothing) {
  const QByteArray before = Hive("HKLM.json");
  // Each script has one fault. Some hold a complete key before it, such as 'Ok' ahead of the lone
  // percent sign, so a run that wrote keys while still parsing would show up in the hive
  // comparison below. 4294967296 is 2^32, one more than a DWORD can hold.
  const char16_t* scripts[] = {
      u"HKCR { NoRemove AppID { 'Bad' = s 'x' }",             // no closing brace
      u"HKXX { Key = s 'x' }",                                 // unknown root
      u"HKCR { Key = q 'x' }",                                 // unknown value kind
      u"HKCR { Key = d 4294967296 }",                          // beyond 32 bits
      u"HKCR { 'unclosed = s 'x' }",                           // unclosed quote
      u"HKCR { 'a\\b' = s 'x' }",                              // a key name with a backslash
      u"HKCR { '%UNKNOWN%' = s 'x' }",                         // no value for the name
      u"HKCR { 'Ok' = s 'x' } 'Trailing' %",                   // a lone percent sign
  };
  for (const char16_t* script : scripts) {
    EXPECT_EQ(E_INVALIDARG, RunRegistryScript(script, true, {{u"APPID", u"{ID}"}})) << CString(script).ToUtf8();
  }
  EXPECT_EQ(Hive("HKLM.json"), before);
}

TEST_F(RegistryScriptTest, NestingHasABudget) {
  // Opens K0 to K39 inside HKLM and closes 41 braces, forty for the keys and one for the root. The
  // braces balance, so the depth alone is the reason for refusal.
  QString deep = "HKLM { ";
  for (int i = 0; i < 40; ++i) deep += QString("K%1 { ").arg(i);
  for (int i = 0; i < 41; ++i) deep += "} ";
  EXPECT_EQ(E_INVALIDARG, RunRegistryScript(CString(deep), true, {}));
}

}  // namespace
