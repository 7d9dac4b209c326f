// The simulated base system's alarm row: the reply's columns, the time column as texts, the object's
// display, and an acknowledgement that both the alarm row and a lamp signal following the alarm see.

#include "BaseSystemTestSupport.h"

#include "substitutes/basesystem/Installation.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <QFile>
#include <gmock/gmock.h>

using namespace basesys;
using bstest::Call;
using testing::ElementsAre;

namespace {

class AlarmRowProtocolTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = bstest::MakeInstallation();
    QFile signalsFile(folder + "/signals.cfg");
    ASSERT_TRUE(signalsFile.open(QIODevice::Append));
    // The signal follows alarm 2, the one of BAY2, which blinks at the start; the lamp test needs
    // an alarm that still waits.
    signalsFile.write("[signal BAY2:ALARM]\nkind = indicator\nsource = alarm:2\n");
    signalsFile.close();
    CInstallation check;
    QString error;
    // Loading the installation once here makes a mistake in the appended text fail with the
    // loader's own message, before a later call fails for a less plain reason.
    ASSERT_TRUE(check.Load(folder, &error)) << error.toStdString();
    ASSERT_TRUE(comm.CreateDispatch(CommunicationClsid()));
    LONG detail = 0;
    ASSERT_EQ(S_OK, Call(comm, comm::kUserLogin, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PI4, u"OPERATOR", u"Op-pass1",
                         u"DEMO", &detail));
    ASSERT_TRUE(lists.CreateDispatch(ListCommClsid()));
    // The list object works on the session of `comm`, so the login above has to come first.
    ASSERT_EQ(S_OK, Call(lists, 1, VTS_DISPATCH, static_cast<IDispatch*>(comm)));
  }
  // The reply's column of a key, as texts.
  QStringList Column(const VARIANT& reply, const char16_t* key) {
    // The reply alternates keys and columns, so the column is the item after its key. Stopping one
    // item early keeps a key without a column from being read past the end, and "<missing>" tells
    // an absent key from an empty column.
    const std::vector<COleVariant> items = VariantsOf(reply);
    for (size_t i = 0; i + 1 < items.size(); ++i) {
      if (items[i].vt == VT_BSTR && CString(items[i].bstrVal) == CString(key)) return TextsOf(items[i + 1]);
    }
    return {"<missing>"};
  }
  LONG AlarmState() {
    // Stays -1 when the call fails, a value that neither expected state (2 waiting, 1 not) can be
    // mistaken for.
    LONG state = -1;
    Call(lists, listcomm::kAlarmState, VTS_PI4, &state);
    return state;
  }
  QString folder;
  COleDispatchDriver comm;
  COleDispatchDriver lists;
};

