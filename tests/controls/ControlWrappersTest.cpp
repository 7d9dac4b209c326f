/*
 * Checks that the wrappers for ActiveX controls and their object model turn C++ calls into the
 * right dispatch calls and bring results, output arguments and failures back. The fixture
 * registers a class factory that hands out a recording dispatch object, so a control window
 * created through it talks to the recorder; the plain tests attach a recorder to a wrapper
 * directly or leave the wrapper unconnected. A test typically loads the recorder with results,
 * outputs or a failure, calls the wrapper, then inspects the last recorded call. Reference counts
 * show ownership: a recorder starts at 1 and each further holder adds one.
 */
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "controls/AlarmListCtl.h"
#include "controls/BlockingListCtl.h"
#include "controls/DVAttributes.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVView.h"
#include "controls/EventListCtl.h"
#include "controls/MeasControl.h"
#include "controls/RecordingDispatch.h"
#include "controls/TrendControl.h"
#include "controls/UalListCtl.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/OleDispatchException.h"
#include "platform/ui/Rect.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Hosts one control class whose dispatch object is the test's recorder.
class HostedRecorder : public ::testing::Test {
 protected:
  // Must run before Create, which finds the control through this registration. Only the latest
  // class id is remembered for TearDown, so a test that hosts several classes has to unregister
  // each one itself.
  void Host(const CLSID& clsid) {
    m_clsid = clsid;
    RecordingDispatch* target = &rec;
    platform::com::RegisterClassFactory(clsid, u"", [target](QWidget* parent, platform::com::CreatedObject* out) {
      // This reference goes to the creating window, which releases it on destruction. Without it
      // that release would use up the recorder's own count.
      target->AddRef();
      out->object = target;
      out->widget = new QWidget(parent);
      return S_OK;
    });
  }
  void TearDown() override { platform::com::UnregisterClassFactory(m_clsid); }

  // Declared before the parent widget, so it is destroyed after it and after any child widgets the
  // parent still owns.
  RecordingDispatch rec;
  QWidget parent;
  CLSID m_clsid = GUID_NULL;
};

TEST_F(HostedRecorder, ProcessDisplayIsCreatedByItsClassIdWithNameAndId) {
  // The id is spelled out here instead of taken from GetClsid, so a changed id in the wrapper
  // makes Create fail.
  Host(platform::com::GuidFromText(u"{5BDCB7B3-51BE-11D2-9D0F-000000000000}"));
  {
    CDVPlayer player;
    ASSERT_TRUE(player.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 640, 480), &parent, 1001));
    ASSERT_NE(player.GetWidget(), nullptr);
    EXPECT_EQ(player.GetWidget()->objectName(), QString("ProcessDisplay"));
    EXPECT_EQ(player.GetDlgCtrlID(), 1001);
    // One count is the recorder's own, the other was added by the factory for the window.
    EXPECT_EQ(rec.refs, 2u);
  }
  EXPECT_EQ(rec.refs, 1u);  // destroying the window released the control
}

TEST_F(HostedRecorder, FailedLoadRaisesTheDispatchExceptionToTheCaller) {
  Host(CDVPlayer::GetClsid());
  CDVPlayer player;
  ASSERT_TRUE(player.Create(u"ProcessDisplay", 0, QRect(), &parent, 1001));
  // Set only after Create has succeeded, so the failure belongs to the method calls that follow.
  rec.failWith = E_FAIL;
  rec.failDescription = u"display file not found";
  try {
    player.SetViewFile(u"C:\\kn\\missing.v");
    FAIL() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(e.m_strDescription, CString(u"display file not found"));
  }
  // The failing call is recorded too, so its id and argument can still be checked after the
  // exception.
  EXPECT_EQ(rec.Last().dispid, 9);
  EXPECT_EQ(rec.Last().values[0].ToString(), CString(u"C:\\kn\\missing.v"));
  // The failure code stays set; only the text is removed. An error without a description must
  // still throw.
  rec.failDescription.Empty();
  EXPECT_THROW(player.Refresh(), COleDispatchException);
}

