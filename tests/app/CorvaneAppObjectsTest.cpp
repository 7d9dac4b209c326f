// The application object and its outside objects against the simulated base system: construction, the
// login gate, creation by class id with the hand-overs and event connections, creation failures with their
// texts, the product values, and the live instance count across processes.

#include "AppFixture.h"
#include "ChildProcess.h"
#include "FakeMainFrame.h"
#include "ChildRoles.h"
#include "TestFiles.h"

#include "services/CommunicationDriver.h"
#include "services/ListCommDriver.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "support/LoginHandlerStub.h"

#include <QFile>

#include <gmock/gmock.h>

#include <QFileInfo>
#include <QThread>

using apptest::AppTest;
using testing::Contains;
using testing::ElementsAre;

// A second workplace process: its application object lives until the process is killed.
TESTENV_CHILD_ROLE(runApplication) {
  // The first argument is the path of the file that tells the parent this process is up, so a
  // start without it ends with code 90 at once.
  if (argc < 1) return 90;
  CCorvaneApp app;
  // Written only after the constructor has returned: a parent that waits for this file, as
  // RunningInstancesCountLiveProcessesOnly does, can count on this application object existing.
  testenv::WriteTextFileAtomic(QString::fromLocal8Bit(argv[0]), "running");
  // The loop has no way out, so the destructor of app never runs here. That makes a kill leave the
  // instance without any orderly sign-off, which is the case the counting test needs.
  for (;;) QThread::sleep(1);
}

