// The simulated base system's servers against the calls the workplace makes: installation loading, logins
// with their detail codes, levels, password changes, the login manager, list communication, the companion,
// the signal connector and the colour tool's dialog.

#include "BaseSystemTestSupport.h"
#include "services/ListCommDriver.h"

#include "platform/com/ClassRegistry.h"
#include "platform/core/PlatformConfig.h"
#include "substitutes/basesystem/DmsRegistration.h"
#include "substitutes/basesystem/Installation.h"
#include "substitutes/basesystem/ScriptEvaluator.h"
#include "substitutes/basesystem/ServerObject.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <gmock/gmock.h>

using namespace basesys;
using bstest::Call;
using testing::HasSubstr;

namespace {

// Fixture for the server tests. The session lives in the communication object, and each further
// server made by Create is handed that object, so one Login serves them all. The folder is kept so
// that a test can damage or read the installation's files.
class BaseSystemTest : public testing::Test {
 protected:
  // The installation is loaded once by itself before a server is created on it. A mistake in the
  // test data then shows up with the loader's own text, file and line, not as a bare failure to
  // create the object. A failed ASSERT here also keeps the test body from running.
  void SetUp() override {
    folder = bstest::MakeInstallation();
    CInstallation check;
    QString error;
    ASSERT_TRUE(check.Load(folder, &error)) << error.toStdString();
    ASSERT_TRUE(comm.CreateDispatch(CommunicationClsid()));
  }
  // The VTS_ list has to match the arguments in number, order and type. The last one is a pointer
  // through which the server returns the detail code. The HRESULT comes back unchecked because
  // many tests expect a refusal.
  HRESULT Login(const char16_t* user, const char16_t* password, const char16_t* app, LONG* detail) {
    return Call(comm, comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, user, password, app, detail);
  }
  // Member 1 of each server takes the communication object and has to be called before the server
  // is used. The checks are EXPECT because an ASSERT cannot stand in a function that returns a
  // value, so after a failure the caller still gets the driver and goes on.
  COleDispatchDriver Create(REFCLSID clsid) {
    COleDispatchDriver d;
    EXPECT_TRUE(d.CreateDispatch(clsid));
    EXPECT_EQ(S_OK, Call(d, 1, VTS_DISPATCH, static_cast<IDispatch*>(comm)));
    return d;
  }
  QString folder;
  COleDispatchDriver comm;
};

TEST_F(BaseSystemTest, DamagedFileNamesFileAndLineAndKeepsWhatWasLoaded) {
  struct Case {
    const char* file;
    const char* text;
    const char* where;
  } cases[] = {
      {"applications.cfg", "[application DEMO]\nnumber = one\n", "applications.cfg:2"},
      {"applications.cfg", "[application DEMO]\nnumber = 1\nhome = C:\\x\ncolour = red\n", "applications.cfg:4"},
      {"users.cfg", "[user A]\nsalt = 00ff\nhash = 12\n", "users.cfg:1"},
      {"signals.cfg", "\n\n[signal X]\nsource = noise:1\n", "signals.cfg:4"},
      {"alarms.cfg", "[alarm 1]\ntime = yesterday\n", "alarms.cfg:1"},
      {"system.cfg", "[system]\njust some words\n", "system.cfg:2"},
      {"system.cfg", "[system\n", "system.cfg:1"},
  };
  // One object serves all cases. It is filled from the good files first, so the lookups after each
  // failed Load show that a refused load leaves the earlier content in place.
  CInstallation installation;
  QString error;
  ASSERT_TRUE(installation.Load(folder, &error)) << error.toStdString();
  for (const Case& c : cases) {
    const QString path = folder + "/" + c.file;
    QFile original(path);
    original.open(QIODevice::ReadOnly);
    // The original bytes are kept because the case overwrites the file on disk. They are written
    // back at the end of the round; otherwise the next case would run with two damaged files and
    // could report the wrong one.
    const QByteArray kept = original.readAll();
    original.close();
    bstest::WriteText(path, c.text);
    EXPECT_FALSE(installation.Load(folder, &error)) << c.file;
    EXPECT_THAT(error.toStdString(), HasSubstr(c.where));
    // The earlier installation is still whole.
    EXPECT_NE(nullptr, installation.FindUser("OPERATOR"));
    EXPECT_NE(nullptr, installation.FindApplication("DEMO"));
    // A server cannot be created on a damaged installation.
    COleDispatchDriver broken;
    // Starts as success, though only the return value of CreateDispatch is checked here, not the
    // code.
    HRESULT hr = S_OK;
    EXPECT_FALSE(broken.CreateDispatch(CommunicationClsid(), &hr));
    bstest::WriteText(path, QString::fromUtf8(kept));
  }
}

// A damaged line of megabytes is quoted by its start only: the report names the place, not the whole line.
TEST_F(BaseSystemTest, AHugeDamagedLineIsQuotedCut) {
  const QString path = folder + "/signals.cfg";
  bstest::WriteText(path, "[signal X]\n" + QString(1000000, 'x') + "\n");
  CInstallation installation;
  QString error;
  EXPECT_FALSE(installation.Load(folder, &error));
  // The expected text stops after three of the x characters and has no closing quote, so the test
  // does not fix how much of the line is quoted.
  EXPECT_THAT(error.toStdString(), HasSubstr("signals.cfg:2: expected 'key = value', found \"xxx"));
  // The path's length is part of the bound because the folder's place differs between machines.
  // The remaining 260 characters have to hold the wording and the quoted start of the line.
  EXPECT_LT(error.size(), path.size() + 260);
}

TEST_F(BaseSystemTest, ServerMissingFailsCreation) {
  platform::com::UnregisterClassFactory(LoginManagerClsid());
  COleDispatchDriver d;
  // Starts as S_OK so that the code checked below can only have been written by CreateDispatch.
  HRESULT hr = S_OK;
  EXPECT_FALSE(d.CreateDispatch(LoginManagerClsid(), &hr));
  EXPECT_EQ(REGDB_E_CLASSNOTREG, hr);
}

// The first row gives the user and the application in lower case and succeeds, while the second
// differs from the right password only in case and is refused. A wrong password, an unknown user
// and an unknown application share one detail code, so the answer does not tell which of them was
// wrong.
TEST_F(BaseSystemTest, LoginOutcomesAndDetailCodes) {
  struct Case {
    const char16_t* user;
    const char16_t* password;
    const char16_t* app;
    bool ok;
    LONG detail;
  } cases[] = {
      {u"operator", u"Op-pass1", u"demo", true, 0},
      {u"OPERATOR", u"op-pass1", u"DEMO", false, kDetailBadCredentials},
      {u"NOBODY", u"Op-pass1", u"DEMO", false, kDetailBadCredentials},
      {u"OPERATOR", u"Op-pass1", u"NOAPP", false, kDetailBadCredentials},
      {u"EXPIREDUSER", u"Old-pass1", u"DEMO", false, kDetailExpired},
      {u"RESETUSER", u"Old-pass1", u"DEMO", false, kDetailMustChange},
      {u"LOCKEDUSER", u"Op-pass1", u"DEMO", false, kDetailLocked},
      {u"NOROLES", u"Op-pass1", u"DEMO", false, kDetailNoRoles},
  };
  for (const Case& c : cases) {
    // Ends the session a former row may have opened, so that each row starts logged out. In the
    // first round there is no session yet, which is why the result is not checked.
    Call(comm, comm::kLogout, VTS_NONE);
    // A value that no row expects: the 0 of a successful login has to be written by the server as
    // well.
    LONG detail = -1;
    const HRESULT hr = Login(c.user, c.password, c.app, &detail);
    EXPECT_EQ(c.ok, SUCCEEDED(hr)) << CString(c.user).qstr().toStdString();
    EXPECT_EQ(c.detail, detail) << CString(c.user).qstr().toStdString();
  }
  // The password never appears in the call record.
  for (const QString& line : bstest::CallLog(comm)) EXPECT_FALSE(line.contains("Op-pass1")) << line.toStdString();
}

// The same queries are made before and after the login: without a session they fail, with one they
// answer. An unknown name is not an error afterwards, but has its own answer: level 0 for a
// function, the text UNDEFINED for an application.
TEST_F(BaseSystemTest, SessionQueriesAndLevels) {
  LONG level = 99;
  EXPECT_TRUE(FAILED(Call(comm, comm::kAuthorizationLevel, VTS_BSTR VTS_PI4, u"GENERAL", &level)));
  BSTR text = nullptr;
  EXPECT_TRUE(FAILED(Call(comm, comm::kSessionUserName, VTS_PBSTR, &text)));
  LONG detail = 0;
  ASSERT_EQ(S_OK, Login(u"ENGINEER", u"Eng-pass2", u"DEMO", &detail));
  EXPECT_EQ(S_OK, Call(comm, comm::kAuthorizationLevel, VTS_BSTR VTS_PI4, u"tools", &level));
  EXPECT_EQ(2, level);
  // The variable still holds 2 from the call before, so the 0 has to come from the server.
  EXPECT_EQ(S_OK, Call(comm, comm::kAuthorizationLevel, VTS_BSTR VTS_PI4, u"SKY_UNKNOWN", &level));
  EXPECT_EQ(0, level);
  EXPECT_EQ(S_OK, Call(comm, comm::kSessionUserName, VTS_PBSTR, &text));
  EXPECT_EQ(CString(u"ENGINEER").qstr().toStdString(), CString(text).qstr().toStdString());
  EXPECT_EQ(S_OK, Call(comm, comm::kApplicationState, VTS_BSTR VTS_PBSTR, u"STANDBY", &text));
  EXPECT_EQ(CString(u"WARM").qstr().toStdString(), CString(text).qstr().toStdString());
  EXPECT_EQ(S_OK, Call(comm, comm::kApplicationState, VTS_BSTR VTS_PBSTR, u"NOAPP", &text));
  EXPECT_EQ(CString(u"UNDEFINED").qstr().toStdString(), CString(text).qstr().toStdString());
  SysFreeString(text);
  Call(comm, comm::kSimulateConnected, VTS_BOOL, FALSE);
  // VTS_PBOOL points to a 16-bit VARIANT_BOOL, hence the short. With -1 as the start, a server
  // that wrote nothing would not pass as disconnected.
  short connected = -1;
  EXPECT_EQ(S_OK, Call(comm, comm::kIsConnected, VTS_PBOOL, &connected));
  EXPECT_EQ(0, connected);
}

// A workplace that runs for weeks calls its servers without end: the record keeps the newest calls in order
// and does not grow past twice the kept number.
TEST_F(BaseSystemTest, TheCallRecordKeepsTheNewestCallsOnly) {
  // Each round makes two calls, so the loop makes six times the kept number plus 14, well past the
  // upper bound of twice that number. The record must have been cut during the loop for the test
  // to pass.
  const qsizetype calls = 3 * CServerObject::kCallLogKept + 7;
  short connected = -1;
  for (qsizetype i = 0; i < calls; ++i) {
    Call(comm, comm::kSimulateConnected, VTS_BOOL, (i % 2) ? TRUE : FALSE);
    Call(comm, comm::kIsConnected, VTS_PBOOL, &connected);
  }
  const QStringList log = bstest::CallLog(comm);
  EXPECT_GE(log.size(), CServerObject::kCallLogKept);
  // The size is checked as a range because the record may grow to twice the kept number before it
  // is cut back.
  EXPECT_LE(log.size(), 2 * CServerObject::kCallLogKept);
  ASSERT_FALSE(log.isEmpty());
  // The last round calls SimulateConnected and then IsConnected, so these two have to end the
  // record in this order. That shows the cut takes the oldest entries.
  EXPECT_TRUE(log.last().startsWith("IsConnected(")) << log.last().toStdString();
  EXPECT_TRUE(log.at(log.size() - 2).startsWith("SimulateConnected(")) << log.at(log.size() - 2).toStdString();
}

// The steps build on each other. The refused login makes the reason available, the refused changes
// must leave the old password valid, and the accepted one replaces it. A wrong old password fails
// the call itself, while a new password that breaks a rule gives S_OK and a status.
TEST_F(BaseSystemTest, PasswordChangeFollowsTheRulesAndStoresOnlyHashes) {
  LONG detail = 0;
  ASSERT_TRUE(FAILED(Login(u"RESETUSER", u"Old-pass1", u"DEMO", &detail)));
  BSTR reason = nullptr;
  EXPECT_EQ(S_OK, Call(comm, comm::kPasswordChangeReason, VTS_PBSTR, &reason));
  EXPECT_EQ(CString(u"RESET").qstr().toStdString(), CString(reason).qstr().toStdString());
  SysFreeString(reason);
  LONG status = -1;
  // The status is captured by reference and overwritten by each call, so it has to be checked
  // before the next change.
  const auto change = [&](const char16_t* oldPw, const char16_t* newPw) {
    return Call(comm, comm::kChangePassword, VTS_BSTR VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"RESET", u"RESETUSER",
                oldPw, newPw, &status);
  };
  EXPECT_TRUE(FAILED(change(u"wrong", u"New-pass9")));
  EXPECT_EQ(S_OK, change(u"Old-pass1", u"short"));
  EXPECT_EQ(kDetailPolicy, status);
  // The name stands in lower case in the new password but in upper case in the call, so the rule
  // has to compare without regard to case.
  EXPECT_EQ(S_OK, change(u"Old-pass1", u"My-resetuser-1"));
  EXPECT_EQ(kDetailPolicy, status);  // holds the user name
  EXPECT_EQ(S_OK, change(u"Old-pass1", u"Old-pass1"));
  EXPECT_EQ(kStatusSamePassword, status);
  EXPECT_EQ(S_OK, change(u"Old-pass1", u"New-pass9"));
  EXPECT_EQ(0, status);
  // The new login starts from no session, so its success shows that the changed password was taken
  // over.
  Call(comm, comm::kLogout, VTS_NONE);
  EXPECT_EQ(S_OK, Login(u"RESETUSER", u"New-pass9", u"DEMO", &detail));
  QFile users(folder + "/users.cfg");
  ASSERT_TRUE(users.open(QIODevice::ReadOnly));
  const QByteArray stored = users.readAll();
  EXPECT_FALSE(stored.contains("New-pass9"));
  // If the mark stayed in the file, the user would be asked for a new password again at a later
  // login.
  EXPECT_FALSE(stored.contains("must_change = RESET"));
}

TEST_F(BaseSystemTest, LoginManagerLogsInTheSessionUserAndAnswersSessionValues) {
  // The login manager gets the communication object before anyone is logged in, so it has to see a
  // session that is opened later.
  COleDispatchDriver lm = Create(LoginManagerClsid());
  LONG detail = 0;
  ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"DEMO", &detail));
  EXPECT_EQ(S_OK, Call(lm, login::kSetSessionValue, VTS_BSTR VTS_VARIANT, u"WINDOW_HANDLE", COleVariant(42L)));
  EXPECT_EQ(S_OK, Call(lm, login::kConnect, VTS_NONE));
  Call(lm, login::kSetApplication, VTS_BSTR, u"DEMO");
  Call(lm, login::kSetUserName, VTS_BSTR, u"OPERATOR");
  Call(lm, login::kSetPassword, VTS_BSTR, u"wrong");
  BSTR out = nullptr;
  EXPECT_EQ(kBadUserInformation, Call(lm, login::kLogin, VTS_PBSTR, &out));
  // Only the password is set again. The application and the user name given before have to survive
  // the failed login.
  Call(lm, login::kSetPassword, VTS_BSTR, u"Op-pass1");
  EXPECT_EQ(S_OK, Call(lm, login::kLogin, VTS_PBSTR, &out));
  SysFreeString(out);
  LONG number = 0;
  EXPECT_EQ(S_OK, Call(lm, login::kApplicationNumber, VTS_PI4, &number));
  EXPECT_EQ(1, number);
  VARIANT values;
  values.vt = VT_EMPTY;
  EXPECT_EQ(S_OK, Call(lm, login::kSessionValues, VTS_PVARIANT, &values));
  const QStringList pairs = TextsOf(values);
  VariantClear(&values);
  // Names and values alternate in the list, so six texts are three pairs: pairs[0] is a name,
  // pairs[1] its value and pairs[3] the value of the second name. The ASSERT guards the indexing
  // below.
  ASSERT_GE(pairs.size(), 6);
  EXPECT_EQ("SKYLET_SESSION_TIMEOUT", pairs[0]);
  EXPECT_EQ("30", pairs[1]);
  EXPECT_EQ("10", pairs[3]);
  EXPECT_EQ(S_OK, Call(lm, login::kCheckTimeFormat, VTS_BSTR, u"%Y-%m-%d %H:%M:%S"));
  EXPECT_TRUE(FAILED(Call(lm, login::kCheckTimeFormat, VTS_BSTR, u"%Q")));
  BSTR home = nullptr;
  BSTR errorText = nullptr;
  LONG errorCode = -1;
  // The error code and text come before the folder in the argument list. The folder is built from
  // the application and the user and ends with a backslash.
  EXPECT_EQ(S_OK, Call(lm, login::kUserHome, VTS_PI4 VTS_PBSTR VTS_PBSTR, &errorCode, &errorText, &home));
  EXPECT_EQ(CString(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\").qstr().toStdString(), CString(home).qstr().toStdString());
  SysFreeString(home);
  SysFreeString(errorText);
  for (const QString& line : bstest::CallLog(lm)) EXPECT_FALSE(line.contains("Op-pass1")) << line.toStdString();
}

// A standard tool of the base system opens a window named after the tool, once however its id is spelt; a tool
// the base system has no name for names its window by its id.
TEST_F(BaseSystemTest, AStartedToolShowsAWindowNamedAfterTheTool) {
  COleDispatchDriver lm = Create(LoginManagerClsid());
  LONG detail = 0;
  ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"DEMO", &detail));
  ASSERT_EQ(S_OK, Call(lm, login::kConnect, VTS_NONE));
  // Counts only visible top-level windows that carry the base system's property, so other windows
  // of the test process do not disturb the numbers.
  auto windows = [](const QString& title) {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      count +=
          window->property("corvaneBaseSystemWindow").toBool() && window->isVisible() && window->windowTitle() == title;
    }
    return count;
  };
  // Nine starts of eight tools: UAM and uam are one tool, so the second start must not add a
  // window or a session. EVENTS is the id without a name of its own.
  const struct {
    const char16_t* id;
    const char* title;
  } tools[] = {{u"Cal", "Calendar"},        {u"SSSLVIEWER", "Supervision Log"}, {u"ToolMgr", "Tool Manager"},
               {u"UAM", "User Management"}, {u"DRCT", "Disturbance Recorder"},  {u"HVCollect", "HV Collection"},
               {u"SEQEXEC", "Sequencer"},   {u"uam", "User Management"},        {u"EVENTS", "EVENTS"}};
  for (const auto& tool : tools) {
    LONG error = -1;
    EXPECT_EQ(S_OK, Call(lm, login::kRunToolById, VTS_BSTR VTS_PI4, tool.id, &error));
    EXPECT_EQ(windows(tool.title), 1) << tool.title;
  }
  // The id must not serve as a title when the tool has a name.
  EXPECT_EQ(windows("Cal"), 0);
  LONG sessions = 0;
  EXPECT_EQ(S_OK, Call(lm, login::kToolSessionCount, VTS_PI4, &sessions));
  EXPECT_EQ(sessions, 8);
  Call(lm, login::kDisconnect, VTS_NONE);
  EXPECT_EQ(windows("Calendar"), 0) << "the sessions end with the connection";
}

