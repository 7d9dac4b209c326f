#pragma once
// A real main frame with the built-in bar layout and a user logged in to the simulated base system, for the
// alarm row, the alarm indicators, the blinking tool and the list controls' parent. A fake list
// communication object can take the real one's place to answer the alarm row as a test wants.

#include "FrameFixture.h"
#include "FrameHost.h"

#include "commandbar/BarTestSupport.h"
#include "platform/com/DispArgs.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/ui/UiClock.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarControlFactory.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <QDateTime>
#include <QDir>

namespace frametest {

// The list communication object's alarm members, answering what the test sets.
class FakeListComm : public CDispatchObject {
 public:
  FakeListComm() {
    AddMethod(1, u"AlarmState", [this](CDispArgs& a, COleVariant&) { a.SetLong(0, state); });
    AddMethod(2, u"AlarmRow", [this](CDispArgs& a, COleVariant&) {
      ++automaticQueries;
      a.SetVariant(0, reply);
    });
    AddMethod(3, u"AlarmRows", [this](CDispArgs& a, COleVariant&) {
      counts.push_back(a.Long(0));
      a.SetVariant(1, reply);
    });
    AddMethod(4, u"FormatYtColumn", [this](CDispArgs& a, COleVariant&) {
      if (formatFails) throw COleException(E_FAIL);
      a.SetVariant(2, basesys::TextArray(times));
    });
    AddMethod(5, u"AcknowledgeAlarm", [this](CDispArgs& a, COleVariant&) {
      acknowledged.push_back(a.String(0).qstr() + ":" + QString::number(a.Long(1)));
      if (ackFails) throw COleException(E_FAIL);
    });
  }
  LONG state = 0;
  COleVariant reply;
  QStringList times;
  bool formatFails = false;
  bool ackFails = false;
  int automaticQueries = 0;
  std::vector<LONG> counts;
  QStringList acknowledged;
};

// One alarm of a reply.
struct ReplyRow {
  long userAck;
  long al;
  QString ln;
  long ix;
  QString oi;
  QString tx;
};

// The reply of the alarm-row query: the seven keys, each followed by its column.
inline COleVariant AlarmRowReply(const std::vector<ReplyRow>& rows) {
  QList<long> userAck, al, ix;
  QStringList ln, oi, tx;
  std::vector<COleVariant> yt;
  for (const ReplyRow& r : rows) {
    userAck << r.userAck;
    al << r.al;
    ln << r.ln;
    ix << r.ix;
    oi << r.oi;
    tx << r.tx;
    COleVariant date;
    date.vt = VT_DATE;
    date.date = 45000.5;
    yt.push_back(date);
  }
  using namespace basesys;
  return VariantArray({COleVariant(u"USER_ACK"), LongArray(userAck), COleVariant(u"AL"), LongArray(al),
                       COleVariant(u"LN"), TextArray(ln), COleVariant(u"IX"), LongArray(ix), COleVariant(u"YT"),
                       VariantArray(yt), COleVariant(u"OI"), TextArray(oi), COleVariant(u"TX"), TextArray(tx)});
}

class AlarmFrameTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterBarControlFactories();
    QDir().mkpath(root + "/drive_c/kn/sa_pax/defaults/misc");
    ASSERT_TRUE(frame->CreateActBarControl(frame.get(), nullptr, TRUE));
    frame->m_pActiveBar = frame->GetActBarPtr();
    frame->m_toolInitializations.m_pActiveBar = frame->GetActBarPtr();
    frame->m_dwSavingLayoutMutexWait = 2000;
    frame->m_sDefaultLayoutFile = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";
    ASSERT_TRUE(frame->LoadDefaultLayout());
    ASSERT_TRUE(frame->InitializeActBarTools());
    ASSERT_TRUE(LogIn(*app));
    frame->m_iAlarmAckPermission = 1;
  }
  void TearDown() override {
    if (fake) fake->Release();
    if (frame && frame->GetActBarPtr()->GetSafeHwnd()) frame->GetActBarPtr()->DestroyWindow();
    FrameTest::TearDown();
  }

  // The fake takes the real list communication object's place (the application releases it).
  FakeListComm& UseFakeListComm() {
    fake = new FakeListComm;
    fake->AddRef();
    if (app->m_listComm) app->m_listComm->Release();
    app->m_listComm = fake;
    return *fake;
  }

  CActiveBarControl* Bar() { return dynamic_cast<CActiveBarControl*>(frame->GetActBarPtr()->GetControlDispatch()); }
  CBarTool* BarTool(LONG id) { return Bar()->Tools()->FindById(id); }
  CBarBand* Band(const CString& name) { return FindBand(Bar(), name); }
  // The band's own copy of a tool (what the user sees), by id.
  CBarTool* BandTool(const CString& band, LONG id) {
    for (CBarTool* tool : Band(band)->Tools()->Items()) {
      if (tool->Id() == id) return tool;
    }
    return nullptr;
  }
  // A tool added to a band (borrowed).
  CBarTool* AddTool(const CString& band, LONG id, const CString& name, const CString& text,
                    const CString& tooltip = CString()) {
    CBarTool* tool = CBarTool::Create(id, name);
    tool->Set(barctl::kToolText, COleVariant(text));
    tool->Set(barctl::kToolTip, COleVariant(tooltip));
    tool->Set(barctl::kToolEnabled, COleVariant(true));
    CBarTool* placed = Band(band)->Tools()->Append(tool);
    tool->Release();
    return placed;
  }
  std::vector<CString> RowItems() { return BandTool(u"tbAlarmRow", 32905)->ComboItems(); }
  bool AckEnabled() { return BandTool(u"tbAlarmRow", 32906)->Enabled(); }
  bool Blinking() { return frame->GetMessageWorkers().IsChannelEnabled(CMessageWorkers::kBlinkingTool); }

  FakeListComm* fake = nullptr;
};

}  // namespace frametest
