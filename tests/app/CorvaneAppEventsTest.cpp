// The application's events: the signal connector's values as integer lists (floats cut, unreadable values
// -1, handles of another kind left out), the dialog commands with their answers, the logout reasons with
// -scold and -sdown, the update call-back with -activate, every purpose of the display call-back, and the
// receiver that brings both call-backs to the application.

#include "DisplayFixture.h"

#include "app/Receiver.h"
#include "platform/com/SafeArray.h"
#include "platform/crash/CrashHandler.h"
#include "platform/ipc/Ipc.h"
#include "platform/shell/Shell.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/WinApi.h"
#include "support/StringPrinting.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <new>

using apptest::DisplayTest;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

// Builds an array whose elements are themselves variants, so that one list can mix types.
// SafeArrayPutElement copies each element, so the items stay with the caller and the const_cast
// merely fits the parameter type.
COleVariant Variants(const std::vector<COleVariant>& items) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(items.size()));
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    SafeArrayPutElement(array, &i, const_cast<COleVariant*>(&items[static_cast<std::size_t>(i)]));
  }
  return COleVariant::FromArray(array);
}

// Builds an array of plain 32-bit integers, not of variants. The signal cases use both kinds, for
// handles as well as for values, so the reading of each is covered.
COleVariant Longs(const std::vector<LONG>& items) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(items.size()));
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i) {
    SafeArrayPutElement(array, &i, const_cast<LONG*>(&items[static_cast<std::size_t>(i)]));
  }
  return COleVariant::FromArray(array);
}

// Closes every modal dialog that shows while it lives (the colour setting tool's).
class CDialogCloser {
 public:
  // A modal dialog runs its own event loop and does not return to the test until it is closed. The
  // timer still fires inside that loop and rejects the dialog; without it the test would hang.
  CDialogCloser() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [] {
      // If no modal dialog is open at this tick, or the modal widget is no QDialog, nothing
      // happens and the next tick tries again.
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    m_timer.start();
  }

 private:
  // Destroying the timer with the object ends the closing, so dialogs of later tests are not
  // affected.
  QTimer m_timer;
};