TEST_F(BaseSystemTest, ScriptEvaluationOfTheFormsTheWorkplaceSends) {
  COleDispatchDriver lc = Create(ListCommClsid());
  LONG detail = 0;
  ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"DEMO", &detail));
  // The variable is kept by the server, not by one program: the row that returns %LEVEL reads this
  // 7 in an evaluation of its own.
  Call(lc, listcomm::kWriteVariable, VTS_BSTR VTS_VARIANT VTS_I4, u"LEVEL", COleVariant(7L), 0L);
  // Faults of a program come back in the status while the call itself stays S_OK. A LIST is given
  // as names and values sorted by name, so R, G, B come back as B, G, R. A program without a
  // return ends with status 0 and an empty result, and a minus at the end of a line continues it.
  struct Case {
    const char16_t* program;
    LONG status;
    const char* result;
  } cases[] = {
      {u"#return LIST(DISPLAY_TYPE=\"PROCESS_GRAPHICS\",DISPLAY_ARG=\"\")", 0,
       "[DISPLAY_ARG, , DISPLAY_TYPE, PROCESS_GRAPHICS]"},
      {u"#return LIST(R=10,G=20,B=30)", 0, "[B, 30, G, 20, R, 10]"},
      {u"#return DO(FDU_APL_OBJ_REV:C)", listcomm::kStatusUnknownObject, "<empty>"},
      {u"#return DO(ACK_SOUND:C, \"ON\")", 0, "acknowledged"},
      {u"@enable=false\n#error ignore\n@enable=(ACK_SOUND:PIU1 == 1)\n#return %enable", 0, "True"},
      {u"@enable=false\n#error ignore\n@enable=(NOSUCH:PIU1 == 1)\n#return %enable", 0, "False"},
      {u"#return append(append(path(\"BBONE\"), path(\"SAGR_TOOL\")), path(\"SYS_TOOL\"))\n", 0,
       "[C:\\kn\\tools\\bbone, C:\\kn\\tools\\extra, C:\\kn\\tools\\sys]"},
      {u"#return STATION1:PPV", 0, "[station.v, bay1.v]"},
      {u"@a = LIST(x = 1 +)", listcomm::kStatusSyntax, "<empty>"},
      {u"@a = LIST(x = \"fine\")", 0, "<empty>"},
      {u"#return %LEVEL", 0, "7"},
      {u"#return VECTOR(LIST(NAME=\"a\"),-\n\"b\", 3)", 0, "[, b, 3]"},
      {u"#local l_info = list()\n#if data_type(l_info) == \"LIST\" #then #block\n#return 5\n#block_end\n#return 6", 0,
       "5"},
      {u"#return shell(\"rm -rf /\")", listcomm::kStatusUnknownFunction, "<empty>"},
      {u"#return path(\"BBONE\"", listcomm::kStatusSyntax, "<empty>"},
  };
  for (const Case& c : cases) {
    LONG status = -1;
    // A new, empty VARIANT for each program, so that no row sees the result of the one before. It
    // is cleared at the end of the round because it may own a text or an array.
    VARIANT result;
    result.vt = VT_EMPTY;
    EXPECT_EQ(S_OK, Call(lc, listcomm::kEvaluate, VTS_BSTR VTS_PI4 VTS_PVARIANT, c.program, &status, &result));
    EXPECT_EQ(c.status, status) << CString(c.program).qstr().toStdString();
    EXPECT_EQ(c.result, Describe(result).toStdString()) << CString(c.program).qstr().toStdString();
    VariantClear(&result);
  }
}