namespace {

TEST(CorvaneAppConstruction, StartsWithNothingRegisteredAdvisedOrCreated) {
  CCorvaneApp app(apptest::kShortWait);
  // Before registration all six message ids hold the same value, so they cannot yet be used to
  // tell one message from another.
  for (UINT id : {app.m_uSkylDebugOrNoTraceProcessMsg, app.m_uCorvaneClosedMsg, app.m_uCSToolColorsChangedMsg,
                  app.m_uNoteMarkersChangedMsg, app.m_uSkylUserInputMsg, app.m_uAorUIAppLogoutMsg}) {
    EXPECT_EQ(id, 10001u);
  }
  // 0xFEFEFEFE marks a connection that is not advised. The communication cookie must come back to
  // it after UnadviseCommunicationEvents, as a later test checks.
  EXPECT_EQ(app.GetSignalConnectorCookie(), 0xFEFEFEFEu);
  EXPECT_EQ(app.GetLoginManagerCookie(), 0xFEFEFEFEu);
  EXPECT_EQ(app.GetCommunicationCookie(), 0xFEFEFEFEu);
  EXPECT_EQ(app.m_currentView, -1);
  EXPECT_EQ(app.m_alarmListTemplate, -1);
  EXPECT_EQ(app.m_trendsMode, 1000);
  EXPECT_EQ(app.m_reportsMode, 2000);
  EXPECT_EQ(app.m_startViewKind, -1);
  EXPECT_EQ(app.m_startViewAlarmListTemplate, -1);
  EXPECT_EQ(app.m_startViewTrendsMode, 1000);
  EXPECT_EQ(app.m_startViewReportsMode, 2000);
  // The switches are summed: with values of 0 or 1, a total of 6 means that each of the six is on,
  // and the total of 0 below means that each of the five exit settings is off.
  EXPECT_EQ(app.m_zoomPanEnabled + app.m_mouseWheelZoomEnabled + app.m_touchZoomEnabled +
                app.m_mouseMiddlePanEnabled + app.m_touchPanEnabled + app.m_touchFlicksEnabled,
            6);
  EXPECT_EQ(app.m_exitMsgBaseSystemLost + app.m_exitMsgSessionTimeout + app.m_exitMsgInactivityTimeout +
                app.m_exitMsgUserLoggedOut + app.m_logoffTsSessionAtExit,
            0);
  // The view members the definitions read are the application's own.
  CAppServices& services = app;
  // Written under the application's names and read back under the services' names. If the two were
  // separate copies, the services would not follow from the start values -1 and 1000 to 4 and 1.
  app.m_currentView = 4;
  app.m_trendsMode = 1;
  EXPECT_EQ(services.m_viewKind, 4);
  EXPECT_EQ(services.m_trendMode, 1);
  // The free function must lead to this very object, seen as its services base, not to a second
  // set of services.
  EXPECT_EQ(GetAppServices(), &services);
}

TEST(CorvaneAppConstruction, UserIsLoggedInOnlyWithHandlerFlagAndApplication) {
  CCorvaneApp app(apptest::kShortWait);
  EXPECT_FALSE(app.IsUserLoggedIn()) << "no login handler yet";
  app.m_loginHandler = new testenv::LoginHandlerStub;
  struct Case {
    BOOL connected;
    LONG appNumber;
    BOOL loggedIn;
  };
  // The number -1 stands for no application, while 0 is already a valid one, so the test for it
  // has to be "not negative" rather than "not zero". The first row shows that a valid number does
  // not help while the connection flag is off.
  for (const Case& c : {Case{FALSE, 1, FALSE}, Case{TRUE, -1, FALSE}, Case{TRUE, 0, TRUE}, Case{TRUE, 3, TRUE}}) {
    app.m_loginHandler->m_connected = c.connected;
    app.m_loginHandler->m_appNumber = c.appNumber;
    EXPECT_EQ(app.IsUserLoggedIn(), c.loggedIn) << c.connected << " " << c.appNumber;
    // The free function takes no argument and has to find the application by itself, so it is held
    // against the member's answer on each row.
    EXPECT_EQ(IsUserLoggedIn(), c.loggedIn);
  }
}

TEST(CorvaneAppConstruction, SystemTimeConvertsOnlyWhenItComesBackUnchanged) {
  DATE date = 0;
  // The fields are year, month, day of week, day, hour, minute, second and milliseconds. The day
  // of week is given as 0, a Sunday, though 29 February 2024 was a Thursday, so the comparison
  // after the conversion must leave that field out.
  EXPECT_TRUE(ConvertSystemTimeToOleDate(SYSTEMTIME{2024, 2, 0, 29, 23, 59, 58, 0}, &date));
  // An OLE date counts days from 30 December 1899, with the time of day as the fraction: 1 January
  // 2024 is 45292, 59 days later is 45351, and 23:59:58 is 86398 of 86400 seconds.
  EXPECT_DOUBLE_EQ(date, 45351.0 + (23 * 3600 + 59 * 60 + 58) / 86400.0);
  // 30 February 2023 could only be stored as 2 March, and hour 24 as midnight of 2 January, so the
  // time read back would differ from the one given and the answer is FALSE.
  EXPECT_FALSE(ConvertSystemTimeToOleDate(SYSTEMTIME{2023, 2, 0, 30, 12, 0, 0, 0}, &date)) << "no 30 February";
  EXPECT_FALSE(ConvertSystemTimeToOleDate(SYSTEMTIME{2024, 1, 0, 1, 24, 0, 0, 0}, &date)) << "no hour 24";
  try {
    ConvertSystemTimeToOleDate(SYSTEMTIME{2024, 1, 0, 1, 0, 0, 0, 0}, nullptr);
    // Reached only when the call returns. A null target is reported by an exception with E_FAIL,
    // unlike an impossible time, which gives FALSE.
    ADD_FAILURE() << "a null date must be refused";
  } catch (const COleException& e) {
    EXPECT_EQ(e.m_sc, E_FAIL);
  }
}

TEST(CorvaneAppConstruction, RunningInstancesCountLiveProcessesOnly) {
  CCorvaneApp app(apptest::kShortWait);
  // The asking application counts itself, so the lowest answer with a live object is 1.
  EXPECT_EQ(app.GetRunningInstanceCount(), 1);
  const QString ready = testenv::NewScratchFolder("instances") + "/ready";
  testenv::ChildProcess other({"runApplication", ready});
  ASSERT_TRUE(testenv::WaitForFile(ready, testenv::kChildBoundMs));
  EXPECT_EQ(app.GetRunningInstanceCount(), 2) << "a second process started from the same program";
  {
    // A second object in the same process counts on its own: two here and one in the child make 3.
    CCorvaneApp second(apptest::kShortWait);
    EXPECT_EQ(app.GetRunningInstanceCount(), 3);
  }
  other.Kill();
  // The end of the inner block destroyed second, which takes 3 to 2, and the killed child must
  // drop out although its destructor never ran.
  EXPECT_EQ(app.GetRunningInstanceCount(), 1) << "a killed instance no longer counts";
}

class CorvaneAppObjectsTest : public AppTest {
 protected:
  QString InstallationValues() const override {
    // The product values test reads these nine values back in this order. It also cuts the last
    // line out of system.cfg by its exact text, so a change of spelling here has to be made there
    // too, or nothing is removed and the set stays complete.
    return "SYS_CONTROL_PANEL = C:\\kn\\bin\\panel\nSYS_NOTIFY_WINDOW = C:\\kn\\bin\\console\n"
           "SYSINFO_PRODUCT = TORMAN\nSYSINFO_REVISION = R2\nSYSINFO_PACKAGE_STATUS = final\n"
           "SYSINFO_RELEASE_DATE = 2024-05-01\nSYSINFO_MAJOR_RELEASE = 10\nSYSINFO_MINOR_RELEASE = 4\n"
           "SYSINFO_PATCH_LEVEL = b\n";
  }
};

TEST_F(CorvaneAppObjectsTest, CreatesEachObjectOnceAndHandsItTheCommunicationObject) {
  CreateOutsideObjects();
  ASSERT_EQ(S_OK, app->CreateOptionsDialog());
  EXPECT_THAT(CallLog(app->m_instanceHandler), ElementsAre("CleanExit(True)"));
  EXPECT_THAT(CallLog(app->m_communication), ElementsAre("Start()"));
  // ElementsAre compares the whole log, so a second hand-over or any other call on one of these
  // five objects fails as well as a missing one.
  for (IDispatch* object : {app->m_loginManager, app->m_commCompanion, app->m_listComm, app->m_commonPrint,
                            app->m_signalConnector}) {
    EXPECT_THAT(CallLog(object), ElementsAre("TakeCommunication(<object>)"));
  }
  EXPECT_EQ(app->GetInstanceHandler(), app->m_instanceHandler) << "the services see the same objects";
  EXPECT_EQ(app->GetLoginManager(), app->m_loginManager);
  EXPECT_EQ(app->GetListComm(), app->m_listComm);
  EXPECT_EQ(app->GetSecondCommObject(), app->m_commCompanion);
  EXPECT_EQ(app->GetSignalConnector(), app->m_signalConnector);

  // The pointers are kept so that the second round of creation can be checked by identity: the
  // same object must still be there, and its log must still hold a single hand-over.
  IDispatch* const loginManager = app->m_loginManager;
  IDispatch* const tool = app->m_colorSettingTool;
  EXPECT_TRUE(app->CreateCommObjects()) << "a second call creates nothing";
  EXPECT_EQ(S_OK, app->CreateColorSettingTool());
  EXPECT_TRUE(app->CheckMemVarValid(TRUE));
  EXPECT_EQ(app->m_loginManager, loginManager);
  EXPECT_EQ(app->m_colorSettingTool, tool);
  EXPECT_THAT(CallLog(loginManager), ElementsAre("TakeCommunication(<object>)"));
  // A failed creation shows a message box, so an empty list confirms that none of the calls above
  // ran into one.
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CorvaneAppObjectsTest, LoginManagerIsMadeOnlyWhenAskedToRecreate) {
  // The communication object has to exist first, because the objects made after it are handed it.
  ASSERT_EQ(S_OK, app->CreateTORMANCommunication());
  // With FALSE the answer is TRUE even though the login manager is missing and stays so. A caller
  // that needs m_loginManager cannot rely on this result alone.
  EXPECT_TRUE(app->CheckMemVarValid(FALSE));
  EXPECT_EQ(app->m_loginManager, nullptr);
  EXPECT_TRUE(app->CheckMemVarValid(TRUE));
  EXPECT_NE(app->m_loginManager, nullptr);
  EXPECT_NE(app->m_commCompanion, nullptr);
}

TEST_F(CorvaneAppObjectsTest, MissingComponentShowsItsTextWithTheErrorCode) {
  struct Case {
    const char16_t* clsid;
    std::function<bool(CCorvaneApp&)> create;  // true when the creator reported failure
    std::function<IDispatch*(CCorvaneApp&)> member;
    const char* text;
  };
  // Each row takes away one class and runs the creator that needs it. CreateCommObjects has two
  // rows because it makes two objects, and the loss of either must make it return FALSE.
  const Case cases[] = {
      {u"{69CC867D-36EE-4B2D-9B3B-31A70F744FFC}", [](CCorvaneApp& a) { return FAILED(a.CreateSingleton()); },
       [](CCorvaneApp& a) { return a.m_instanceHandler; }, "InstanceHandler Control creation failed"},
      {u"{E13734B4-A5D4-4802-BDF2-BB0B02412BA3}",
       [](CCorvaneApp& a) { return FAILED(a.CreateTORMANCommunication()); },
       [](CCorvaneApp& a) { return a.m_communication; }, "OpcData Control creation failed"},
      {u"{A94564AE-3DA4-473C-B236-9EA38DE28B59}", [](CCorvaneApp& a) { return !a.CreateCommObjects(); },
       [](CCorvaneApp& a) { return a.m_loginManager; }, "TORMAN Manager Control creation failed"},
      {u"{1BC17A80-BD13-42C6-BE5D-B439EF914382}", [](CCorvaneApp& a) { return !a.CreateCommObjects(); },
       [](CCorvaneApp& a) { return a.m_commCompanion; }, "Options Dialog Control creation failed"},
      {u"{B75F3F44-194D-45B9-B7DB-49B801ED0829}", [](CCorvaneApp& a) { return !a.CreateEABListComm(); },
       [](CCorvaneApp& a) { return a.m_listComm; }, "EAB Communication Control creation failed"},
      {u"{36A1719C-1A55-460C-A5B7-10161040A9A2}", [](CCorvaneApp& a) { return !a.CreateCommonPrint(); },
       [](CCorvaneApp& a) { return a.m_commonPrint; }, "CommonPrint Control creation failed"},
      {u"{4D7858F4-EF45-4E04-9B54-7BB4B200C7FA}", [](CCorvaneApp& a) { return FAILED(a.CreateOPCHandler()); },
       [](CCorvaneApp& a) { return a.m_signalConnector; }, "Signal Connector Control creation failed"},
      {u"{851C0C6E-BEDB-4677-AD0B-4A0DFE8F16A6}",
       [](CCorvaneApp& a) { return FAILED(a.CreateColorSettingTool()); },
       [](CCorvaneApp& a) { return a.m_colorSettingTool; }, "Color Setting Tool creation failed"},
      {u"{FA159B83-15F5-49A0-8F38-47605148B2A3}", [](CCorvaneApp& a) { return FAILED(a.CreateOptionsDialog()); },
       [](CCorvaneApp& a) { return a.m_optionsDialog; }, "Options Dialog Control creation failed"},
  };
  for (const Case& c : cases) {
    // Puts back the class the previous row removed, so that exactly one is missing in each round.
    RegisterBaseSystemFactories();
    // The old application is destroyed before the new one is built. A plain assignment would
    // construct the new one first and then run the old one's destructor while both exist.
    app.reset();
    app = std::make_unique<CCorvaneApp>(apptest::kShortWait);
    // The objects made after it are handed the communication object.
    ASSERT_EQ(S_OK, app->CreateTORMANCommunication());
    // Cleared after the communication object is made, so that the list checked below holds only
    // the box of the creator under test.
    platform::ui::ClearShownMessageBoxes();
    platform::com::UnregisterClassFactory(platform::com::GuidFromText(c.clsid));
    EXPECT_TRUE(c.create(*app)) << c.text;
    // In the CreateTORMANCommunication row the object already exists from the setup above. The
    // call must still fail and leave the member null, so this creator does not keep an existing
    // object the way CreateCommObjects does.
    EXPECT_EQ(c.member(*app), nullptr) << c.text;
    // REGDB_E_CLASSNOTREG as a signed decimal.
    EXPECT_THAT(BoxTexts(), ElementsAre(CString(QString(c.text) + " (error code=-2147221164).")));
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(platform::ui::ShownMessageBoxes().empty());
    EXPECT_EQ(platform::ui::ShownMessageBoxes().back().style & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  }
  // The last row leaves the options dialog's class unregistered, so the full set is restored
  // before the test ends.
  RegisterBaseSystemFactories();
}

TEST_F(CorvaneAppObjectsTest, EachSinkIsAdvisedOnceAndItsEventsReachTheApplication) {
  CreateOutsideObjects();
  EXPECT_NE(app->GetCommunicationCookie(), 0xFEFEFEFEu);
  EXPECT_NE(app->GetLoginManagerCookie(), 0xFEFEFEFEu);
  EXPECT_EQ(app->GetSignalConnectorCookie(), 0xFEFEFEFEu) << "advised only when the signals are imported";
  ASSERT_EQ(S_OK, app->AdviseSignalConnectorEvents());
  EXPECT_EQ(app->m_signalConnectorAdvised, 1);
  // A repeated advise is refused with CONNECT_E_ADVISELIMIT. A second connection to the same sink
  // would deliver each event twice.
  EXPECT_EQ(app->AdviseSignalConnectorEvents(), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(app->AdviseLoginManagerEvents(), CONNECT_E_ADVISELIMIT);
  EXPECT_EQ(app->AdviseCommunicationEvents(), CONNECT_E_ADVISELIMIT);

  LogIn();
  testenv::FakeMainFrame frame(*app);
  // FALSE turns off the release on destruction: the drivers only borrow the pointers, and the
  // application keeps its references.
  COleDispatchDriver comm(app->m_communication, FALSE);
  COleDispatchDriver loginManager(app->m_loginManager, FALSE);
  COleDispatchDriver connector(app->m_signalConnector, FALSE);
  // An event is provoked in each of the three objects before anything is checked. The traces to
  // find afterwards are a call to the frame, a logged RaiseEvent and the logout reason text.
  ASSERT_EQ(S_OK, bstest::Call(loginManager, basesys::login::kSimulateDialogCommand, VTS_BSTR VTS_VARIANT,
                               u"CALLBACK_MSG", COleVariant(u"ARG1:SKYLSTR;ARG2:127;")));
  ASSERT_EQ(S_OK, bstest::Call(connector, basesys::sigconn::kImportSignals, VTS_VARIANT,
                               basesys::TextArray({"STATION1:ALARM"})));
  ASSERT_EQ(S_OK, bstest::Call(connector, basesys::sigconn::kRefresh, VTS_NONE));
  ASSERT_EQ(S_OK, bstest::Call(comm, basesys::comm::kSimulateLogoutEvent, VTS_I4 VTS_I4, 6L, 1L));
  EXPECT_THAT(frame.calls, Contains(CString(u"UpdateAlarmInds([1], [2])")));
  EXPECT_TRUE(CallLog(app->m_loginManager).join('\n').contains("RaiseEvent(CALLBACK_MSG"));
  EXPECT_EQ(app->GetLogoutReasonText(), CString(u"User credentials removed"));

  app->UnadviseCommunicationEvents();
  EXPECT_EQ(app->GetCommunicationCookie(), 0xFEFEFEFEu);
  // The first argument is now 1 instead of 6, and the reason text must stay the one that the
  // earlier event left behind.
  ASSERT_EQ(S_OK, bstest::Call(comm, basesys::comm::kSimulateLogoutEvent, VTS_I4 VTS_I4, 1L, 1L));
  EXPECT_EQ(app->GetLogoutReasonText(), CString(u"User credentials removed")) << "no longer connected";
  // Succeeds where the same call was refused while the connection stood.
  EXPECT_EQ(S_OK, app->AdviseCommunicationEvents()) << "and can be connected again";
}

TEST_F(CorvaneAppObjectsTest, ProductValuesComeFromTheInstanceHandlerAndMustAllBeTexts) {
  CString v[9];
  EXPECT_FALSE(app->GetSysInfoValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]))
      << "no instance handler yet";
  ASSERT_EQ(S_OK, app->CreateSingleton());
  ASSERT_TRUE(app->GetSysInfoValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
  EXPECT_THAT(v, ElementsAre("C:\\kn\\bin\\panel", "C:\\kn\\bin\\console", "TORMAN", "R2", "final", "2024-05-01",
                             "10", "4", "b"));
  // Without the patch level the set is incomplete.
  QFile file(installation + "/system.cfg");
  file.open(QIODevice::ReadOnly);
  QString text = QString::fromUtf8(file.readAll());
  file.close();
  // The instance handler is not created again, so the FALSE below also shows that the values are
  // looked up at the time of the call and not kept from the successful one. One missing value out
  // of nine is enough to fail the whole call.
  bstest::WriteText(installation + "/system.cfg", text.remove("SYSINFO_PATCH_LEVEL = b\n"));
  EXPECT_FALSE(app->GetSysInfoValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]));
}