// The type is set by hand to get a single-precision value. A literal such as 2.5 is a double,
// which the signal conversion treats differently.
COleVariant Float(float value) {
  COleVariant v;
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

// The members of a variant share their storage, so writing the signed 16-bit member gives the same
// bits for the unsigned type. The type matters to the display call-back: the mouse mode cases
// react to it, while COleVariant(2L) leads to no call.
COleVariant UShort(int value) {
  COleVariant v;
  v.vt = VT_UI2;
  v.iVal = static_cast<std::int16_t>(value);
  return v;
}

class CorvaneAppEventsTest : public DisplayTest {
 protected:
  // Both settings are made through free functions and are put back here even if an assertion has
  // ended the test early. A test that leaves dumps switched off would otherwise affect those after
  // it.
  void TearDown() override {
    platform::crash::SetDumpsEnabled(true);
    platform::shell::SetDesktopOpener(QString());
    DisplayTest::TearDown();
  }
  void UseCommandLine(const char* text) {
    // Ended and rebuilt in place, so that options of an earlier call in the same test, such as
    // -activate, are gone before the new text is parsed.
    app->m_cmdLine.~CCmdLine();
    new (&app->m_cmdLine) CCmdLine;
    platform::ui::ParseCommandLineText(app->m_cmdLine, CString(text));
  }
  // The log goes on growing during a test. Callers therefore look at the last entry or compare the
  // size with one taken before the call.
  QStringList Raised() const { return CallLog(app->m_loginManager).filter("RaiseEvent("); }
  QStringList Evaluated() const { return CallLog(app->m_listComm).filter("Evaluate("); }
  // Delivers posted messages before reading the record. A test that must tell a sent message from
  // a posted one reads frame->messages directly instead.
  std::vector<CString> Messages() {
    platform::ui::PumpMessages();
    return frame->messages;
  }
};

TEST_F(CorvaneAppEventsTest, SignalValuesReachTheAlarmIndicatorsAsIntegers) {
  const COleVariant empty;
  // Floats are cut, not rounded: 1.9 becomes 1 and 7.8 becomes 7. A double counts as unreadable
  // and gives -1. Handles 4 and 5 with the single value 2 give the values 2 and -1, as the gap is
  // filled.
  struct Case {
    const char* what;
    COleVariant handles;
    COleVariant values;
    const char16_t* call;  // null: the frame is not called
  } cases[] = {
      {"integers, a float cut, a double unreadable", Longs({1, 2, 3}),
       Variants({COleVariant(0L), Float(1.9f), COleVariant(2.5)}), u"UpdateAlarmInds([1, 2, 3], [0, 1, -1])"},
      {"a text handle is left out, a float handle cut", Variants({COleVariant(5L), COleVariant(u"x"), Float(7.8f)}),
       Longs({1, 2, 3}), u"UpdateAlarmInds([5, 7], [1, 2, 3])"},
      {"fewer values than handles", Longs({4, 5}), Longs({2}), u"UpdateAlarmInds([4, 5], [2, -1])"},
      {"values of another kind", Longs({6}), COleVariant(u"on"), u"UpdateAlarmInds([6], [-1])"},
      {"no values at all", empty, empty, nullptr},
  };
  for (const Case& c : cases) {
    frame->Clear();
    app->OpcItemValuesChanged(c.handles, c.values);
    if (c.call) {
      EXPECT_THAT(frame->calls, ElementsAre(CString(c.call))) << c.what;
    } else {
      EXPECT_THAT(frame->calls, IsEmpty()) << c.what;
    }
  }
  // The handles and values below are valid, so the absent window is the one thing that can hold
  // back the call. The pointer is put back before the check, because the application still needs
  // its window afterwards.
  CWnd* main = app->m_pMainWnd;
  app->m_pMainWnd = nullptr;
  frame->Clear();
  app->OpcItemValuesChanged(Longs({1}), Longs({1}));
  app->m_pMainWnd = main;
  EXPECT_THAT(frame->calls, IsEmpty()) << "no main window";
}

TEST_F(CorvaneAppEventsTest, ADialogCommandReachesTheFrameAsACopyOfItsText) {
  // The message arrives only when Messages pumps the queue, after DialogCommand has returned. It
  // must therefore carry its own text and not refer to the caller's.
  app->DialogCommand(u"OPEN \"Bay 1\"");
  EXPECT_THAT(Messages(), ElementsAre(CString(u"DialogCommand(OPEN \"Bay 1\")")));
}

TEST_F(CorvaneAppEventsTest, CallBackRequestsAreAnsweredWithStringsAndColours) {
  LogIn();
  COLORREF first = 0;
  COLORREF second = 0;
  // The expected colours are asked from the application itself, so the test does not depend on the
  // values of a particular colour scheme.
  ASSERT_TRUE(app->GetColorIndexValue(1, first));
  ASSERT_TRUE(app->GetColorIndexValue(2, second));
  // A COLORREF keeps red in the lowest byte, then green, then blue. 0x00332211 gives 0x11, 0x22
  // and 0x33, so the text is "17,34,51".
  auto rgb = [](COLORREF c) {
    return QString("%1,%2,%3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
  };
  // Two colour numbers with a comma after the last one are accepted, and the colours come back
  // joined by a semicolon. A list that starts with a comma gets no answer, nor does an argument
  // that is not text or a command name in lower case.
  struct Case {
    const char16_t* command;
    COleVariant argument;
    QString expression;  // empty: nothing is answered
  } cases[] = {
      {u"CALLBACK_MSG", COleVariant(u"ARG1:SKYLSTR;ARG2:127;"), R"(#return LIST(ACTION="SKYLSTR",RESPONSE="Skylet"))"},
      {u"CALLBACK_MSG", COleVariant(u"ARG1:COLORINDEX;ARG2:1,2,;"),
       QString(R"(#return LIST(ACTION="COLORINDEX",RESPONSE="%1;%2"))").arg(rgb(first), rgb(second))},
      {u"CALLBACK_MSG", COleVariant(u"ARG1:COLORINDEX;ARG2:,1;"), QString()},
      {u"CALLBACK_MSG", COleVariant(u"ARG1:BROADCAST_ALL;ARG2:1;"), QString()},
      {u"CALLBACK_MSG", COleVariant(7L), QString()},
      {u"callback_msg", COleVariant(u"ARG1:SKYLSTR;ARG2:127;"), QString()},
  };
  for (const Case& c : cases) {
    // The log still holds the answers of earlier cases, so only the entries beyond this count
    // belong to the current call.
    const int before = Evaluated().size();
    app->DialogCommand2(c.command, c.argument);
    const QStringList evaluated = Evaluated().mid(before);
    if (c.expression.isEmpty()) {
      EXPECT_THAT(evaluated, IsEmpty()) << CString(c.command).ToUtf8();
      continue;
    }
    ASSERT_EQ(evaluated.size(), 1);
    // Further arguments follow the expression. The opening bracket before it and the comma after
    // it make sure that the whole expression is compared and not just its beginning.
    EXPECT_TRUE(evaluated[0].startsWith("Evaluate(" + c.expression + ", ")) << evaluated[0].toStdString();
    EXPECT_TRUE(Raised().last().startsWith("RaiseEvent(CALLBACK_MSG, ["));
  }
}

TEST_F(CorvaneAppEventsTest, LogoutReasonsAreKeptAndTheFrameHandlesTheLogout) {
  LogIn();
  app->m_uKELVDownFromSkylMsg = RegisterWindowMessage(u"KELVDownFromSkyl");
  // Reasons 3 and 5 share one text, yet each is passed on under its own number. Reasons 4, 7 and
  // the unknown 42 must cause no message at all.
  struct Case {
    LONG reason;
    const char16_t* text;  // null: ignored
  } cases[] = {{1, u"Application state changed to cold"},
               {2, u"Application state changed to warm"},
               {3, u"Kelvane OPC Server Shutdown"},
               {4, nullptr},
               {5, u"Kelvane OPC Server Shutdown"},
               {6, u"User credentials removed"},
               {7, nullptr},
               {8, u"User logged off due to single user session"},
               {42, nullptr}};
  // The broadcast does not depend on the reason, so its text is built once. Each handled reason
  // must send it before its own LogoutEvent message.
  const CString broadcast = CString::Formatted(u"Registered(%u, %u)", app->m_uKELVDownFromSkylMsg,
                                               static_cast<unsigned>(app->GetMainWindowValue()));
  for (const Case& c : cases) {
    frame->Clear();
    app->OnLogoutEvent(c.reason, 1);
    if (c.text == nullptr) {
      EXPECT_THAT(Messages(), IsEmpty()) << c.reason;
      continue;
    }
    EXPECT_EQ(app->GetLogoutReasonText(), CString(c.text));
    EXPECT_THAT(Messages(), ElementsAre(broadcast, CString::Formatted(u"LogoutEvent(%d)", c.reason))) << c.reason;
  }
  frame->Clear();
  // The second argument names the application concerned. With the same reason, 2 is ignored here,
  // while 1 in the loop above and -1 below are acted on.
  app->OnLogoutEvent(1, 2);
  EXPECT_THAT(Messages(), IsEmpty()) << "another application's logout";
  app->OnLogoutEvent(1, -1);
  EXPECT_THAT(Messages(), Contains(CString(u"LogoutEvent(1)"))) << "every application's";
}

TEST_F(CorvaneAppEventsTest, ShutdownOptionEndsTheProgramWithoutDumpsAndTheColdFileIsOpened) {
  LogIn();
  const QString marker = testenv::NewScratchFolder("opened") + "/marker";
  // The desktop opener is replaced by a command that creates the marker file, so the existence of
  // that file shows that the opener has run.
  platform::shell::SetDesktopOpener("/usr/bin/touch \"" + marker + "\"");
  const CString cold = WriteDisplay("cold.txt", "cold start");
  UseCommandLine(("-sdown:closetssession -scold:" + cold.qstr()).toUtf8().constData());
  app->OnLogoutEvent(2, 1);
  // The record is read without pumping the queue, so a posted message would not be in it yet.
  EXPECT_THAT(frame->messages, ElementsAre(CString(u"LogoutEventExit(2)"))) << "sent, not posted";
  EXPECT_FALSE(platform::crash::DumpsEnabled());
  EXPECT_EQ(app->m_logoffTsSessionAtExit, 1);
  // The opener runs as a process of its own and may finish after OnLogoutEvent has returned. The
  // marker is therefore looked for every 20 ms, for up to 10 seconds.
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(marker) && waited.elapsed() < 10000) QThread::msleep(20);
  EXPECT_TRUE(QFile::exists(marker)) << "the -scold file was opened as a document";

  // Both results of the first logout are undone, as the checks below would otherwise see old
  // values.
  platform::crash::SetDumpsEnabled(true);
  app->m_logoffTsSessionAtExit = 0;
  UseCommandLine("-sdown:CloseSkylet");  // the values are read in lower case
  app->OnLogoutEvent(2, 1);
  EXPECT_FALSE(platform::crash::DumpsEnabled());
  // Both option values switch the dumps off, but only closetssession asks for the session to be
  // logged off at exit.
  EXPECT_EQ(app->m_logoffTsSessionAtExit, 0);
}

TEST_F(CorvaneAppEventsTest, UpdateCallBackShowsTheActivateListOnlyWhenLoggedInAndNotLoggingIn) {
  UseCommandLine("-activate:ALARMLIST_TEMP1");
  app->OnUpdateUI();
  EXPECT_THAT(frame->calls, IsEmpty()) << "logged out";
  LogIn();
  // Set by hand to hold the state in the middle of a login. The user already counts as logged in
  // here, so this flag alone must stop the list.
  app->m_loginHandler->m_loginInProgress = TRUE;
  app->OnUpdateUI();
  EXPECT_THAT(frame->calls, IsEmpty()) << "while logging in";
  app->m_loginHandler->m_loginInProgress = FALSE;
  app->OnUpdateUI();
  EXPECT_THAT(frame->calls, ElementsAre(CString(u"HandleListAndPicLLURArgs(ALARMLIST_TEMP1, 1)")));
  // The login stays in place, so the absent option is now the only reason for the frame not to be
  // called.
  UseCommandLine("");
  frame->Clear();
  app->OnUpdateUI();
  EXPECT_THAT(frame->calls, IsEmpty()) << "without -activate";
}

TEST_F(CorvaneAppEventsTest, DisplayCallBackPurposesReachTheFrame) {
  // For the frozen modes 0 means updating and 1 means frozen; 9 is neither, so no mode is enabled
  // and the info field gets -1. For OpenDisplay the code picks the list and the value is appended,
  // so EL with "Night" gives "EVENTLIST Night". ShowLegend passes its value on to three bar items.
  // TTM has no legend call, and "showlegend" is not recognised because case counts.
  struct Case {
    const char16_t* purpose;
    const char16_t* target;
    COleVariant value;
    std::vector<CString> calls;
  } cases[] = {
      {u"TrendsMouseModeChanged", u"", UShort(1), {u"TrendsToPanMode(0)"}},
      {u"TrendsMouseModeChanged", u"", UShort(4), {u"TrendsToNoneMode(0)"}},
      {u"TrendsMouseModeChanged", u"", COleVariant(2L), {}},
      {u"MeasReportsMouseModeChanged", u"", UShort(2), {u"MeasReportsToZoomMode(0)"}},
      {u"MeasReportsMouseModeChanged", u"", UShort(3), {u"MeasReportsToSelectMode(0)"}},
      {u"TrendDataFrozenMode", u"", UShort(0),
       {u"TrendsEnableUpdatingModeHelper(1)", u"UpdateViewInfoFields(2, 1, -1, -1, -1)"}},
      {u"TrendDataFrozenMode", u"", UShort(1),
       {u"TrendsEnableFrozenModeHelper(1)", u"UpdateViewInfoFields(2, 0, -1, -1, -1)"}},
      {u"ReportDataFrozenMode", u"", UShort(9), {u"UpdateViewInfoFields(2, -1, -1, -1, -1)"}},
      {u"ReportDataFrozenMode", u"", UShort(1),
       {u"MeasReportsEnableFrozenModeHelper(1)", u"UpdateViewInfoFields(2, 0, -1, -1, -1)"}},
      {u"OpenDisplay", u"PD", COleVariant(u"C:\\kn\\apl\\DEMO\\PICT\\bay1.v"),
       {u"HandleListAndPicLLURArgs(C:\\kn\\apl\\DEMO\\PICT\\bay1.v, 1)"}},
      {u"OpenDisplay", u"EL", COleVariant(u"Night"), {u"HandleListAndPicLLURArgs(EVENTLIST Night, 1)"}},
      {u"OpenDisplay", u"MRTM", COleVariant(), {u"HandleListAndPicLLURArgs(REPORTS_TABULAR, 1)"}},
      {u"OpenDisplay", u"TRENDS", COleVariant(u"ignored"), {u"OnReportsTrends()"}},
      {u"OpenDisplay", u"REPORTS", COleVariant(), {u"OnReportsMeasurementReports()"}},
      {u"ShowLegend", u"TGM", UShort(1),
       {u"CheckActbarItem(62306, 1)", u"EnableActbarItem(64000, 1, 1)", u"EnableActbarItem(64006, 1, 1)"}},
      {u"ShowLegend", u"MRGM", UShort(0),
       {u"CheckActbarItem(62309, 0)", u"EnableActbarItem(64012, 0, 1)", u"EnableActbarItem(64018, 0, 1)"}},
      {u"ShowLegend", u"TTM", UShort(1), {}},
      {u"showlegend", u"TGM", UShort(1), {}},
  };
  for (const Case& c : cases) {
    frame->Clear();
    app->NotificationSkyl(c.purpose, c.target, c.value);
    // Whole lists are compared, so the order of the calls counts and an empty list means that the
    // frame must not be called.
    EXPECT_EQ(frame->calls, c.calls) << CString(c.purpose).ToUtf8() << " " << CString(c.target).ToUtf8();
  }
}

TEST_F(CorvaneAppEventsTest, FlickGesturesStepTheHistoryWhenTheToolIsEnabled) {
  // Only the tool for stepping back is enabled. Both gestures are sent, and the single command
  // shows that each looks at its own tool.
  frame->enabledTools = {32773};
  app->NotificationSkyl(u"FlickNavigateBack", u"", COleVariant());
  app->NotificationSkyl(u"FlickNavigateForward", u"", COleVariant());
  EXPECT_THAT(Messages(), ElementsAre(CString(u"Command(32773)"))) << "forward is not enabled";
  frame->Clear();
  // The tool for stepping back is still enabled, so this switch alone has to stop the gesture.
  app->m_touchFlicksEnabled = 0;
  app->NotificationSkyl(u"FlickNavigateBack", u"", COleVariant());
  EXPECT_THAT(Messages(), IsEmpty()) << "flicks switched off";
}

TEST_F(CorvaneAppEventsTest, ColourSettingRequestsOpenTheToolAndALoadedSchemeIsPassedOnOnce) {
  LogIn();
  app->m_uCSToolColorsChangedMsg = RegisterWindowMessage(u"CSToolColorsChanged");
  // The value 3 makes it visible whether the flag is kept or written again: it must still be 3
  // after the first request and 0 after the first loaded scheme.
  app->m_bSetSkipCSToolColorsChangedMsg = 3;
  app->NotificationSkyl(CString(), CString(), COleVariant());
  EXPECT_THAT(Messages(), ElementsAre(CString(u"Command(40006)")));
  EXPECT_EQ(app->m_bSetSkipCSToolColorsChangedMsg, 3) << "the tool's own request keeps the flag";

  frame->Clear();
  app->NotificationSkyl(u"ColorSchemeLoaded", CString(), COleVariant());
  EXPECT_THAT(Messages(), IsEmpty()) << "the program asked for these colours itself";
  EXPECT_EQ(app->m_bSetSkipCSToolColorsChangedMsg, 0);
  const int raisedBefore = Raised().size();
  // The same notification as before now gets through, because the previous one used up the flag.
  // Each skip therefore covers one loaded scheme.
  app->NotificationSkyl(u"ColorSchemeLoaded", CString(), COleVariant());
  EXPECT_THAT(Messages(), ElementsAre(CString::Formatted(u"Registered(%u, %u)", app->m_uCSToolColorsChangedMsg,
                                                         static_cast<unsigned>(app->GetMainWindowValue()))));
  ASSERT_EQ(Raised().size(), raisedBefore + 1);
  EXPECT_TRUE(Raised().last().startsWith("RaiseEvent(COLOR_SCHEME_CHANGED, ["));

  // Each show-options purpose opens the tool on the tab of its display code.
  CDialogCloser closer;
  const int opensBefore = CallLog(app->m_colorSettingTool).filter("Open(").size();
  app->m_bSetSkipCSToolColorsChangedMsg = 1;
  // The flag is 1 beforehand and must be 0 at the end, so opening the tool this way clears it,
  // unlike the request at the start of the test.
  app->NotificationSkyl(u"GridLineShowOptions", u"TTM", COleVariant());
  app->NotificationSkyl(u"TextShowOptions", u"XX", COleVariant());
  const QStringList opens = CallLog(app->m_colorSettingTool).filter("Open(").mid(opensBefore);
  ASSERT_EQ(opens.size(), 1) << "an unknown display code opens nothing";
  EXPECT_TRUE(opens[0].contains("TrendsDisplayTab")) << opens[0].toStdString();
  EXPECT_EQ(app->m_bSetSkipCSToolColorsChangedMsg, 0);
}

TEST_F(CorvaneAppEventsTest, TheReceiverBringsBothCallBacksAndRefusesOtherEvents) {
  LogIn();
  UseCommandLine("-activate:EVENTLIST");
  ASSERT_EQ(S_OK, app->CreateReceiver());
  // FALSE turns off the automatic release, so the driver borrows the pointer and the application's
  // reference remains untouched when the driver goes.
  COleDispatchDriver listComm(app->m_listComm, FALSE);
  ASSERT_EQ(S_OK, bstest::Call(listComm, basesys::listcomm::kConnectApplication, VTS_I4, 1L));
  ASSERT_EQ(S_OK, bstest::Call(listComm, basesys::listcomm::kProcessCallBacks, VTS_NONE));
  ASSERT_EQ(S_OK, bstest::Call(listComm, basesys::listcomm::kSimulateNotification, VTS_BSTR VTS_BSTR VTS_VARIANT,
                               u"OpenDisplay", u"EL", COleVariant(u"Day")));
  // The first call comes from the update call-back, which shows the -activate list. The second
  // comes from the simulated display notification, which adds the name "Day".
  EXPECT_THAT(frame->calls, ElementsAre(CString(u"HandleListAndPicLLURArgs(EVENTLIST, 1)"),
                                        CString(u"HandleListAndPicLLURArgs(EVENTLIST Day, 1)")));

  // A second receiver, apart from the one the application has made for itself. It is used for
  // direct calls and ends with its own Release, so the application's hook is not disturbed.
  CReceiver* receiver = CReceiver::Create(app.get());
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(E_FAIL, receiver->Invoke(2, DISPATCH_METHOD, &none, nullptr, nullptr));
  EXPECT_EQ(E_POINTER, receiver->Hook(nullptr));
  receiver->Release();

  app->DeleteReceiver();
  frame->Clear();
  // The notification is the same as before and still succeeds for its sender, but without the
  // receiver it no longer leads to a call on the frame.
  ASSERT_EQ(S_OK, bstest::Call(listComm, basesys::listcomm::kSimulateNotification, VTS_BSTR VTS_BSTR VTS_VARIANT,
                               u"OpenDisplay", u"EL", COleVariant(u"Day")));
  EXPECT_THAT(frame->calls, IsEmpty()) << "unhooked at logout";
}

}  // namespace