// The alarm indicators: the objects of one logical name as LISTs of the asked attributes, and their numbers
// through the attribute extraction.
TEST_F(BaseSystemTest, AlarmIndicatorObjectsAndTheirNumbers) {
  COleDispatchDriver lc = Create(ListCommClsid());
  LONG detail = 0;
  ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"DEMO", &detail));
  LONG status = -1;
  VARIANT objects;
  objects.vt = VT_EMPTY;
  // The condition is a text inside the script's text, so its quotes are doubled for the script and
  // escaped once more for C++.
  const CString program(u"#return application_object_list(0, \"IX\", \"A\", \"FORWARD\", list(LN=\"B_ALARMINDS\", IX=0),"
                        u"\"LN==\"\"B_ALARMINDS\"\"\")");
  EXPECT_EQ(S_OK, Call(lc, listcomm::kEvaluate, VTS_BSTR VTS_PI4 VTS_PVARIANT, program, &status, &objects));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(basesys::VariantsOf(objects).size(), 2u) << "the two B_ALARMINDS objects, not ACK_SOUND or STATION1";
  COleVariant numbers;
  EXPECT_EQ(S_OK, CListCommDriver(lc.m_lpDispatch).ExtractAttribute(u"IX", objects, numbers));
  EXPECT_EQ(Describe(numbers).toStdString(), "[10, 2]");
  // The type is checked separately because the description above shows only the numbers, not the
  // size of the elements.
  EXPECT_EQ(numbers.vt, VT_ARRAY | VT_I4) << "the numbers as 4-byte integers";
  VariantClear(&objects);
}