TEST_F(CorvaneAppObjectsTest, DriversCallTheServersByTheirMembers) {
  {
    // The inner block closes the file, and so writes it out, before the outside objects are
    // created.
    QFile file(installation + "/alarms.cfg");
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Two entries that differ in name and user: only the one for OPERATOR may come back from
    // GetPreconfigurations below.
    file.write("[preconfiguration Station events]\nkind = EVENT\nscope = USER\nuser = OPERATOR\n"
               "[preconfiguration Other]\nkind = EVENT\nscope = USER\nuser = ENGINEER\n");
  }
  CreateOutsideObjects();
  LogIn();
  CCommunicationDriver comm(app->m_communication);
  // Starts at a value the check cannot accept, so a driver that returns S_OK without filling in
  // the level is noticed.
  LONG level = -5;
  EXPECT_EQ(S_OK, comm.GetAuthorizationLevel(u"TOOLS", level));
  EXPECT_EQ(level, 1);
  COleVariant groups;
  EXPECT_EQ(S_OK, comm.GetAuthorizationGroups(groups));
  EXPECT_TRUE(groups.vt & VT_ARRAY);
  EXPECT_EQ(S_OK, comm.ShadowFile(u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini"));
  EXPECT_THAT(CallLog(app->m_communication), Contains("ShadowFile(C:\\kn\\apl\\DEMO\\par\\OPERATOR\\Corvane.ini)"));

  CListCommDriver list(app->m_listComm);
  COleVariant names;
  EXPECT_EQ(S_OK, list.GetPreconfigurations(u"EVENT", u"USER", names));
  // One name per row in column 0: the user's own.
  ASSERT_EQ(names.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(SafeArrayGetDim(names.parray), 2u);
  // SafeArrayGetUBound numbers dimensions from 1 and gives the highest index, not the count: 0
  // means one row, and the -1 set here is what an empty dimension would give.
  LONG rows = -1;
  SafeArrayGetUBound(names.parray, 1, &rows);
  EXPECT_EQ(rows, 0);
  // One index per dimension, row first and then column.
  const LONG first[2] = {0, 0};
  COleVariant name;
  ASSERT_EQ(SafeArrayGetElement(names.parray, first, &name), S_OK);
  EXPECT_EQ(name.ToString(), CString(u"Station events"));
  // A server's refusal reaches the caller as the returned HRESULT, not as an exception.
  EXPECT_EQ(E_INVALIDARG, list.GetPreconfigurations(u"NOLIST", u"USER", names));
  EXPECT_EQ(S_OK, list.SetReportInterval(3600));
  LONG seconds = 0;
  EXPECT_EQ(S_OK, list.GetReportInterval(seconds));
  EXPECT_EQ(seconds, 3600);
  COleVariant definition;
  EXPECT_EQ(S_OK, list.GetReportIntervalDefinition(definition));
  // value(0) gives an empty text for an empty list, so a missing definition fails the comparison
  // instead of stopping the program.
  EXPECT_EQ(basesys::TextsOf(definition).value(0), "VALUES");
  COleVariant values;
  EXPECT_EQ(S_OK, list.ExtractAttribute(u"NAME", basesys::TextArray({"a", "b"}), values));
  EXPECT_EQ(basesys::TextsOf(values), (QStringList{"a", "b"}));
  // A driver without an object behind it answers E_POINTER instead of calling through null.
  EXPECT_EQ(E_POINTER, CListCommDriver(nullptr).SetReportInterval(60));
}

}  // namespace