TEST_F(HostedRecorder, TransformRectFillsBothCornersInOrder) {
  Host(CDVPlayer::GetClsid());
  CDVPlayer player;
  ASSERT_TRUE(player.Create(u"ProcessDisplay", 0, QRect(), &parent, 1001));
  // Outputs are keyed by zero-based argument position: five inputs take 0 to 4, the corner
  // pointers 5 to 8, and the trailing 119 is argument 9. Results are keyed by dispatch id instead.
  rec.outs = {{5, COleVariant(300)}, {6, COleVariant(200)}, {7, COleVariant(-100)}, {8, COleVariant(-50)}};
  rec.results[63] = COleVariant(true);
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  EXPECT_TRUE(player.TransformRect(640, 0, 0, 480, 100, &x1, &y1, &x2, &y2, 119));
  EXPECT_EQ(rec.Last().values[0].lVal, 640);
  EXPECT_EQ(rec.Last().values[4].lVal, 100);
  EXPECT_EQ(rec.Last().values[9].lVal, 119);
  EXPECT_EQ(x1, 300);
  EXPECT_EQ(y1, 200);
  EXPECT_EQ(x2, -100);
  EXPECT_EQ(y2, -50);
}

TEST_F(HostedRecorder, ProcessDisplayMethodsPassTheirArgumentsInTheirOrder) {
  Host(CDVPlayer::GetClsid());
  CDVPlayer player;
  ASSERT_TRUE(player.Create(u"ProcessDisplay", 0, QRect(), &parent, 1001));
  auto longs = [this] {
    std::vector<LONG> got;
    for (const COleVariant& v : rec.Last().values) got.push_back(v.lVal);
    return got;
  };
  player.PanToPoint(1, 2, 119);
  EXPECT_EQ(longs(), (std::vector<LONG>{1, 2, 119}));
  player.ZoomToArea(1, 2, 3, 4, 119);
  EXPECT_EQ(longs(), (std::vector<LONG>{1, 2, 3, 4, 119}));
  // No outputs are configured in this test, so these variables keep their values from call to
  // call. By-reference arguments are recorded with the value they held on entry, which is why 21
  // to 24 show up in the lists.
  LONG a = 21, b = 22, c = 23, d = 24;
  player.TransformPoint(5, 6, 100, &a, &b, 119);
  EXPECT_EQ(longs(), (std::vector<LONG>{5, 6, 100, 21, 22, 119}));
  player.TransformRect(1, 2, 3, 4, 112, &a, &b, &c, &d, 119);
  EXPECT_EQ(longs(), (std::vector<LONG>{1, 2, 3, 4, 112, 21, 22, 23, 24, 119}));
  player.PanByOffset(-3, 4, 100);
  EXPECT_EQ(longs(), (std::vector<LONG>{-3, 4, 100}));
  player.GetAnchorRectangle(&a, &b, &c, &d);
  EXPECT_EQ(longs(), (std::vector<LONG>{21, 22, 23, 24}));
}

TEST_F(HostedRecorder, ObjectPropertiesComeBackAsOwningWrappers) {
  Host(CDVPlayer::GetClsid());
  CDVPlayer player;
  ASSERT_TRUE(player.Create(u"ProcessDisplay", 0, QRect(), &parent, 1001));
  RecordingDispatch view;
  EXPECT_TRUE(player.GetView().IsEmpty());  // no display loaded
  // The stored variant takes its own reference, bringing the view's count to 2 before any wrapper
  // exists.
  rec.results[29] = COleVariant::FromDispatch(&view);
  {
    CDVView got = player.GetView();
    EXPECT_EQ(got.m_lpDispatch, &view);
    EXPECT_EQ(view.refs, 3u);  // ours, the configured result, the wrapper
    CDVView again = player.GetView();
    // Both wrappers already hold the same object, so one release and one new reference leave the
    // count at 4; a leaked reference would make it 5.
    again = got;  // re-assignment releases the old reference
    EXPECT_EQ(view.refs, 4u);
  }
  EXPECT_EQ(view.refs, 2u);
  // The recorder is a fixture member and outlives the local view, so its stored reference has to
  // go before the view is destroyed.
  rec.results.clear();
}

TEST(DisplayObjectModel, CollectionsPassTheirIndexAndReturnItems) {
  RecordingDispatch objects;
  RecordingDispatch item;
  objects.results[0] = COleVariant::FromDispatch(&item);
  objects.results[1] = COleVariant(2);
  // The wrapper built from a raw pointer takes over a reference without adding one. This supplies
  // it: the count goes to 2 and returns to 1 when the list is destroyed.
  objects.AddRef();
  {
    CDVObjects list(&objects);
    EXPECT_EQ(list.GetLongProperty1(), 2);
    CDVObject first = list.Item(COleVariant(1));
    EXPECT_EQ(first.m_lpDispatch, &item);
    EXPECT_EQ(objects.Last().values[0].lVal, 1);  // numbered as the caller gives them
  }
  // The item is declared after the collection and so destroyed first; the stored result must
  // release it before then.
  objects.results.clear();
  EXPECT_EQ(item.refs, 1u);
  EXPECT_EQ(objects.refs, 1u);
}