// Values without a text (a nested list, an object) are empty in a text list and "<?>" or "<object>" in the
// call log; the texts around them stay.
TEST(BaseSystemVariants, ValuesWithoutTextStayEmpty) {
  const COleVariant inner = VariantArray({COleVariant(CString(u"x"))});
  const COleVariant list =
      VariantArray({COleVariant(CString(u"a")), inner, COleVariant(static_cast<LONG>(7)), COleVariant()});
  // The four elements stay four. A value without a text keeps its place as an empty one, so
  // readers that go by position are not shifted, and the x of the inner list is not drawn into the
  // outer one.
  EXPECT_EQ(TextsOf(list), QStringList({"a", "", "7", ""}));
  EXPECT_EQ(Describe(list).toStdString(), "[a, , 7, ]");
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  EXPECT_EQ(Describe(null).toStdString(), "<?>");
}

// A text that holds a NUL (a window name's hand-over, a notice) comes back whole from every reader, not cut at
// the NUL.
TEST(BaseSystemVariants, TextsWithANulKeepTheirLength) {
  // Joined from pieces because a conversion from one literal would stop at the NUL. The text has
  // five characters.
  const QString text = QString("ab") + QChar(0) + "cd";
  // Covers a NUL in the middle, a text that is only a NUL (length 1) and an empty one (length 0),
  // which have to stay distinct.
  const QStringList texts{text, QString(QChar(0)), "", "e"};
  EXPECT_EQ(TextsOf(TextArray(texts)), texts);
  const std::vector<COleVariant> variants = VariantsOf(TextArray(texts));
  ASSERT_EQ(variants.size(), texts.size());
  for (std::size_t i = 0; i < variants.size(); ++i) EXPECT_EQ(variants[i].ToString().qstr(), texts[int(i)]) << i;
  // The way back: the single variants are packed into an array again and have to give the same
  // texts.
  EXPECT_EQ(TextsOf(VariantArray(variants)), texts);
  EXPECT_EQ(TextsOf(COleVariant(CString(text))), QStringList{text});
}

