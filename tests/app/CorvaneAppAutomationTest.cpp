// The program's registration as an automation server: what a normal start and /RegServer write, that
// writing again changes nothing, and that /UnregServer takes away what was written and leaves the "AppID"
// key. (Serving an automation client is tested with the real program, tests/main/AutomationServerTest.)

#include "app/CorvaneApp.h"
#include "app/CorvaneDoc.h"
#include "platform/com/OleLockApp.h"
#include "platform/registry/Registry.h"
#include "platform/ui/SingleDocTemplate.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Start = CCorvaneApp::AutomationStart;

// The keys the registration tests look at, all below HKEY_LOCAL_MACHINE. They are spelled out here
// instead of being taken from the application, so an identifier changed there by accident makes
// the tests fail.
const CString kClassKey(u"SOFTWARE\\Classes\\CLSID\\{E117CB32-EEE8-40E3-89B4-51D44CF8D225}");
const CString kTypeLibKey(u"SOFTWARE\\Classes\\TypeLib\\{20FF4449-949A-4394-832B-736A03B6AA20}");
const CString kAppIdKey(u"SOFTWARE\\Classes\\AppID\\{503565C1-8326-4EBD-998D-0001BB5ECAAB}");
const CString kExeKey(u"SOFTWARE\\Classes\\AppID\\Corvane.EXE");

CString Read(const CString& path, const CString& name = CString()) {
  // The marker differs from every text the tests expect, so a value that could not be read does
  // not pass for a correct one.
  CString value(u"<missing>");
  platform::registry::ReadString(HKEY_LOCAL_MACHINE, path, name, &value);
  return value;
}

bool KeyExists(const CString& path) {
  HKEY key = nullptr;
  // Any failure to open counts as absent. Only a successful open yields a handle, which is closed
  // again so that it cannot get in the way of a later removal.
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

QByteArray Hive() {
  QFile file(testenv::MachineFolder() + "/registry/HKLM.json");
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

Start RunStart(std::vector<CString> arguments) {
  // Each run gets its own application object, gone again on return, so consecutive runs behave
  // like separate starts that share nothing but the registry and process-wide state.
  CCorvaneApp app(300);
  return app.InitAutomation(arguments, [] { return nullptr; }, [] { return nullptr; });
}

TEST(CorvaneAppAutomation, RegistrationWritesTheServerTheTypeLibraryAndTheApplicationId) {
  EXPECT_EQ(RunStart({u"/RegServer"}), Start::kEnd);
  const CString program(QCoreApplication::applicationFilePath());
  EXPECT_EQ(Read(kClassKey + u"\\LocalServer32"), program);
  EXPECT_EQ(Read(kTypeLibKey + u"\\1.0"), CString(u"Corvane"));
  EXPECT_EQ(Read(kTypeLibKey + u"\\1.0\\0\\win32"), program);
  EXPECT_EQ(Read(kAppIdKey), CString(u"Corvane"));
  EXPECT_EQ(Read(kExeKey, u"AppID"), CString(u"{503565C1-8326-4EBD-998D-0001BB5ECAAB}"));

  // The stored hive is kept as raw bytes after the first registration. Comparing it after a normal
  // start and another /RegServer catches any added, changed or reordered entry, not just the
  // values read above.
  const QByteArray once = Hive();
  EXPECT_EQ(RunStart({}), Start::kContinue) << "every normal start registers";
  EXPECT_EQ(RunStart({u"-regserver"}), Start::kEnd) << "either sign, any letter case";
  EXPECT_EQ(Hive(), once) << "registering again changes nothing";

  // A neighbour below the shared "AppID" key shows that unregistering removes the program's own
  // entries one by one and does not delete the whole branch.
  ASSERT_TRUE(platform::registry::WriteString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\AppID\\Other", CString(),
                                              u"another program's"));
  EXPECT_EQ(RunStart({u"/UnregServer"}), Start::kEnd);
  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_FALSE(KeyExists(kTypeLibKey));
  EXPECT_FALSE(KeyExists(kAppIdKey));
  EXPECT_FALSE(KeyExists(kExeKey));
  EXPECT_TRUE(KeyExists(u"SOFTWARE\\Classes\\AppID")) << "the AppID key itself stays";
  EXPECT_EQ(Read(u"SOFTWARE\\Classes\\AppID\\Other"), CString(u"another program's"));
}

TEST(CorvaneAppAutomation, ApplicationIdEntriesComeAndGoWithTheScript) {
  CCorvaneApp app(300);
  ASSERT_EQ(S_OK, app.UpdateRegistryAppId(TRUE));
  EXPECT_EQ(Read(kAppIdKey), CString(u"Corvane"));
  EXPECT_EQ(Read(kExeKey, u"AppID"), CString(u"{503565C1-8326-4EBD-998D-0001BB5ECAAB}"));
  ASSERT_EQ(S_OK, app.UpdateRegistryAppId(FALSE));
  EXPECT_FALSE(KeyExists(kAppIdKey));
  EXPECT_FALSE(KeyExists(kExeKey));
  EXPECT_TRUE(KeyExists(u"SOFTWARE\\Classes\\AppID"));
}

TEST(CorvaneAppAutomation, TheTemplateMakesDocumentsOfTheProgram) {
  CCorvaneApp app(300);
  ASSERT_EQ(app.InitAutomation({}, [] { return nullptr; }, [] { return nullptr; }), Start::kContinue);
  ASSERT_NE(app.GetDocTemplate(), nullptr);
  EXPECT_EQ(app.GetDocTemplate()->GetResourceId(), CCorvaneApp::kDocTemplateId);
  CDocument* document = app.GetDocTemplate()->CreateNewDocument();
  // dynamic_cast gives null for any other document class, so this proves the type the template
  // creates.
  EXPECT_NE(dynamic_cast<CCorvaneDoc*>(document), nullptr);
  document->ExternalRelease();
}

// Nothing else in this program uses a bus: without its address there is none.
TEST(CorvaneAppAutomation, AnAutomationStartWithoutABusEndsInsteadOfWaitingForever) {
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  const Start start = RunStart({u"/Automation"});
  // The user-control flag belongs to the whole process, so it is set to TRUE before other tests
  // run.
  AfxOleSetUserCtrl(TRUE);
  // The address is put back before the check, and only if there was one: an empty variable is not
  // the same as an unset one.
  if (!address.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  EXPECT_EQ(start, Start::kFailed);
}

}  // namespace