TEST(DisplayObjectModel, ExistsAndExtentConvertTheirResults) {
  RecordingDispatch attributes;
  // The usual true value of a VT_BOOL is -1. Using 1 checks that any non-zero value counts as
  // true.
  attributes.results[4] = COleVariant(short(1), VT_BOOL);
  CDVAttributes a;
  // FALSE turns off the automatic release, so the wrapper only borrows the recorder and no extra
  // AddRef is needed.
  a.AttachDispatch(&attributes, FALSE);
  EXPECT_TRUE(a.Exists(u"SAObjectType"));
  EXPECT_EQ(attributes.Last().types, (std::vector<VARTYPE>{VT_BSTR}));

  RecordingDispatch object;
  object.outs = {{0, COleVariant(-10)}, {1, COleVariant(-20)}, {2, COleVariant(30)}, {3, COleVariant(40)}};
  // The method reports false while outputs are configured, showing that the corners are filled in
  // regardless of the return value.
  object.results[38] = COleVariant(false);
  CDVObject o;
  o.AttachDispatch(&object, FALSE);
  LONG llx = 0, lly = 0, urx = 0, ury = 0;
  EXPECT_FALSE(o.GetExtent(&llx, &lly, &urx, &ury, 119));
  EXPECT_EQ(llx, -10);
  EXPECT_EQ(ury, 40);
}

// Each in-argument gets its own value, so a swapped or misplaced argument shows.
TEST(DisplayObjectModel, MethodsPassTheirArgumentsInTheirOrder) {
  // The recorded calls hold references to the line attributes: those outlive the target.
  RecordingDispatch lineAttributes;
  RecordingDispatch target;
  auto longs = [&target] {
    std::vector<LONG> got;
    // Anything that is not a VT_I4 becomes -999, so the position of a string or object argument is
    // checked along with the numbers.
    for (const COleVariant& v : target.Last().values) got.push_back(v.vt == VT_I4 ? v.lVal : -999);
    return got;
  };
  CDVView view;
  view.AttachDispatch(&target, FALSE);
  view.AddRectangle(1, 2, 3, 4, 119, &lineAttributes);
  EXPECT_EQ(target.Last().dispid, 54);
  EXPECT_EQ(longs(), (std::vector<LONG>{1, 2, 3, 4, 119, -999}));
  EXPECT_EQ(target.Last().values[5].pdispVal, &lineAttributes);
  view.AddSubdrawing(5, 6, u"NoteMarkerSymbol1.sd", 119, &lineAttributes);
  EXPECT_EQ(target.Last().dispid, 56);
  EXPECT_EQ(longs(), (std::vector<LONG>{5, 6, -999, 119, -999}));
  EXPECT_EQ(target.Last().values[2].ToString(), CString(u"NoteMarkerSymbol1.sd"));
  view.SetPriorityResolution(3, 2.5f);
  EXPECT_EQ(target.Last().values[0].lVal, 3);
  EXPECT_FLOAT_EQ(target.Last().values[1].fltVal, 2.5f);

  CDVObject object;
  object.AttachDispatch(&target, FALSE);
  object.Move(-7, 8, 100);
  EXPECT_EQ(target.Last().dispid, 35);
  EXPECT_EQ(longs(), (std::vector<LONG>{-7, 8, 100}));
  LONG llx = 11, lly = 12, urx = 13, ury = 14;
  object.GetExtent(&llx, &lly, &urx, &ury, 119);
  EXPECT_EQ(longs(), (std::vector<LONG>{11, 12, 13, 14, 119}));
}

// A wrapper with no dispatch pointer returns empty values from its getters instead of throwing.
TEST(DisplayObjectModel, EmptyDriverMakesNoCall) {
  CDVView none;
  EXPECT_TRUE(none.GetAttributes().IsEmpty());
  CActBarTool tool;
  EXPECT_TRUE(tool.GetName().IsEmpty());
}