// Hostile programs: deep nesting and long texts end with the syntax status instead of exhausting the stack
// or the memory; forms just inside the limits still run.
TEST_F(BaseSystemTest, ScriptNestingAndLengthStopWithTheSyntaxStatus) {
  COleDispatchDriver lc = Create(ListCommClsid());
  LONG detail = 0;
  ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"DEMO", &detail));
  const auto repeat = [](const QString& part, int n) { return part.repeated(n); };
  const int limit = CScriptEvaluator::kMaxNesting;
  // The length row adds 10 characters, the return word and two quotes, to a text of the greatest
  // length, so it is just too long. The rows with limit - 1 levels must still run. The ignore
  // statement must not hide the syntax status, or a program could nest without end behind it.
  struct Case {
    QString program;
    LONG status;
  } cases[] = {
      {"#return " + repeat("(", 30000) + "1" + repeat(")", 30000), listcomm::kStatusSyntax},
      {"#return " + repeat("(", 30000), listcomm::kStatusSyntax},
      {"#return " + repeat("append(", 30000) + "1" + repeat(")", 30000), listcomm::kStatusSyntax},
      {repeat("#if true #then ", 8000) + "#return 1", listcomm::kStatusSyntax},
      {"#error ignore\n" + repeat("#if true #then ", 8000) + "#return 1", listcomm::kStatusSyntax},
      {"#return \"" + repeat("x", CScriptEvaluator::kMaxProgramLength) + "\"", listcomm::kStatusSyntax},
      {"#return " + repeat("(", limit - 1) + "1" + repeat(")", limit - 1), 0},
      {repeat("#if true #then ", limit - 1) + "#return 1", 0},
      {repeat("#if true #then ", 3) + "#if false #then #return 2\n#return 3", 0},
  };
  for (const Case& c : cases) {
    LONG status = -1;
    VARIANT result;
    result.vt = VT_EMPTY;
    EXPECT_EQ(S_OK, Call(lc, listcomm::kEvaluate, VTS_BSTR VTS_PI4 VTS_PVARIANT, CString(c.program), &status, &result));
    // Only the first 60 characters go into the message, as some programs are tens of thousands of
    // characters long.
    EXPECT_EQ(c.status, status) << c.program.left(60).toStdString();
    VariantClear(&result);
  }
}