TEST_F(AlarmRowProtocolTest, TheRowGivesColumnsNewestFirstAndAnAcknowledgementEndsTheWait) {
  VARIANT reply;
  // A VARIANT on the stack starts with random bytes; VT_EMPTY makes it a valid value to fill and
  // later to clear. VariantClear sets it back to VT_EMPTY, which is why `reply` can be passed
  // again below.
  reply.vt = VT_EMPTY;
  ASSERT_EQ(S_OK, Call(lists, listcomm::kAlarmRows, VTS_I4 VTS_PVARIANT, -1L, &reply));
  EXPECT_EQ(Column(reply, u"LN"), QStringList({"BAY2", "BAY1"}));
  EXPECT_EQ(Column(reply, u"USER_ACK"), QStringList({"1", "0"})) << "only the blinking alarm waits";
  EXPECT_EQ(Column(reply, u"IX"), QStringList({"10", "10"}));
  EXPECT_EQ(Column(reply, u"OI"), QStringList({"BAY2", "BAY1"})) << "the object when no identification is given";
  VARIANT times;
  times.vt = VT_EMPTY;
  ASSERT_EQ(S_OK, Call(lists, listcomm::kFormatYtColumn, VTS_VARIANT VTS_BSTR VTS_PVARIANT, reply, u"YT", &times));
  EXPECT_EQ(TextsOf(times), QStringList({"2024-05-01 11:00:00", "2024-05-01 10:00:00"}));
  VariantClear(&times);
  VariantClear(&reply);
  ASSERT_EQ(S_OK, Call(lists, listcomm::kAlarmRows, VTS_I4 VTS_PVARIANT, 1L, &reply));
  EXPECT_EQ(Column(reply, u"LN"), QStringList({"BAY2"})) << "the count asked for";
  VariantClear(&reply);

  EXPECT_EQ(AlarmState(), 2);
  // The rows carry 10 in their IX column, so 11 is refused. The next call takes 10, and its
  // lower-case "bay2" shows that letter case does not matter for the object.
  EXPECT_EQ(E_INVALIDARG, Call(lists, listcomm::kAcknowledgeAlarm, VTS_BSTR VTS_I4, u"BAY2", 11L));
  EXPECT_EQ(S_OK, Call(lists, listcomm::kAcknowledgeAlarm, VTS_BSTR VTS_I4, u"bay2", 10L));
  EXPECT_EQ(AlarmState(), 1) << "still active, no longer waiting";
  ASSERT_EQ(S_OK, Call(lists, listcomm::kAlarmRow, VTS_PVARIANT, &reply));
  EXPECT_EQ(Column(reply, u"USER_ACK"), QStringList({"0"})) << "without a count the last one, 1";
  VariantClear(&reply);
}

TEST_F(AlarmRowProtocolTest, ALampFollowingTheAlarmStopsBlinkingOnceItIsAcknowledged) {
  COleDispatchDriver connector;
  ASSERT_TRUE(connector.CreateDispatch(SignalConnectorClsid()));
  ASSERT_EQ(S_OK, Call(connector, 1, VTS_DISPATCH, static_cast<IDispatch*>(comm)));
  bstest::RecordingSink* sink = bstest::RecordingSink::Create();
  IConnectionPointContainer* container = nullptr;
  static_cast<IDispatch*>(connector)->QueryInterface(IID_IConnectionPointContainer,
                                                     reinterpret_cast<void**>(&container));
  IConnectionPoint* point = nullptr;
  container->FindConnectionPoint(SignalConnectorEventsIid(), &point);
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(sink), &cookie));
  ASSERT_EQ(S_OK, Call(connector, sigconn::kImportSignals, VTS_VARIANT, TextArray({"BAY2:ALARM"})));
  // One refresh on each side of the acknowledgement gives the sink exactly two events: value 2
  // while the alarm waits, then value 1.
  Call(connector, sigconn::kRefresh, VTS_NONE);
  Call(lists, listcomm::kAcknowledgeAlarm, VTS_BSTR VTS_I4, u"BAY2", 10L);
  Call(connector, sigconn::kRefresh, VTS_NONE);
  EXPECT_THAT(sink->events, ElementsAre(QString("1:[1]|[2]"), QString("1:[1]|[1]")));
  // The connector is stopped and the sink unadvised before the references go, so no event can
  // arrive at a sink that is already released.
  Call(connector, sigconn::kStop, VTS_NONE);
  point->Unadvise(cookie);
  point->Release();
  container->Release();
  sink->Release();
}

TEST_F(AlarmRowProtocolTest, AnObjectsDisplayIsItsFirstOneByName) {
  BSTR display = nullptr;
  ASSERT_EQ(S_OK, Call(lists, listcomm::kObjectDisplay, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PBSTR, u"", u"STATION1",
                       u"1", &display));
  EXPECT_EQ(CString(display), CString(u"station"));
  SysFreeString(display);
  display = nullptr;
  // An object without a display is no failure: the call still answers S_OK, with an empty text.
  // `display` is set to null first so that the text freed above cannot be freed twice.
  ASSERT_EQ(S_OK, Call(lists, listcomm::kObjectDisplay, VTS_BSTR VTS_BSTR VTS_BSTR VTS_PBSTR, u"", u"NOBODY", u"1",
                       &display));
  EXPECT_EQ(CString(display), CString());
  SysFreeString(display);
}

}  // namespace