TEST_F(HostedRecorder, ListControlsPassStringsOutAndResultsBack) {
  Host(CAlarmListCtl::GetClsid());
  CAlarmListCtl alarms;
  ASSERT_TRUE(alarms.Create(u"AlarmDisplay", COleControlWnd::kStyleVisible, QRect(), &parent, 1002));
  rec.outs = {{0, COleVariant(u"ALARMLIST_TEMP1")}, {1, COleVariant(u"filter=1")}};
  CString first, second;
  alarms.GetDisplayArguments(&first, &second);
  EXPECT_EQ(first, CString(u"ALARMLIST_TEMP1"));
  EXPECT_EQ(second, CString(u"filter=1"));
  alarms.OpenPreconfiguration(u"ALARMLIST_TEMP2", u"station=3");
  EXPECT_EQ(rec.Last().dispid, 27);
  EXPECT_EQ(rec.Last().values[0].ToString(), CString(u"ALARMLIST_TEMP2"));
  EXPECT_EQ(rec.Last().values[1].ToString(), CString(u"station=3"));
  alarms.SetActive(FALSE);
  EXPECT_EQ(rec.Last().dispid, 38);
  // The C++ FALSE has to arrive as a variant boolean, hence the check on boolVal and not on lVal.
  EXPECT_EQ(rec.Last().values[0].boolVal, VARIANT_FALSE);
  rec.failWith = E_UNEXPECTED;
  EXPECT_THROW(alarms.AcknowledgeAll(), COleDispatchException);
}

// The name is both the expected run-time class name and the label shown when a case fails.
struct WindowClassCase {
  CRuntimeClass* runtimeClass;
  const char* name;
  CLSID clsid;
};

TEST_F(HostedRecorder, EachControlWindowIsMadeByItsRunTimeClassAndCreatesItsControlAsAWindow) {
  const WindowClassCase cases[] = {
      {RUNTIME_CLASS(CDVPlayer), "CDVPlayer", CDVPlayer::GetClsid()},
      {RUNTIME_CLASS(CActiveBar3), "CActiveBar3", CActiveBar3::GetClsid()},
      {RUNTIME_CLASS(CAlarmListCtl), "CAlarmListCtl", CAlarmListCtl::GetClsid()},
      {RUNTIME_CLASS(CEventListCtl), "CEventListCtl", CEventListCtl::GetClsid()},
      {RUNTIME_CLASS(CBlockingListCtl), "CBlockingListCtl", CBlockingListCtl::GetClsid()},
      {RUNTIME_CLASS(CTrendControl), "CTrendControl", CTrendControl::GetClsid()},
      {RUNTIME_CLASS(CMeasControl), "CMeasControl", CMeasControl::GetClsid()},
      {RUNTIME_CLASS(CUalListCtl), "CUalListCtl", CUalListCtl::GetClsid()},
  };
  // A CWnd parent is used in place of the fixture's plain widget so that lookup by control id can
  // be checked. It is declared outside the loop and outlives each control.
  CWnd view;
  ASSERT_TRUE(view.Create(nullptr, u"View", 0, CRect(0, 0, 400, 300), nullptr, 0));
  for (const WindowClassCase& c : cases) {
    SCOPED_TRACE(c.name);
    Host(c.clsid);
    EXPECT_STREQ(c.runtimeClass->m_lpszClassName, c.name);
    std::unique_ptr<CObject> object(c.runtimeClass->CreateObject());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), c.runtimeClass);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CWnd)));
    // True for the player's own case alone, which catches a class that names the wrong base in its
    // run-time information.
    EXPECT_EQ(object->IsKindOf(RUNTIME_CLASS(CDVPlayer)), c.runtimeClass == RUNTIME_CLASS(CDVPlayer));
    auto* wnd = dynamic_cast<CWnd*>(object.get());
    ASSERT_NE(wnd, nullptr);
    // The window class's own creation function creates the control of the wrapper's class id.
    ASSERT_TRUE(wnd->Create(nullptr, u"Control", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &view, 1005));
    EXPECT_EQ(rec.refs, 2u);
    EXPECT_EQ(view.GetDlgItem(1005), wnd);
    EXPECT_EQ(wnd->GetWidget()->parentWidget(), view.GetWidget());
    // Deleting the object must destroy the window as well: the control's reference is released and
    // the parent no longer finds the id.
    object.reset();
    EXPECT_EQ(rec.refs, 1u);
    EXPECT_EQ(view.GetDlgItem(1005), nullptr);
    // The next Host call overwrites the remembered id, so each case removes its own registration
    // here.
    platform::com::UnregisterClassFactory(c.clsid);
  }
  // The common base has no dynamic creation.
  EXPECT_EQ(RUNTIME_CLASS(COleControlWnd)->CreateObject(), nullptr);
}

TEST(ListControls, AControlWithoutWindowReceivesNothing) {
  CTrendControl trends;
  EXPECT_EQ(trends.GetWidget(), nullptr);
  // The value 1 differs from the 0 expected next, so a wrapper that cached the setting without a
  // control would be noticed.
  trends.SetFrozen(1);
  EXPECT_EQ(trends.GetFrozen(), 0);
  CMeasControl reports;
  EXPECT_EQ(reports.GetFirstPeriodState(), 0);
}

}  // namespace