TEST_F(BaseSystemTest, ListCommunicationAlarmsFilesAndCallBacks) {
  COleDispatchDriver lc = Create(ListCommClsid());
  LONG state = -1;
  // No one is logged in yet, so the alarm state has to be refused. The same call succeeds after
  // the login.
  EXPECT_TRUE(FAILED(Call(lc, listcomm::kAlarmState, VTS_PI4, &state)));
  LONG detail = 0;
  ASSERT_EQ(S_OK, Login(u"OPERATOR", u"Op-pass1", u"DEMO", &detail));
  EXPECT_EQ(S_OK, Call(lc, listcomm::kAlarmState, VTS_PI4, &state));
  EXPECT_EQ(2, state);
  VARIANT row;
  row.vt = VT_EMPTY;
  EXPECT_EQ(S_OK, Call(lc, listcomm::kAlarmRow, VTS_PVARIANT, &row));
  EXPECT_THAT(TextsOf(row).join("|").toStdString(), HasSubstr("USER_ACK"));
  VariantClear(&row);
  LONG period = 0;
  EXPECT_EQ(S_OK, Call(lc, listcomm::kCallBackPeriod, VTS_PI4, &period));
  EXPECT_EQ(750, period);
  // Folders and files on the user's behalf stay inside the installation.
  EXPECT_EQ(S_OK, Call(lc, listcomm::kCreateFolder, VTS_BSTR, u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Notes"));
  EXPECT_TRUE(QDir(platform::fs::ToNative(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Notes")).exists());
  // Another drive and a network share both lie outside the installation, and both are refused with
  // the access code rather than a general failure.
  EXPECT_EQ(E_ACCESSDENIED, Call(lc, listcomm::kCreateFolder, VTS_BSTR, u"D:\\elsewhere"));
  EXPECT_EQ(E_ACCESSDENIED, Call(lc, listcomm::kDeleteFile, VTS_BSTR, u"\\\\server\\share\\x.txt"));
  bstest::WriteText(platform::fs::ToNative(u"C:\\kn\\temp\\old.txt"), "x");
  EXPECT_EQ(S_OK, Call(lc, listcomm::kDeleteFile, VTS_BSTR, u"C:\\kn\\temp\\old.txt"));
  EXPECT_FALSE(QFile::exists(platform::fs::ToNative(u"C:\\kn\\temp\\old.txt")));
  // The file is gone by now. A second deletion has to report that instead of passing as done.
  EXPECT_TRUE(FAILED(Call(lc, listcomm::kDeleteFile, VTS_BSTR, u"C:\\kn\\temp\\old.txt")));
  // Call-backs reach the sinks of both interfaces.
  bstest::RecordingSink* sink = bstest::RecordingSink::Create();
  IConnectionPointContainer* container = nullptr;
  static_cast<IDispatch*>(lc)->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  ASSERT_NE(nullptr, container);
  IConnectionPoint* update = nullptr;
  IConnectionPoint* notify = nullptr;
  container->FindConnectionPoint(ListCommCallBackIid(), &update);
  container->FindConnectionPoint(ListCommDisplayCallBackIid(), &notify);
  DWORD c1 = 0, c2 = 0;
  // One sink is attached to both connection points, so its single list also shows the order across
  // the two interfaces. Each point gives its own cookie, which is needed to detach from it.
  update->Advise(static_cast<IDispatch*>(sink), &c1);
  notify->Advise(static_cast<IDispatch*>(sink), &c2);
  EXPECT_EQ(S_OK, Call(lc, listcomm::kConnectApplication, VTS_I4, 1L));
  Call(lc, listcomm::kProcessCallBacks, VTS_NONE);
  Call(lc, listcomm::kSimulateNotification, VTS_BSTR VTS_BSTR VTS_VARIANT, u"ShowLegend", u"TGM",
       COleVariant(static_cast<short>(1)));
  // An event is recorded as the member's number, a colon and the arguments joined by bars. The
  // update carries no arguments, so it is just "0:".
  EXPECT_THAT(sink->events, testing::ElementsAre("0:", "1:ShowLegend|TGM|1"));
  update->Unadvise(c1);
  notify->Unadvise(c2);
  update->Release();
  notify->Release();
  container->Release();
  sink->Release();
}

TEST_F(BaseSystemTest, CompanionAnswersLogoutNoticeTimes) {
  COleDispatchDriver c = Create(CompanionClsid());
  // No application has the number 9, so the choice fails. Number 1 is the one the login manager
  // reports for DEMO.
  EXPECT_TRUE(FAILED(Call(c, companion::kSelectApplication, VTS_I4, 9L)));
  EXPECT_EQ(S_OK, Call(c, companion::kSelectApplication, VTS_I4, 1L));
  VARIANT times, other;
  times.vt = other.vt = VT_EMPTY;
  EXPECT_EQ(S_OK, Call(c, companion::kLogoutNotifications, VTS_PVARIANT VTS_PVARIANT, &times, &other));
  EXPECT_EQ(VT_ARRAY | VT_I4, times.vt);
  // TextsOf turns the integers into texts, so the order, longest time first, can be compared
  // directly.
  EXPECT_EQ(QStringList({"300", "60", "10"}), TextsOf(times));
  VariantClear(&times);
  VariantClear(&other);
}

TEST_F(BaseSystemTest, SignalConnectorRaisesValuesOfImportedSignals) {
  COleDispatchDriver sc = Create(SignalConnectorClsid());
  bstest::RecordingSink* sink = bstest::RecordingSink::Create();
  IConnectionPointContainer* container = nullptr;
  static_cast<IDispatch*>(sc)->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  IConnectionPoint* point = nullptr;
  container->FindConnectionPoint(SignalConnectorEventsIid(), &point);
  DWORD cookie = 0;
  // The sink is attached before the import, so that no event can be missed.
  ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(sink), &cookie));
  Call(sc, sigconn::kSetUpdatePeriod, VTS_I4, 20L);
  EXPECT_EQ(S_OK, Call(sc, sigconn::kImportSignals, VTS_VARIANT,
                       TextArray({"STATION1:ALARM", "STATION1:BREAKER", "NO:SUCH"})));
  Call(sc, sigconn::kRefresh, VTS_NONE);
  ASSERT_FALSE(sink->events.isEmpty());
  // The signals are numbered from 1 in the order of the import. The unknown NO:SUCH gets number 3
  // as well and does not fail the import; a -1 stands at the end of its array.
  EXPECT_THAT(sink->events.first().toStdString(), HasSubstr("[1, 2, 3]|[2, "));
  EXPECT_THAT(sink->events.first().toStdString(), HasSubstr(", -1]"));
  // The square wave changes: further events arrive from the timer.
  for (int i = 0; i < 100 && sink->events.size() < 2; ++i) {
    // The timer fires only while events are processed, so the loop runs them itself. A hundred
    // rounds with a 10 ms sleep give the second event at least a second to arrive.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  EXPECT_GE(sink->events.size(), 2);
  // A later event names only what has changed: signal 2, STATION1:BREAKER, without the other two.
  EXPECT_THAT(sink->events.last().toStdString(), HasSubstr("1:[2]|"));
  Call(sc, sigconn::kStop, VTS_NONE);
  point->Unadvise(cookie);
  point->Release();
  container->Release();
  sink->Release();
}

TEST_F(BaseSystemTest, ColourToolDialogCallsTheSink) {
  COleDispatchDriver tool;
  ASSERT_TRUE(tool.CreateDispatch(ColorToolClsid()));
  bstest::RecordingSink* sink = bstest::RecordingSink::Create();
  // The sink gives this path when the dialog asks it for a file. The same path is expected from
  // the tool at the end.
  sink->browseAnswer = "C:\\kn\\prog\\graphicsEngine\\etc\\night.clut";
  IConnectionPointContainer* container = nullptr;
  static_cast<IDispatch*>(tool)->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(S_OK, container->FindConnectionPoint(ColorToolEventsIid(), &point));
  DWORD cookie = 0;
  point->Advise(static_cast<IDispatch*>(sink), &cookie);
  // Press Browse, then OK, while the tool's dialog runs.
  QTimer::singleShot(50, []() {
    // The call that opens the dialog does not return until the dialog is closed, so the buttons
    // have to be pressed from a timer that was set before it.
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    dialog->findChild<QPushButton*>("browse")->click();
    // Queued, so that the dialog closes only after the click and the sink's answer are finished.
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
  });
  BSTR ignored = nullptr;
  short flag = 1;
  short answer = 0;
  EXPECT_EQ(S_OK, Call(tool, tool::kOpen, VTS_PBSTR VTS_BSTR VTS_PI2 VTS_BOOL VTS_PBOOL, &ignored, u"StatusTab",
                       &flag, TRUE, &answer));
  SysFreeString(ignored);
  EXPECT_NE(0, answer);
  ASSERT_EQ(2, sink->events.size());
  // The request for a file comes first and the confirmation second, in the order of the two
  // presses.
  EXPECT_THAT(sink->events[0].toStdString(), testing::StartsWith("3:"));
  EXPECT_EQ("1:", sink->events[1]);
  VARIANT clut;
  clut.vt = VT_EMPTY;
  // Asked after the dialog has closed: the tool has to keep the chosen file beyond the dialog's
  // life.
  EXPECT_EQ(S_OK, Call(tool, tool::kGetNamedValue, VTS_BSTR VTS_VARIANT VTS_PVARIANT, u"ClutFile", COleVariant(),
                       &clut));
  EXPECT_EQ("C:\\kn\\prog\\graphicsEngine\\etc\\night.clut", Describe(clut).toStdString());
  VariantClear(&clut);
  point->Unadvise(cookie);
  point->Release();
  container->Release();
  sink->Release();
}

TEST_F(BaseSystemTest, LauncherStartsTheRegisteredStandInWithItsVerbs) {
  const QString programs = QDir(QCoreApplication::applicationDirPath() + "/../..").absolutePath();
  // The programs are built separately. Without them the test is skipped, not failed.
  if (!QFile::exists(programs + "/ROVIrovero")) GTEST_SKIP() << "stand-in programs not built";
  ASSERT_TRUE(RegisterDistributionManagementProducts(programs));
  COleDispatchDriver launcherObject;
  ASSERT_TRUE(launcherObject.CreateDispatch(CString(u"ROVIrovero.Launcher")));
  // An unknown verb is refused before anything starts. The log compared at the end holds one line
  // only, so this call must not have left one.
  EXPECT_EQ(E_INVALIDARG, Call(launcherObject, launcher::kLaunch, VTS_BSTR, u"XX"));
  EXPECT_EQ(S_OK, Call(launcherObject, launcher::kRegisterSession, VTS_BSTR VTS_BSTR VTS_BSTR, u"S1", u"", u"WS"));
  EXPECT_EQ(S_OK, Call(launcherObject, launcher::kLaunchWithSession, VTS_BSTR VTS_BSTR VTS_BSTR, u"WS", u"S1", u""));
  const QString log = QDir(platform::RuntimeFolder()).filePath("standin-calls.log");
  QByteArray text;
  // The launched program runs on its own and writes its line later, so the log is read again for
  // up to about five seconds. Waiting for the line end keeps a half-written line from being
  // compared.
  for (int i = 0; i < 500 && !text.contains("\n"); ++i) {
    QThread::msleep(10);
    QFile f(log);
    // The file may not exist yet in the first rounds. The text then stays empty and the loop goes
    // on.
    if (f.open(QIODevice::ReadOnly)) text = f.readAll();
  }
  EXPECT_EQ("ROVIrovero /LAUNCH /WS /LOGIN [stdin S1]\n", text.toStdString()) << "the session on standard input";
}

}  // namespace
