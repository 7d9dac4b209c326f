/*
 * Drives the typed methods of the control wrappers one at a time against a recording IDispatch and
 * checks the dispid, the invoke kind and the argument types that arrive there. Eight window
 * wrappers obtain the recorder through class factories registered under their CLSIDs, and the
 * other seventeen have it attached directly. A table pairs a lambda making one call with the
 * expected values, and one loop runs and compares the rows. The recorder's call list and reference
 * count are the shared state. Factories must be registered before the windows are created, and the
 * wrappers must be destroyed before the fixture's final reference check.
 */
#include "controls/ControlDispatchDriver.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "controls/AlarmListCtl.h"
#include "controls/BlockingListCtl.h"
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVColor.h"
#include "controls/DVDataSource.h"
#include "controls/DVDataSources.h"
#include "controls/DVGraphicAttributes.h"
#include "controls/DVMapping.h"
#include "controls/DVMappings.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVRule.h"
#include "controls/DVRules.h"
#include "controls/DVVariable.h"
#include "controls/DVVariables.h"
#include "controls/DVView.h"
#include "controls/EventListCtl.h"
#include "controls/MeasControl.h"
#include "controls/TrendControl.h"
#include "controls/UalListCtl.h"
#include "controls/RecordingDispatch.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/OleDispatchException.h"

#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Hands out a counted pointer to the recorder. The reference added here belongs to the receiver,
// either a wrapper taking it through AttachDispatch or a control being created through a factory,
// and the receiver has to give it back. Passing &rec without this step would make the wrapper's
// later release drop a reference nobody had taken, and the count would no longer end at 1 in
// TearDown.
IDispatch* Ref(RecordingDispatch& rec) {
  // The count goes up before the pointer leaves the function, as COM expects of a function that
  // returns an interface pointer. The caller therefore never adds a reference of its own.
  rec.AddRef();
  return &rec;
}

// Every wrapper of the program, the window wrappers hosted on `parent`, all talking to one recorder.
struct Wrappers {
  // Builds the whole set in three ordered steps: register the factories, create the window
  // wrappers, attach the rest. The member initializer sets recorderPtr before the body runs, which
  // matters because Register reads it. The wrappers and the parent widget are default constructed
  // by then, so the body only connects them. The caller must keep the recorder alive for longer
  // than this object, since nothing but pointers to it are stored.
  explicit Wrappers(RecordingDispatch& rec) : recorderPtr(&rec) {
    // Registration comes ahead of the Create calls because the factory is what supplies the object
    // behind a window wrapper. The CLSID is asked from the wrapper class itself, so the key used
    // here, the one used in the destructor and the class being tested stay in step. A new window
    // wrapper needs a line here, a Create line below and an unregister line in the destructor.
    Register(CDVPlayer::GetClsid());
    Register(CActiveBar3::GetClsid());
    Register(CAlarmListCtl::GetClsid());
    Register(CEventListCtl::GetClsid());
    Register(CBlockingListCtl::GetClsid());
    Register(CUalListCtl::GetClsid());
    Register(CTrendControl::GetClsid());
    Register(CMeasControl::GetClsid());
    // Collects the outcome of eight creations in one flag. It starts as true because the results
    // are combined with a logical and: one failure turns it false, and no later success can turn
    // it back.
    bool ok = true;
    // Create stands on the left of && on purpose. The operator stops at a false left side, so
    // writing "ok && Create(...)" would skip the remaining controls after the first failure. In
    // this order each Create runs: if this one returns false, ok becomes false, and the next line
    // evaluates its own Create and then yields true && false, which is false. The address of
    // parent makes the widget the host of the new window.
    ok = DVPlayer.Create(u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 1001) && ok;
    ok = ActiveBar3.Create(u"ActiveBar", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 555) && ok;
    ok = AlarmListCtl.Create(u"AlarmDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 1002) && ok;
    ok = EventListCtl.Create(u"EventDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 1003) && ok;
    ok = BlockingListCtl.Create(u"BlockingDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 1004) && ok;
    ok = UalListCtl.Create(u"UalDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 1005) && ok;
    ok = TrendControl.Create(u"TrendsDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 1005) && ok;
    ok = MeasControl.Create(u"MeasReportsDisplay", COleControlWnd::kStyleVisible, QRect(0, 0, 100, 100), &parent, 1006) && ok;
    // The result is stored instead of asserted here because the fatal ASSERT macros of GoogleTest
    // return from the current function with a value expression that a constructor does not accept.
    // The test body asserts on this flag straight after construction.
    created = ok;
    // These wrappers have no window and no factory, so they are given the recorder directly. Each
    // line takes a fresh reference through Ref, seventeen in all, because each wrapper gives back
    // its own one when it is destroyed. With a starting count of 1, the attachments alone raise it
    // by 17 to 18, and the seventeen releases bring it back to 1. Sharing one reference between
    // two wrappers would release it twice.
    DVView.AttachDispatch(Ref(rec));
    DVObjects.AttachDispatch(Ref(rec));
    DVObject.AttachDispatch(Ref(rec));
    DVAttributes.AttachDispatch(Ref(rec));
    DVAttribute.AttachDispatch(Ref(rec));
    DVDataSources.AttachDispatch(Ref(rec));
    DVDataSource.AttachDispatch(Ref(rec));
    DVVariables.AttachDispatch(Ref(rec));
    DVVariable.AttachDispatch(Ref(rec));
    DVMappings.AttachDispatch(Ref(rec));
    DVMapping.AttachDispatch(Ref(rec));
    DVRules.AttachDispatch(Ref(rec));
    DVRule.AttachDispatch(Ref(rec));
    DVColor.AttachDispatch(Ref(rec));
    DVGraphicAttributes.AttachDispatch(Ref(rec));
    // The band and the tool are attached like the drawing objects and are not fetched through
    // ActiveBar3. Their rows thus do not depend on what GetBands or GetTools returns from the
    // recorder, and a fault in one wrapper does not stop the other from being exercised.
    ActBarBand.AttachDispatch(Ref(rec));
    ActBarTool.AttachDispatch(Ref(rec));
  }
  // Takes the factories out of the registry before the members are destroyed, since a destructor
  // body runs ahead of the member destructors. The registered lambdas hold a bare pointer to the
  // recorder, which dies with the fixture. A factory left behind would give a later creation of
  // the same CLSID a dangling pointer. Controls already created are not affected, because a
  // factory is used for creation and the wrappers hold their own references.
  ~Wrappers() {
    // The eight CLSIDs here mirror the eight Register calls in the constructor one for one. The
    // order among them does not matter, as each entry is removed by its own key, but a CLSID
    // missing from this list would stay registered after the test.
    platform::com::UnregisterClassFactory(CDVPlayer::GetClsid());
    platform::com::UnregisterClassFactory(CActiveBar3::GetClsid());
    platform::com::UnregisterClassFactory(CAlarmListCtl::GetClsid());
    platform::com::UnregisterClassFactory(CEventListCtl::GetClsid());
    platform::com::UnregisterClassFactory(CBlockingListCtl::GetClsid());
    platform::com::UnregisterClassFactory(CUalListCtl::GetClsid());
    platform::com::UnregisterClassFactory(CTrendControl::GetClsid());
    platform::com::UnregisterClassFactory(CMeasControl::GetClsid());
  }
  // Binds a CLSID to a factory that yields the shared recorder instead of a real control. This
  // lets the window wrappers go through their normal Create path without the actual controls being
  // installed. Registering takes no reference on the recorder; one is taken each time the factory
  // runs. A factory that is registered and never used therefore leaves the reference count alone.
  void Register(const CLSID& clsid) {
    // The pointer is copied to a local so that the lambda can capture it by value. Using
    // recorderPtr inside the lambda would capture this instead, and the factory would then depend
    // on the Wrappers object and not just on the recorder.
    RecordingDispatch* target = recorderPtr;
    // The factory ignores the widget it is offered, which is why that parameter has no name: the
    // recorder draws nothing and needs no host. The CLSID is not needed inside the lambda either,
    // since all eight factories return the same object.
    platform::com::RegisterClassFactory(clsid, u"", [target](QWidget*, platform::com::CreatedObject* out) {
      // The created object must carry a reference for whoever receives it, so it goes through Ref.
      // Eight controls created this way share one recorder but each owns a separate reference, and
      // destroying one wrapper leaves the others with a valid object.
      out->object = Ref(*target);
      // S_OK reports success only after the object has been filled in, which is the usual COM
      // contract: a caller that sees success may use the out value at once.
      return S_OK;
    });
  }
  // Not owned. The fixture owns the recorder, and this pointer exists so that Register can reach
  // it after the constructor's parameter has been used for initialization. It is declared first
  // and is set by the member initializer, ahead of the constructor body that calls Register.
  RecordingDispatch* recorderPtr = nullptr;
  // Declared before the wrappers, so it is constructed before them and destroyed after them,
  // because members go in reverse order. Moving it below them would destroy the host while window
  // wrappers still refer to it, and a QWidget deletes its child widgets when it goes. Qt also
  // requires a QApplication to exist before any QWidget is constructed, so the program running
  // this test has to provide one.
  QWidget parent;
  // Stays false until the constructor has tried all eight Create calls, then tells whether every
  // one of them succeeded. It says nothing about the attached wrappers, as AttachDispatch is
  // called without a result being examined.
  bool created = false;
  // First of the window wrappers. It receives its object from a factory during Create, whereas the
  // members that follow up to DVGraphicAttributes are attached by hand. Members carry the class
  // name without its leading C, so a row named CDVPlayer::Refresh calls o.DVPlayer.Refresh(),
  // which makes a mismatch between a row's name and its call easy to spot.
  CDVPlayer DVPlayer;
  // From here to DVGraphicAttributes the members stand for objects that a program would normally
  // reach by walking from one to the next, for instance from a view to its data sources and on to
  // their variables. The test holds one of each side by side, so a row can call any of them
  // without first making the calls that lead there. Those calls would add records of their own and
  // break the rule of one record per row.
  CDVView DVView;
  CDVObjects DVObjects;
  CDVObject DVObject;
  CDVAttributes DVAttributes;
  CDVAttribute DVAttribute;
  CDVDataSources DVDataSources;
  CDVDataSource DVDataSource;
  CDVVariables DVVariables;
  CDVVariable DVVariable;
  CDVMappings DVMappings;
  CDVMapping DVMapping;
  CDVRules DVRules;
  CDVRule DVRule;
  CDVColor DVColor;
  CDVGraphicAttributes DVGraphicAttributes;
  // A window wrapper again, created through its factory, while the band and the tool after it are
  // attached. The declaration order differs from the order of connection in the constructor, which
  // is harmless: each wrapper holds its own reference, so the order in which they are released
  // does not change the final count.
  CActiveBar3 ActiveBar3;
  CActBarBand ActBarBand;
  CActBarTool ActBarTool;
  // The six members from here on are window wrappers created through factories. Several offer
  // methods with the same name but not the same dispid or argument type. ShowColumnHeaders is
  // dispid 11 with VT_BOOL on CAlarmListCtl, 9 with VT_I4 on CEventListCtl, 10 with VT_I4 on
  // CBlockingListCtl and 6 with VT_I4 on CUalListCtl. A row copied from one control to another
  // must have its numbers and types checked again.
  CAlarmListCtl AlarmListCtl;
  CEventListCtl EventListCtl;
  CBlockingListCtl BlockingListCtl;
  CUalListCtl UalListCtl;
  CTrendControl TrendControl;
  CMeasControl MeasControl;
};

// One table entry: a call to make and what the recorder must see as a result. It is an aggregate
// filled by position, so the order of the fields is part of how the table is written. Swapping
// dispid and flags, for example, could still compile, as both are integers, and would show up only
// as failing rows.
struct Row {
  // Used solely as the text of a failure message. All rows share the same assertion lines, so
  // without it a failure would not tell which wrapper method was involved. It points to a string
  // literal and needs no ownership.
  const char* name;
  // Takes nothing and returns nothing, so wrapper methods with very different signatures fit one
  // table. The lambda supplies the arguments and discards the result, which means that a getter's
  // returned value is not checked, only the request it sends.
  std::function<void()> call;
  // The member number the control expects. It can be negative: OLE reserves negative ids for stock
  // members, such as -504 for the border style, -514 for enabled and -518 for the caption. It does
  // not identify a row alone, since a getter and a setter of one property usually share it.
  // GetColorIndex and SetColorIndex of CDVColor are an exception, reading property 4 but writing
  // through method 9.
  DISPID dispid;
  // Tells a property read, a property write and a method call apart when they share a dispid. On
  // CDVVariable, dispid 0 occurs as a property get in GetValue, as a property put in SetValue and
  // as a method in ItemOfCollection1001. The value is compared for equality and not as a bit mask,
  // so a wrapper that combined DISPATCH_METHOD with DISPATCH_PROPERTYGET would fail.
  WORD flags;
  // Argument types in the order the C++ call lists them, although DISPPARAMS stores arguments last
  // to first. AddSubdrawing(7, 7, u"s", 7, obj) is thus written as VT_I4, VT_I4, VT_BSTR, VT_I4,
  // VT_DISPATCH. The value of a property put counts as an argument, so a setter has one entry and
  // the getters here have none. Output parameters carry VT_BYREF on top of their base type: VT_I4
  // | VT_BYREF is 3 + 0x4000 = 0x4003.
  std::vector<VARTYPE> types;
};

// GoogleTest creates a new fixture object for each test, so a test starts with an unused recorder.
// The reference check sits in TearDown because it is meaningful only after the test body has ended
// and its local wrappers are gone. It also runs when a fatal assertion leaves the body early, so a
// failed test still has its references counted.
class ControlWrappers : public ::testing::Test {
 protected:
  // Every wrapper released exactly the references it took.
  void TearDown() override { EXPECT_EQ(rec.refs, 1u); }
  // Lives as a plain member, so the fixture and not the reference count decides how long it
  // exists. The expected final count is therefore 1 and not 0: the remaining reference stands for
  // the fixture's own hold. Being a member also makes it outlive the test body, which the wrappers
  // and the factories' bare pointers depend on.
  RecordingDispatch rec;
};

// Runs the whole table in a single test, which creates the wrappers once and reuses them for all
// rows. What is verified is the request on the wire. A dispid or an argument type is part of the
// control's interface and the compiler cannot check it, so a wrong one would surface only when the
// real control rejects the call or runs another member.
TEST_F(ControlWrappers, EachCallReachesItsDispidWithItsKindAndArgumentTypes) {
  // Must remain a local of the test body. It is destroyed when the body ends, which returns the
  // wrappers' references before TearDown compares the count. As a member of the fixture it would
  // still hold them at that moment and the check would fail.
  Wrappers o(rec);
  // Fatal on purpose: if one window wrapper was not created, its rows would have no recorder
  // behind them, and their failures would hide the real cause. Returning here still runs the
  // destructor of o, so the factories are unregistered and the references released.
  ASSERT_TRUE(o.created);
  // Target for the output parameters expected as VT_I4 | VT_BYREF. Rows such as TransformRect pass
  // its address several times, which is enough because the test looks at the recorded types and
  // never at the values written back.
  LONG l = 0;
  // Separate from l because the pointed-to type matters: GetZoomPanSelectState expects VT_I2 |
  // VT_BYREF for its first argument and VT_I4 | VT_BYREF for its second. Passing a LONG for the
  // first would not match the short pointer.
  short sh = 0;
  // Stands in for string outputs. The C++ side passes a CString pointer, while the control must
  // see VT_BSTR | VT_BYREF, so these rows confirm that the wrapper translates between the two.
  // GetDisplayArguments gets the same address for both outputs, and its content is not examined
  // afterwards.
  CString text;
  // Used for outputs where the control fills in a whole variant. The expected type is VT_VARIANT |
  // VT_BYREF whatever the variant currently holds, in contrast to var, whose content decides the
  // recorded type.
  COleVariant pv;
  // A variant input passed by value is recorded with the type of its content, here VT_I4 for the
  // integer 1, and not as VT_VARIANT. The Item rows, SetVariantProperty178, SetResetZoom and the
  // middle argument of LoadLayout rely on this, so giving var a string would change the expected
  // type in all of them.
  COleVariant var(1);
  // Null on purpose. The rows expect VT_DISPATCH even so, which shows that the argument keeps its
  // declared type when there is no object. A null pointer also has no reference to count, so these
  // rows cannot disturb the balance checked in TearDown.
  IDispatch* obj = nullptr;
  // The same idea for parameters declared as IUnknown, which must arrive as VT_UNKNOWN and not as
  // VT_DISPATCH. The SetListControlParent rows of the list, trend and measurement controls use it.
  IUnknown* unk = nullptr;
  // Building the table makes no call; the lambdas run later in the loop. They capture by
  // reference, so o and the argument variables must exist until then, which holds because they are
  // declared earlier in the same scope. Literals are chosen to fit the parameter: 7 for VT_I4,
  // short(3) for VT_I2, 1.5 for VT_R8, 2.5f for VT_R4, 7u for VT_UI4. The array takes its size
  // from the rows, so adding a wrapper method needs just one more entry whose call triggers
  // exactly one Invoke.
  const Row rows[] = {
      {"CDVPlayer::GetDisplayName", [&] { o.DVPlayer.GetDisplayName(); }, 0, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetAutoUpdate", [&] { o.DVPlayer.GetAutoUpdate(); }, 2, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetAutoUpdate", [&] { o.DVPlayer.SetAutoUpdate(TRUE); }, 2, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetUseAmbientBackcolor", [&] { o.DVPlayer.GetUseAmbientBackcolor(); }, 3, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetUseAmbientBackcolor", [&] { o.DVPlayer.SetUseAmbientBackcolor(TRUE); }, 3, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetDrawportStretch", [&] { o.DVPlayer.GetDrawportStretch(); }, 5, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetDrawportStretch", [&] { o.DVPlayer.SetDrawportStretch(TRUE); }, 5, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetClutFile", [&] { o.DVPlayer.GetClutFile(); }, 6, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetClutFile", [&] { o.DVPlayer.SetClutFile(u"s"); }, 6, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetCurrentScaleFactor", [&] { o.DVPlayer.GetCurrentScaleFactor(); }, 7, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetCurrentScaleFactor", [&] { o.DVPlayer.SetCurrentScaleFactor(1.5); }, 7, DISPATCH_PROPERTYPUT, {VT_R8}},
      {"CDVPlayer::GetUpdatePeriod", [&] { o.DVPlayer.GetUpdatePeriod(); }, 8, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetUpdatePeriod", [&] { o.DVPlayer.SetUpdatePeriod(7); }, 8, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetViewFile", [&] { o.DVPlayer.GetViewFile(); }, 9, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetViewFile", [&] { o.DVPlayer.SetViewFile(u"s"); }, 9, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetAnchor", [&] { o.DVPlayer.GetAnchor(); }, 10, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetAnchor", [&] { o.DVPlayer.SetAnchor(7); }, 10, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetAnchorName", [&] { o.DVPlayer.GetAnchorName(); }, 11, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetAnchorName", [&] { o.DVPlayer.SetAnchorName(u"s"); }, 11, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetDrawMode", [&] { o.DVPlayer.GetDrawMode(); }, 12, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetDrawMode", [&] { o.DVPlayer.SetDrawMode(7); }, 12, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetDrawportType", [&] { o.DVPlayer.GetDrawportType(); }, 13, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetDrawportType", [&] { o.DVPlayer.SetDrawportType(7); }, 13, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetClickOnObjectFilter", [&] { o.DVPlayer.GetClickOnObjectFilter(); }, 14, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetClickOnObjectFilter", [&] { o.DVPlayer.SetClickOnObjectFilter(7); }, 14, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetInputUsedFilter", [&] { o.DVPlayer.GetInputUsedFilter(); }, 15, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetInputUsedFilter", [&] { o.DVPlayer.SetInputUsedFilter(7); }, 15, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetErrorMessageType", [&] { o.DVPlayer.GetErrorMessageType(); }, 16, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetErrorMessageType", [&] { o.DVPlayer.SetErrorMessageType(7); }, 16, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetUrlTarget", [&] { o.DVPlayer.GetUrlTarget(); }, 18, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetUrlTarget", [&] { o.DVPlayer.SetUrlTarget(u"s"); }, 18, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetServerPath", [&] { o.DVPlayer.GetServerPath(); }, 19, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetServerPath", [&] { o.DVPlayer.SetServerPath(u"s"); }, 19, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetReadDataOnUpdate", [&] { o.DVPlayer.GetReadDataOnUpdate(); }, 20, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetReadDataOnUpdate", [&] { o.DVPlayer.SetReadDataOnUpdate(TRUE); }, 20, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetErrorFilter", [&] { o.DVPlayer.GetErrorFilter(); }, 21, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetErrorFilter", [&] { o.DVPlayer.SetErrorFilter(7); }, 21, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetDrawOnViewLoad", [&] { o.DVPlayer.GetDrawOnViewLoad(); }, 23, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetDrawOnViewLoad", [&] { o.DVPlayer.SetDrawOnViewLoad(TRUE); }, 23, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetFireStateEvents", [&] { o.DVPlayer.GetFireStateEvents(); }, 24, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetFireStateEvents", [&] { o.DVPlayer.SetFireStateEvents(TRUE); }, 24, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetCommandStream", [&] { o.DVPlayer.GetCommandStream(); }, 25, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetCommandStream", [&] { o.DVPlayer.SetCommandStream(u"s"); }, 25, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetReloadCommandStream", [&] { o.DVPlayer.GetReloadCommandStream(); }, 26, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetReloadCommandStream", [&] { o.DVPlayer.SetReloadCommandStream(TRUE); }, 26, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetView", [&] { o.DVPlayer.GetView(); }, 29, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetLineStyleMode", [&] { o.DVPlayer.GetLineStyleMode(); }, 30, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetLineStyleMode", [&] { o.DVPlayer.SetLineStyleMode(7); }, 30, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetAutoRepairType", [&] { o.DVPlayer.GetAutoRepairType(); }, 31, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetAutoRepairType", [&] { o.DVPlayer.SetAutoRepairType(7); }, 31, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetEnableRules", [&] { o.DVPlayer.GetEnableRules(); }, 32, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetEnableRules", [&] { o.DVPlayer.SetEnableRules(TRUE); }, 32, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetBlinkCheckPeriod", [&] { o.DVPlayer.GetBlinkCheckPeriod(); }, 33, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetBlinkCheckPeriod", [&] { o.DVPlayer.SetBlinkCheckPeriod(7); }, 33, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetEnableBlinkOnLoad", [&] { o.DVPlayer.GetEnableBlinkOnLoad(); }, 34, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetEnableBlinkOnLoad", [&] { o.DVPlayer.SetEnableBlinkOnLoad(TRUE); }, 34, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetDVPathPrefix", [&] { o.DVPlayer.GetDVPathPrefix(); }, 35, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetDVPathPrefix", [&] { o.DVPlayer.SetDVPathPrefix(u"s"); }, 35, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetDVPathSuffix", [&] { o.DVPlayer.GetDVPathSuffix(); }, 36, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetDVPathSuffix", [&] { o.DVPlayer.SetDVPathSuffix(u"s"); }, 36, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVPlayer::GetMouseOverFilter", [&] { o.DVPlayer.GetMouseOverFilter(); }, 37, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetMouseOverFilter", [&] { o.DVPlayer.SetMouseOverFilter(7); }, 37, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetInitialScaleFactor", [&] { o.DVPlayer.GetInitialScaleFactor(); }, 38, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetPickedObject", [&] { o.DVPlayer.GetPickedObject(); }, 39, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetLayerMask", [&] { o.DVPlayer.GetLayerMask(); }, 67, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetLayerMask", [&] { o.DVPlayer.SetLayerMask(7); }, 67, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVPlayer::GetViewResolution", [&] { o.DVPlayer.GetViewResolution(); }, 68, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetEnableViewResTable", [&] { o.DVPlayer.GetEnableViewResTable(); }, 70, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetEnableViewResTable", [&] { o.DVPlayer.SetEnableViewResTable(TRUE); }, 70, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVPlayer::GetAbsoluteScaleFactor", [&] { o.DVPlayer.GetAbsoluteScaleFactor(); }, 71, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetVisibilityPriority", [&] { o.DVPlayer.GetVisibilityPriority(); }, 73, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetLocalDVPath", [&] { o.DVPlayer.GetLocalDVPath(); }, 77, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetBorderStyle", [&] { o.DVPlayer.GetBorderStyle(); }, -504, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::SetBorderStyle", [&] { o.DVPlayer.SetBorderStyle(short(3)); }, -504, DISPATCH_PROPERTYPUT, {VT_I2}},
      {"CDVPlayer::GetHWnd", [&] { o.DVPlayer.GetHWnd(); }, -515, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::GetReadyState", [&] { o.DVPlayer.GetReadyState(); }, -525, DISPATCH_PROPERTYGET, {}},
      {"CDVPlayer::Refresh", [&] { o.DVPlayer.Refresh(); }, 44, DISPATCH_METHOD, {}},
      {"CDVPlayer::PanToPoint", [&] { o.DVPlayer.PanToPoint(7, 7, 7); }, 55, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4}},
      {"CDVPlayer::ZoomToArea", [&] { o.DVPlayer.ZoomToArea(7, 7, 7, 7, 7); }, 56, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4}},
      {"CDVPlayer::ResetZoom", [&] { o.DVPlayer.ResetZoom(); }, 61, DISPATCH_METHOD, {}},
      {"CDVPlayer::TransformPoint", [&] { o.DVPlayer.TransformPoint(7, 7, 7, &l, &l, 7); }, 62, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4}},
      {"CDVPlayer::TransformRect", [&] { o.DVPlayer.TransformRect(7, 7, 7, 7, 7, &l, &l, &l, &l, 7); }, 63, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4}},
      {"CDVPlayer::PanByOffset", [&] { o.DVPlayer.PanByOffset(7, 7, 7); }, 74, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4}},
      {"CDVPlayer::GetAnchorRectangle", [&] { o.DVPlayer.GetAnchorRectangle(&l, &l, &l, &l); }, 78, DISPATCH_METHOD, {VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF}},
      {"CDVView::GetDataSources", [&] { o.DVView.GetDataSources(); }, 7, DISPATCH_PROPERTYGET, {}},
      {"CDVView::GetAttributes", [&] { o.DVView.GetAttributes(); }, 12, DISPATCH_PROPERTYGET, {}},
      {"CDVView::AddRectangle", [&] { o.DVView.AddRectangle(7, 7, 7, 7, 7, obj); }, 54, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_DISPATCH}},
      {"CDVView::AddSubdrawing", [&] { o.DVView.AddSubdrawing(7, 7, u"s", 7, obj); }, 56, DISPATCH_METHOD, {VT_I4, VT_I4, VT_BSTR, VT_I4, VT_DISPATCH}},
      {"CDVView::ClearCache", [&] { o.DVView.ClearCache(); }, 78, DISPATCH_METHOD, {}},
      {"CDVView::SetPriorityResolution", [&] { o.DVView.SetPriorityResolution(7, 2.5f); }, 81, DISPATCH_METHOD, {VT_I4, VT_R4}},
      {"CDVView::SetWindowActive", [&] { o.DVView.SetWindowActive(TRUE); }, 86, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CDVObjects::Item", [&] { o.DVObjects.Item(var); }, 0, DISPATCH_METHOD, {VT_I4}},
      {"CDVObject::SetColor", [&] { o.DVObject.SetColor(obj); }, 5, DISPATCH_PROPERTYPUT, {VT_DISPATCH}},
      {"CDVObject::GetAttributes", [&] { o.DVObject.GetAttributes(); }, 14, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::GetBoolProperty17", [&] { o.DVObject.GetBoolProperty17(); }, 17, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::SetLongProperty19", [&] { o.DVObject.SetLongProperty19(7); }, 19, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVObject::GetRules", [&] { o.DVObject.GetRules(); }, 20, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::Delete", [&] { o.DVObject.Delete(); }, 30, DISPATCH_METHOD, {}},
      {"CDVObject::Erase", [&] { o.DVObject.Erase(); }, 33, DISPATCH_METHOD, {}},
      {"CDVObject::Draw", [&] { o.DVObject.Draw(); }, 34, DISPATCH_METHOD, {}},
      {"CDVObject::Move", [&] { o.DVObject.Move(7, 7, 7); }, 35, DISPATCH_METHOD, {VT_I4, VT_I4, VT_I4}},
      {"CDVObject::GetExtent", [&] { o.DVObject.GetExtent(&l, &l, &l, &l, 7); }, 38, DISPATCH_METHOD, {VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4 | VT_BYREF, VT_I4}},
      {"CDVObject::GetLongProperty49", [&] { o.DVObject.GetLongProperty49(); }, 49, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::SetLongProperty49", [&] { o.DVObject.SetLongProperty49(7); }, 49, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVObject::GetSubdrawingFile", [&] { o.DVObject.GetSubdrawingFile(); }, 1002, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::GetSubdrawingView", [&] { o.DVObject.GetSubdrawingView(); }, 1003, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::GetMappings", [&] { o.DVObject.GetMappings(); }, 1006, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::GetXScaleFactor", [&] { o.DVObject.GetXScaleFactor(); }, 1008, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::SetXScaleFactor", [&] { o.DVObject.SetXScaleFactor(1.5); }, 1008, DISPATCH_PROPERTYPUT, {VT_R8}},
      {"CDVObject::GetYScaleFactor", [&] { o.DVObject.GetYScaleFactor(); }, 1009, DISPATCH_PROPERTYGET, {}},
      {"CDVObject::SetYScaleFactor", [&] { o.DVObject.SetYScaleFactor(1.5); }, 1009, DISPATCH_PROPERTYPUT, {VT_R8}},
      {"CDVAttributes::Item", [&] { o.DVAttributes.Item(var); }, 0, DISPATCH_METHOD, {VT_I4}},
      {"CDVAttributes::Add", [&] { o.DVAttributes.Add(u"s", u"s"); }, 2, DISPATCH_METHOD, {VT_BSTR, VT_BSTR}},
      {"CDVAttributes::Exists", [&] { o.DVAttributes.Exists(u"s"); }, 4, DISPATCH_METHOD, {VT_BSTR}},
      {"CDVAttribute::GetValue", [&] { o.DVAttribute.GetValue(); }, 3, DISPATCH_PROPERTYGET, {}},
      {"CDVAttribute::SetValue", [&] { o.DVAttribute.SetValue(u"s"); }, 3, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CDVDataSources::Item", [&] { o.DVDataSources.Item(var); }, 0, DISPATCH_METHOD, {VT_I4}},
      {"CDVDataSource::GetVariables", [&] { o.DVDataSource.GetVariables(); }, 11, DISPATCH_PROPERTYGET, {}},
      {"CDVVariables::Item", [&] { o.DVVariables.Item(var); }, 0, DISPATCH_METHOD, {VT_I4}},
      {"CDVVariable::GetValue", [&] { o.DVVariable.GetValue(); }, 0, DISPATCH_PROPERTYGET, {}},
      {"CDVVariable::SetValue", [&] { o.DVVariable.SetValue(var); }, 0, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CDVMappings::Item", [&] { o.DVMappings.Item(var); }, 0, DISPATCH_METHOD, {VT_I4}},
      {"CDVMapping::GetViewVariable", [&] { o.DVMapping.GetViewVariable(); }, 1, DISPATCH_PROPERTYGET, {}},
      {"CDVMapping::GetMappedVariable", [&] { o.DVMapping.GetMappedVariable(); }, 2, DISPATCH_PROPERTYGET, {}},
      {"CDVMapping::GetDoubleProperty6", [&] { o.DVMapping.GetDoubleProperty6(); }, 6, DISPATCH_PROPERTYGET, {}},
      {"CDVRules::Item", [&] { o.DVRules.Item(var); }, 0, DISPATCH_METHOD, {VT_I4}},
      {"CDVRule::GetPart1", [&] { o.DVRule.GetPart1(); }, 1, DISPATCH_PROPERTYGET, {}},
      {"CDVRule::GetPart2", [&] { o.DVRule.GetPart2(); }, 2, DISPATCH_PROPERTYGET, {}},
      {"CDVRule::GetPart3", [&] { o.DVRule.GetPart3(); }, 3, DISPATCH_PROPERTYGET, {}},
      {"CDVColor::GetColorIndex", [&] { o.DVColor.GetColorIndex(); }, 4, DISPATCH_PROPERTYGET, {}},
      {"CDVColor::SetColorIndex", [&] { o.DVColor.SetColorIndex(7); }, 9, DISPATCH_METHOD, {VT_I4}},
      {"CDVGraphicAttributes::SetColor", [&] { o.DVGraphicAttributes.SetColor(obj); }, 1, DISPATCH_PROPERTYPUT, {VT_DISPATCH}},
      {"CDVGraphicAttributes::SetLineStyle", [&] { o.DVGraphicAttributes.SetLineStyle(short(3)); }, 3, DISPATCH_PROPERTYPUT, {VT_I2}},
      {"CDVGraphicAttributes::SetLineWidth", [&] { o.DVGraphicAttributes.SetLineWidth(7); }, 4, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActiveBar3::GetTools", [&] { o.ActiveBar3.GetTools(); }, 67, DISPATCH_PROPERTYGET, {}},
      {"CActiveBar3::GetBands", [&] { o.ActiveBar3.GetBands(); }, 131, DISPATCH_PROPERTYGET, {}},
      {"CActiveBar3::SetClientAreaHWnd", [&] { o.ActiveBar3.SetClientAreaHWnd(7); }, 372, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActiveBar3::SetBoolProperty411", [&] { o.ActiveBar3.SetBoolProperty411(TRUE); }, 411, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CActiveBar3::RecalcLayout", [&] { o.ActiveBar3.RecalcLayout(); }, 38, DISPATCH_METHOD, {}},
      {"CActiveBar3::RefreshTool", [&] { o.ActiveBar3.RefreshTool(obj); }, 341, DISPATCH_METHOD, {VT_DISPATCH}},
      {"CActiveBar3::GetBackColor", [&] { o.ActiveBar3.GetBackColor(); }, -501, DISPATCH_PROPERTYGET, {}},
      {"CActiveBar3::SetBackColor", [&] { o.ActiveBar3.SetBackColor(7u); }, -501, DISPATCH_PROPERTYPUT, {VT_UI4}},
      {"CActiveBar3::InvokeMethod419", [&] { o.ActiveBar3.InvokeMethod419(u"s", 7); }, 419, DISPATCH_METHOD, {VT_BSTR, VT_I4}},
      {"CActiveBar3::InvokeMethod404", [&] { o.ActiveBar3.InvokeMethod404(FALSE); }, 404, DISPATCH_METHOD, {VT_BOOL}},
      {"CActiveBar3::SetLongProperty405", [&] { o.ActiveBar3.SetLongProperty405(-1); }, 405, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActiveBar3::LoadLayout", [&] { o.ActiveBar3.LoadLayout(u"", var, 1); }, 108, DISPATCH_METHOD, {VT_BSTR, VT_I4, VT_I4}},
      {"CActiveBar3::SaveLayout", [&] { o.ActiveBar3.SaveLayout(u"", u"s", 1); }, 107, DISPATCH_METHOD, {VT_BSTR, VT_BSTR, VT_I4}},
      {"CActiveBar3::LoadChanges", [&] { o.ActiveBar3.LoadChanges(u"s", 1); }, 243, DISPATCH_METHOD, {VT_BSTR, VT_I4}},
      {"CActiveBar3::SaveChanges", [&] { o.ActiveBar3.SaveChanges(u"s", 1); }, 242, DISPATCH_METHOD, {VT_BSTR, VT_I4}},
      {"CActiveBar3::LoadMenuUsage", [&] { o.ActiveBar3.LoadMenuUsage(u"s", 1); }, 305, DISPATCH_METHOD, {VT_BSTR, VT_I4}},
      {"CActiveBar3::SaveMenuUsage", [&] { o.ActiveBar3.SaveMenuUsage(u"s", 1); }, 304, DISPATCH_METHOD, {VT_BSTR, VT_I4}},
      {"CActBarBand::GetBandType", [&] { o.ActBarBand.GetBandType(); }, 13, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::GetChildBands", [&] { o.ActBarBand.GetChildBands(); }, 281, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::SetText", [&] { o.ActBarTool.SetText(u"s"); }, 100, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CActBarTool::SetEnabled", [&] { o.ActBarTool.SetEnabled(TRUE); }, -514, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CActBarTool::SetVisible", [&] { o.ActBarTool.SetVisible(TRUE); }, 136, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CActBarTool::GetControlType", [&] { o.ActBarTool.GetControlType(); }, 31, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetLongProperty106", [&] { o.ActBarTool.GetLongProperty106(); }, 106, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::SetLongProperty106", [&] { o.ActBarTool.SetLongProperty106(1); }, 106, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetName", [&] { o.ActBarBand.GetName(); }, 141, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetName", [&] { o.ActBarBand.SetName(u"s"); }, 141, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CActBarBand::GetTools", [&] { o.ActBarBand.GetTools(); }, 36, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::GetLongProperty3", [&] { o.ActBarBand.GetLongProperty3(); }, 3, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetLongProperty3", [&] { o.ActBarBand.SetLongProperty3(7); }, 3, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetLongProperty4", [&] { o.ActBarBand.GetLongProperty4(); }, 4, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetLongProperty4", [&] { o.ActBarBand.SetLongProperty4(7); }, 4, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetLongProperty5", [&] { o.ActBarBand.GetLongProperty5(); }, 5, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetLongProperty5", [&] { o.ActBarBand.SetLongProperty5(7); }, 5, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetLongProperty6", [&] { o.ActBarBand.GetLongProperty6(); }, 6, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetLongProperty6", [&] { o.ActBarBand.SetLongProperty6(7); }, 6, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetLongProperty7", [&] { o.ActBarBand.GetLongProperty7(); }, 7, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetLongProperty7", [&] { o.ActBarBand.SetLongProperty7(7); }, 7, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetLongProperty15", [&] { o.ActBarBand.GetLongProperty15(); }, 15, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetLongProperty15", [&] { o.ActBarBand.SetLongProperty15(7); }, 15, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::SetLongProperty8", [&] { o.ActBarBand.SetLongProperty8(7); }, 8, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::SetLongProperty116", [&] { o.ActBarBand.SetLongProperty116(7); }, 116, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::SetLongProperty391", [&] { o.ActBarBand.SetLongProperty391(7); }, 391, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetBoolProperty16", [&] { o.ActBarBand.GetBoolProperty16(); }, 16, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetBoolProperty16", [&] { o.ActBarBand.SetBoolProperty16(TRUE); }, 16, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CActBarBand::SetBoolProperty312", [&] { o.ActBarBand.SetBoolProperty312(TRUE); }, 312, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CActBarBand::GetLongProperty173", [&] { o.ActBarBand.GetLongProperty173(); }, 173, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::GetULongProperty325", [&] { o.ActBarBand.GetULongProperty325(); }, 325, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::GetShortProperty345", [&] { o.ActBarBand.GetShortProperty345(); }, 345, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetShortProperty389", [&] { o.ActBarBand.SetShortProperty389(short(3)); }, 389, DISPATCH_PROPERTYPUT, {VT_I2}},
      {"CActBarBand::GetVariantProperty178", [&] { o.ActBarBand.GetVariantProperty178(); }, 178, DISPATCH_PROPERTYGET, {}},
      {"CActBarBand::SetVariantProperty178", [&] { o.ActBarBand.SetVariantProperty178(var); }, 178, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CActBarBand::GetPicture", [&] { o.ActBarBand.GetPicture(); }, -523, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetName", [&] { o.ActBarTool.GetName(); }, 20, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetToolTipText", [&] { o.ActBarTool.GetToolTipText(); }, 22, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::SetToolTipText", [&] { o.ActBarTool.SetToolTipText(u"s"); }, 22, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CActBarTool::GetChecked", [&] { o.ActBarTool.GetChecked(); }, 26, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetLongProperty27", [&] { o.ActBarTool.GetLongProperty27(); }, 27, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::SetDescription", [&] { o.ActBarTool.SetDescription(u"s"); }, 30, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CActBarTool::GetSubBand", [&] { o.ActBarTool.GetSubBand(); }, 35, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetCategory", [&] { o.ActBarTool.GetCategory(); }, 49, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetText", [&] { o.ActBarTool.GetText(); }, 100, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetVisible", [&] { o.ActBarTool.GetVisible(); }, 136, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::GetEnabled", [&] { o.ActBarTool.GetEnabled(); }, -514, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::SetCaption", [&] { o.ActBarTool.SetCaption(u"s"); }, -518, DISPATCH_PROPERTYPUT, {VT_BSTR}},
      {"CActBarTool::GetSelStart", [&] { o.ActBarTool.GetSelStart(); }, -547, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::SetSelStart", [&] { o.ActBarTool.SetSelStart(short(3)); }, -547, DISPATCH_PROPERTYPUT, {VT_I2}},
      {"CActBarTool::GetSelLength", [&] { o.ActBarTool.GetSelLength(); }, -548, DISPATCH_PROPERTYGET, {}},
      {"CActBarTool::SetSelLength", [&] { o.ActBarTool.SetSelLength(short(3)); }, -548, DISPATCH_PROPERTYPUT, {VT_I2}},
      {"CActBarTool::ClearPicture", [&] { o.ActBarTool.ClearPicture(7); }, 406, DISPATCH_METHOD, {VT_I4}},
      {"CAlarmListCtl::Filters", [&] { o.AlarmListCtl.Filters(); }, 1, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::Settings", [&] { o.AlarmListCtl.Settings(); }, 2, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::GoToLatestAlarm", [&] { o.AlarmListCtl.GoToLatestAlarm(); }, 3, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::AcknowledgeAll", [&] { o.AlarmListCtl.AcknowledgeAll(); }, 6, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::AcknowledgePage", [&] { o.AlarmListCtl.AcknowledgePage(); }, 7, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::Reset", [&] { o.AlarmListCtl.Reset(); }, 8, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::Help", [&] { o.AlarmListCtl.Help(); }, 9, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::SelectTemplate", [&] { o.AlarmListCtl.SelectTemplate(short(3)); }, 10, DISPATCH_METHOD, {VT_I2}},
      {"CAlarmListCtl::ShowColumnHeaders", [&] { o.AlarmListCtl.ShowColumnHeaders(TRUE); }, 11, DISPATCH_METHOD, {VT_BOOL}},
      {"CAlarmListCtl::ShowInfoFields", [&] { o.AlarmListCtl.ShowInfoFields(TRUE); }, 12, DISPATCH_METHOD, {VT_BOOL}},
      {"CAlarmListCtl::SetPresentationMode", [&] { o.AlarmListCtl.SetPresentationMode(TRUE); }, 16, DISPATCH_METHOD, {VT_BOOL}},
      {"CAlarmListCtl::SetListControlParent", [&] { o.AlarmListCtl.SetListControlParent(unk); }, 17, DISPATCH_METHOD, {VT_UNKNOWN}},
      {"CAlarmListCtl::LayoutSettings", [&] { o.AlarmListCtl.LayoutSettings(); }, 18, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::Print", [&] { o.AlarmListCtl.Print(); }, 19, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::OpenNamedPreconfiguration", [&] { o.AlarmListCtl.OpenNamedPreconfiguration(u"s"); }, 20, DISPATCH_METHOD, {VT_BSTR}},
      {"CAlarmListCtl::CopyToClipboard", [&] { o.AlarmListCtl.CopyToClipboard(); }, 21, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::Find", [&] { o.AlarmListCtl.Find(); }, 22, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::LogoutCleanup", [&] { o.AlarmListCtl.LogoutCleanup(); }, 24, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::ColorSettings", [&] { o.AlarmListCtl.ColorSettings(); }, 25, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::GetDisplayArguments", [&] { o.AlarmListCtl.GetDisplayArguments(&text, &text); }, 26, DISPATCH_METHOD, {VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}},
      {"CAlarmListCtl::OpenPreconfiguration", [&] { o.AlarmListCtl.OpenPreconfiguration(u"s", u"s"); }, 27, DISPATCH_METHOD, {VT_BSTR, VT_BSTR}},
      {"CAlarmListCtl::AcknowledgeSelected", [&] { o.AlarmListCtl.AcknowledgeSelected(); }, 28, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::SelectAll", [&] { o.AlarmListCtl.SelectAll(); }, 31, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::Activate", [&] { o.AlarmListCtl.Activate(); }, 32, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::BeforeTemplateOpen", [&] { o.AlarmListCtl.BeforeTemplateOpen(); }, 33, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::OpenPreconfigurationDialog", [&] { o.AlarmListCtl.OpenPreconfigurationDialog(); }, 34, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::SavePreconfiguration", [&] { o.AlarmListCtl.SavePreconfiguration(); }, 35, DISPATCH_METHOD, {}},
      {"CAlarmListCtl::ResetFilter", [&] { o.AlarmListCtl.ResetFilter(TRUE); }, 36, DISPATCH_METHOD, {VT_BOOL}},
      {"CAlarmListCtl::SetActive", [&] { o.AlarmListCtl.SetActive(TRUE); }, 38, DISPATCH_METHOD, {VT_BOOL}},
      {"CAlarmListCtl::Export", [&] { o.AlarmListCtl.Export(); }, 39, DISPATCH_METHOD, {}},
      {"CEventListCtl::Settings", [&] { o.EventListCtl.Settings(); }, 1, DISPATCH_METHOD, {}},
      {"CEventListCtl::LayoutSettings", [&] { o.EventListCtl.LayoutSettings(); }, 2, DISPATCH_METHOD, {}},
      {"CEventListCtl::Filters", [&] { o.EventListCtl.Filters(); }, 3, DISPATCH_METHOD, {}},
      {"CEventListCtl::ColorSettings", [&] { o.EventListCtl.ColorSettings(); }, 4, DISPATCH_METHOD, {}},
      {"CEventListCtl::Print", [&] { o.EventListCtl.Print(); }, 6, DISPATCH_METHOD, {}},
      {"CEventListCtl::GoToLastEvent", [&] { o.EventListCtl.GoToLastEvent(); }, 7, DISPATCH_METHOD, {}},
      {"CEventListCtl::Help", [&] { o.EventListCtl.Help(); }, 8, DISPATCH_METHOD, {}},
      {"CEventListCtl::ShowColumnHeaders", [&] { o.EventListCtl.ShowColumnHeaders(7); }, 9, DISPATCH_METHOD, {VT_I4}},
      {"CEventListCtl::GoToPreviousEventSet", [&] { o.EventListCtl.GoToPreviousEventSet(); }, 10, DISPATCH_METHOD, {}},
      {"CEventListCtl::GoToNextEventSet", [&] { o.EventListCtl.GoToNextEventSet(); }, 11, DISPATCH_METHOD, {}},
      {"CEventListCtl::GoToSelectedDay", [&] { o.EventListCtl.GoToSelectedDay(); }, 12, DISPATCH_METHOD, {}},
      {"CEventListCtl::SetListControlParent", [&] { o.EventListCtl.SetListControlParent(unk); }, 13, DISPATCH_METHOD, {VT_UNKNOWN}},
      {"CEventListCtl::SetPresentationMode", [&] { o.EventListCtl.SetPresentationMode(TRUE); }, 15, DISPATCH_METHOD, {VT_BOOL}},
      {"CEventListCtl::SetShowInfoFields", [&] { o.EventListCtl.SetShowInfoFields(TRUE); }, 18, DISPATCH_PROPERTYPUT, {VT_BOOL}},
      {"CEventListCtl::OpenNamedPreconfiguration", [&] { o.EventListCtl.OpenNamedPreconfiguration(u"s"); }, 19, DISPATCH_METHOD, {VT_BSTR}},
      {"CEventListCtl::CopyToClipboard", [&] { o.EventListCtl.CopyToClipboard(); }, 20, DISPATCH_METHOD, {}},
      {"CEventListCtl::Find", [&] { o.EventListCtl.Find(); }, 21, DISPATCH_METHOD, {}},
      {"CEventListCtl::LogoutCleanup", [&] { o.EventListCtl.LogoutCleanup(); }, 25, DISPATCH_METHOD, {}},
      {"CEventListCtl::Comment", [&] { o.EventListCtl.Comment(); }, 26, DISPATCH_METHOD, {}},
      {"CEventListCtl::GetDisplayArguments", [&] { o.EventListCtl.GetDisplayArguments(&text, &text); }, 27, DISPATCH_METHOD, {VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}},
      {"CEventListCtl::OpenPreconfiguration", [&] { o.EventListCtl.OpenPreconfiguration(u"s", u"s"); }, 28, DISPATCH_METHOD, {VT_BSTR, VT_BSTR}},
      {"CEventListCtl::SelectAll", [&] { o.EventListCtl.SelectAll(); }, 29, DISPATCH_METHOD, {}},
      {"CEventListCtl::Activate", [&] { o.EventListCtl.Activate(); }, 30, DISPATCH_METHOD, {}},
      {"CEventListCtl::OpenedFromReportsMenu", [&] { o.EventListCtl.OpenedFromReportsMenu(); }, 31, DISPATCH_METHOD, {}},
      {"CEventListCtl::OpenPreconfigurationDialog", [&] { o.EventListCtl.OpenPreconfigurationDialog(); }, 32, DISPATCH_METHOD, {}},
      {"CEventListCtl::SavePreconfiguration", [&] { o.EventListCtl.SavePreconfiguration(); }, 33, DISPATCH_METHOD, {}},
      {"CEventListCtl::ResetFilter", [&] { o.EventListCtl.ResetFilter(TRUE); }, 34, DISPATCH_METHOD, {VT_BOOL}},
      {"CEventListCtl::SetActive", [&] { o.EventListCtl.SetActive(TRUE); }, 36, DISPATCH_METHOD, {VT_BOOL}},
      {"CEventListCtl::Export", [&] { o.EventListCtl.Export(); }, 37, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::Settings", [&] { o.BlockingListCtl.Settings(); }, 1, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::Print", [&] { o.BlockingListCtl.Print(); }, 3, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::Refresh", [&] { o.BlockingListCtl.Refresh(); }, 4, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::GoToBeginning", [&] { o.BlockingListCtl.GoToBeginning(); }, 7, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::GoToEnd", [&] { o.BlockingListCtl.GoToEnd(); }, 8, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::Help", [&] { o.BlockingListCtl.Help(); }, 9, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::ShowColumnHeaders", [&] { o.BlockingListCtl.ShowColumnHeaders(7); }, 10, DISPATCH_METHOD, {VT_I4}},
      {"CBlockingListCtl::ShowInfoFields", [&] { o.BlockingListCtl.ShowInfoFields(7); }, 11, DISPATCH_METHOD, {VT_I4}},
      {"CBlockingListCtl::SetListControlParent", [&] { o.BlockingListCtl.SetListControlParent(unk); }, 13, DISPATCH_METHOD, {VT_UNKNOWN}},
      {"CBlockingListCtl::CopyToClipboard", [&] { o.BlockingListCtl.CopyToClipboard(); }, 14, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::Find", [&] { o.BlockingListCtl.Find(); }, 15, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::LogoutCleanup", [&] { o.BlockingListCtl.LogoutCleanup(); }, 16, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::ColorSettings", [&] { o.BlockingListCtl.ColorSettings(); }, 17, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::SelectAll", [&] { o.BlockingListCtl.SelectAll(); }, 18, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::Activate", [&] { o.BlockingListCtl.Activate(); }, 19, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::OpenedFromReportsMenu", [&] { o.BlockingListCtl.OpenedFromReportsMenu(); }, 20, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::LayoutSettings", [&] { o.BlockingListCtl.LayoutSettings(); }, 21, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::Filters", [&] { o.BlockingListCtl.Filters(); }, 22, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::SelectiveBlocking", [&] { o.BlockingListCtl.SelectiveBlocking(7); }, 23, DISPATCH_METHOD, {VT_I4}},
      {"CBlockingListCtl::OpenPreconfigurationDialog", [&] { o.BlockingListCtl.OpenPreconfigurationDialog(); }, 24, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::SavePreconfiguration", [&] { o.BlockingListCtl.SavePreconfiguration(); }, 25, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::GetDisplayArguments", [&] { o.BlockingListCtl.GetDisplayArguments(&text, &text); }, 26, DISPATCH_METHOD, {VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}},
      {"CBlockingListCtl::OpenPreconfiguration", [&] { o.BlockingListCtl.OpenPreconfiguration(u"s", u"s"); }, 27, DISPATCH_METHOD, {VT_BSTR, VT_BSTR}},
      {"CBlockingListCtl::Export", [&] { o.BlockingListCtl.Export(); }, 30, DISPATCH_METHOD, {}},
      {"CBlockingListCtl::SetActive", [&] { o.BlockingListCtl.SetActive(TRUE); }, 31, DISPATCH_METHOD, {VT_BOOL}},
      {"CUalListCtl::Settings", [&] { o.UalListCtl.Settings(); }, 1, DISPATCH_METHOD, {}},
      {"CUalListCtl::Print", [&] { o.UalListCtl.Print(); }, 2, DISPATCH_METHOD, {}},
      {"CUalListCtl::Refresh", [&] { o.UalListCtl.Refresh(); }, 3, DISPATCH_METHOD, {}},
      {"CUalListCtl::GoToBeginning", [&] { o.UalListCtl.GoToBeginning(); }, 4, DISPATCH_METHOD, {}},
      {"CUalListCtl::GoToEnd", [&] { o.UalListCtl.GoToEnd(); }, 5, DISPATCH_METHOD, {}},
      {"CUalListCtl::ShowColumnHeaders", [&] { o.UalListCtl.ShowColumnHeaders(7); }, 6, DISPATCH_METHOD, {VT_I4}},
      {"CUalListCtl::ShowInfoFields", [&] { o.UalListCtl.ShowInfoFields(7); }, 7, DISPATCH_METHOD, {VT_I4}},
      {"CUalListCtl::SetListControlParent", [&] { o.UalListCtl.SetListControlParent(unk); }, 8, DISPATCH_METHOD, {VT_UNKNOWN}},
      {"CUalListCtl::CopyToClipboard", [&] { o.UalListCtl.CopyToClipboard(); }, 9, DISPATCH_METHOD, {}},
      {"CUalListCtl::Find", [&] { o.UalListCtl.Find(); }, 10, DISPATCH_METHOD, {}},
      {"CUalListCtl::LogoutCleanup", [&] { o.UalListCtl.LogoutCleanup(); }, 11, DISPATCH_METHOD, {}},
      {"CUalListCtl::ColorSettings", [&] { o.UalListCtl.ColorSettings(); }, 12, DISPATCH_METHOD, {}},
      {"CUalListCtl::SelectAll", [&] { o.UalListCtl.SelectAll(); }, 13, DISPATCH_METHOD, {}},
      {"CUalListCtl::Activate", [&] { o.UalListCtl.Activate(); }, 14, DISPATCH_METHOD, {}},
      {"CUalListCtl::OpenedFromReportsMenu", [&] { o.UalListCtl.OpenedFromReportsMenu(); }, 15, DISPATCH_METHOD, {}},
      {"CUalListCtl::LayoutSettings", [&] { o.UalListCtl.LayoutSettings(); }, 16, DISPATCH_METHOD, {}},
      {"CUalListCtl::Filters", [&] { o.UalListCtl.Filters(); }, 17, DISPATCH_METHOD, {}},
      {"CUalListCtl::OpenPreconfigurationDialog", [&] { o.UalListCtl.OpenPreconfigurationDialog(); }, 18, DISPATCH_METHOD, {}},
      {"CUalListCtl::SavePreconfiguration", [&] { o.UalListCtl.SavePreconfiguration(); }, 19, DISPATCH_METHOD, {}},
      {"CUalListCtl::GetDisplayArguments", [&] { o.UalListCtl.GetDisplayArguments(&text, &text); }, 20, DISPATCH_METHOD, {VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}},
      {"CUalListCtl::OpenPreconfiguration", [&] { o.UalListCtl.OpenPreconfiguration(u"s", u"s"); }, 21, DISPATCH_METHOD, {VT_BSTR, VT_BSTR}},
      {"CUalListCtl::Export", [&] { o.UalListCtl.Export(); }, 24, DISPATCH_METHOD, {}},
      {"CUalListCtl::SetActive", [&] { o.UalListCtl.SetActive(TRUE); }, 25, DISPATCH_METHOD, {VT_BOOL}},
      {"CUalListCtl::GoToSelectedDay", [&] { o.UalListCtl.GoToSelectedDay(); }, 26, DISPATCH_METHOD, {}},
      {"CTrendControl::SetListControlParent", [&] { o.TrendControl.SetListControlParent(unk); }, 1, DISPATCH_METHOD, {VT_UNKNOWN}},
      {"CTrendControl::OpenPreconfiguration", [&] { o.TrendControl.OpenPreconfiguration(u"s"); }, 2, DISPATCH_METHOD, {VT_BSTR}},
      {"CTrendControl::SavePreconfiguration", [&] { o.TrendControl.SavePreconfiguration(u"s"); }, 3, DISPATCH_METHOD, {VT_BSTR}},
      {"CTrendControl::TrendBasket", [&] { o.TrendControl.TrendBasket(); }, 7, DISPATCH_METHOD, {}},
      {"CTrendControl::GraphSettings", [&] { o.TrendControl.GraphSettings(); }, 8, DISPATCH_METHOD, {}},
      {"CTrendControl::PeriodCommand", [&] { o.TrendControl.PeriodCommand(u"s"); }, 11, DISPATCH_METHOD, {VT_BSTR}},
      {"CTrendControl::ClearCurrentLog", [&] { o.TrendControl.ClearCurrentLog(); }, 12, DISPATCH_METHOD, {}},
      {"CTrendControl::Print", [&] { o.TrendControl.Print(); }, 13, DISPATCH_METHOD, {}},
      {"CTrendControl::GetViewMode", [&] { o.TrendControl.GetViewMode(); }, 14, DISPATCH_PROPERTYGET, {}},
      {"CTrendControl::SetViewMode", [&] { o.TrendControl.SetViewMode(short(3)); }, 14, DISPATCH_PROPERTYPUT, {VT_I2}},
      {"CTrendControl::GetLongProperty15", [&] { o.TrendControl.GetLongProperty15(); }, 15, DISPATCH_PROPERTYGET, {}},
      {"CTrendControl::SetLongProperty15", [&] { o.TrendControl.SetLongProperty15(7); }, 15, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CTrendControl::GetHairline", [&] { o.TrendControl.GetHairline(); }, 16, DISPATCH_PROPERTYGET, {}},
      {"CTrendControl::SetHairline", [&] { o.TrendControl.SetHairline(7); }, 16, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CTrendControl::GetFrozen", [&] { o.TrendControl.GetFrozen(); }, 18, DISPATCH_PROPERTYGET, {}},
      {"CTrendControl::SetFrozen", [&] { o.TrendControl.SetFrozen(7); }, 18, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CTrendControl::SetResetZoom", [&] { o.TrendControl.SetResetZoom(var); }, 19, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CTrendControl::Refresh", [&] { o.TrendControl.Refresh(); }, 20, DISPATCH_METHOD, {}},
      {"CTrendControl::GraphPeriodCommand", [&] { o.TrendControl.GraphPeriodCommand(7); }, 21, DISPATCH_METHOD, {VT_I4}},
      {"CTrendControl::SetGraphPeriod", [&] { o.TrendControl.SetGraphPeriod(); }, 22, DISPATCH_METHOD, {}},
      {"CTrendControl::ShowHideCurves", [&] { o.TrendControl.ShowHideCurves(); }, 23, DISPATCH_METHOD, {}},
      {"CTrendControl::GetFirstPeriodState", [&] { o.TrendControl.GetFirstPeriodState(&l); }, 24, DISPATCH_METHOD, {VT_I4 | VT_BYREF}},
      {"CTrendControl::GetLastPeriodState", [&] { o.TrendControl.GetLastPeriodState(&l); }, 25, DISPATCH_METHOD, {VT_I4 | VT_BYREF}},
      {"CTrendControl::CopyToClipboard", [&] { o.TrendControl.CopyToClipboard(); }, 26, DISPATCH_METHOD, {}},
      {"CTrendControl::ExportTrendList", [&] { o.TrendControl.ExportTrendList(u"s"); }, 27, DISPATCH_METHOD, {VT_BSTR}},
      {"CTrendControl::GetDisplayArguments", [&] { o.TrendControl.GetDisplayArguments(&text, &text); }, 30, DISPATCH_METHOD, {VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}},
      {"CTrendControl::SelectAll", [&] { o.TrendControl.SelectAll(); }, 31, DISPATCH_METHOD, {}},
      {"CTrendControl::GetPreconfigurations", [&] { o.TrendControl.GetPreconfigurations(&pv, 7); }, 32, DISPATCH_METHOD, {VT_VARIANT | VT_BYREF, VT_I4}},
      {"CTrendControl::SubscribeColorEvents", [&] { o.TrendControl.SubscribeColorEvents(); }, 37, DISPATCH_METHOD, {}},
      {"CTrendControl::RequestColorEvent", [&] { o.TrendControl.RequestColorEvent(); }, 38, DISPATCH_METHOD, {}},
      {"CTrendControl::GetZoomPanSelectState", [&] { o.TrendControl.GetZoomPanSelectState(&sh, &l); }, 39, DISPATCH_METHOD, {VT_I2 | VT_BYREF, VT_I4 | VT_BYREF}},
      {"CTrendControl::Activate", [&] { o.TrendControl.Activate(); }, 40, DISPATCH_METHOD, {}},
      {"CTrendControl::ShowLegend", [&] { o.TrendControl.ShowLegend(7); }, 41, DISPATCH_METHOD, {VT_I4}},
      {"CTrendControl::LegendSettings", [&] { o.TrendControl.LegendSettings(); }, 42, DISPATCH_METHOD, {}},
      {"CTrendControl::GeneralSettings", [&] { o.TrendControl.GeneralSettings(); }, 44, DISPATCH_METHOD, {}},
      {"CMeasControl::SetListControlParent", [&] { o.MeasControl.SetListControlParent(unk); }, 1, DISPATCH_METHOD, {VT_UNKNOWN}},
      {"CMeasControl::OpenPreconfiguration", [&] { o.MeasControl.OpenPreconfiguration(u"s", u"s"); }, 2, DISPATCH_METHOD, {VT_BSTR, VT_BSTR}},
      {"CMeasControl::SavePreconfiguration", [&] { o.MeasControl.SavePreconfiguration(u"s"); }, 3, DISPATCH_METHOD, {VT_BSTR}},
      {"CMeasControl::GraphSettings", [&] { o.MeasControl.GraphSettings(); }, 6, DISPATCH_METHOD, {}},
      {"CMeasControl::PeriodCommand", [&] { o.MeasControl.PeriodCommand(u"s"); }, 8, DISPATCH_METHOD, {VT_BSTR}},
      {"CMeasControl::Print", [&] { o.MeasControl.Print(); }, 9, DISPATCH_METHOD, {}},
      {"CMeasControl::GetViewMode", [&] { o.MeasControl.GetViewMode(); }, 10, DISPATCH_PROPERTYGET, {}},
      {"CMeasControl::SetViewMode", [&] { o.MeasControl.SetViewMode(short(3)); }, 10, DISPATCH_PROPERTYPUT, {VT_I2}},
      {"CMeasControl::GetHairline", [&] { o.MeasControl.GetHairline(); }, 11, DISPATCH_PROPERTYGET, {}},
      {"CMeasControl::SetHairline", [&] { o.MeasControl.SetHairline(7); }, 11, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CMeasControl::GetFrozen", [&] { o.MeasControl.GetFrozen(); }, 13, DISPATCH_PROPERTYGET, {}},
      {"CMeasControl::SetFrozen", [&] { o.MeasControl.SetFrozen(7); }, 13, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CMeasControl::SetResetZoom", [&] { o.MeasControl.SetResetZoom(var); }, 14, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CMeasControl::SetPeriod", [&] { o.MeasControl.SetPeriod(); }, 16, DISPATCH_METHOD, {}},
      {"CMeasControl::ShowHideCurves", [&] { o.MeasControl.ShowHideCurves(); }, 17, DISPATCH_METHOD, {}},
      {"CMeasControl::CopyToClipboard", [&] { o.MeasControl.CopyToClipboard(); }, 18, DISPATCH_METHOD, {}},
      {"CMeasControl::ExportReportList", [&] { o.MeasControl.ExportReportList(u"s"); }, 19, DISPATCH_METHOD, {VT_BSTR}},
      {"CMeasControl::Refresh", [&] { o.MeasControl.Refresh(); }, 22, DISPATCH_METHOD, {}},
      {"CMeasControl::GetReportPages", [&] { o.MeasControl.GetReportPages(&pv); }, 24, DISPATCH_METHOD, {VT_VARIANT | VT_BYREF}},
      {"CMeasControl::SelectPage", [&] { o.MeasControl.SelectPage(u"s"); }, 25, DISPATCH_METHOD, {VT_BSTR}},
      {"CMeasControl::GetDisplayArguments", [&] { o.MeasControl.GetDisplayArguments(&text, &text); }, 27, DISPATCH_METHOD, {VT_BSTR | VT_BYREF, VT_BSTR | VT_BYREF}},
      {"CMeasControl::GetPeriod", [&] { o.MeasControl.GetPeriod(&text); }, 28, DISPATCH_METHOD, {VT_BSTR | VT_BYREF}},
      {"CMeasControl::GetFirstPeriodState", [&] { o.MeasControl.GetFirstPeriodState(); }, 29, DISPATCH_METHOD, {}},
      {"CMeasControl::GetLastPeriodState", [&] { o.MeasControl.GetLastPeriodState(); }, 30, DISPATCH_METHOD, {}},
      {"CMeasControl::SetLoadDurationCurves", [&] { o.MeasControl.SetLoadDurationCurves(7); }, 31, DISPATCH_PROPERTYPUT, {VT_I4}},
      {"CMeasControl::GetComboText", [&] { o.MeasControl.GetComboText(&text); }, 32, DISPATCH_METHOD, {VT_BSTR | VT_BYREF}},
      {"CMeasControl::Comment", [&] { o.MeasControl.Comment(); }, 33, DISPATCH_METHOD, {}},
      {"CMeasControl::OpenQuickReport", [&] { o.MeasControl.OpenQuickReport(u"s"); }, 34, DISPATCH_METHOD, {VT_BSTR}},
      {"CMeasControl::GetStructuredPreconfigurations", [&] { o.MeasControl.GetStructuredPreconfigurations(&pv); }, 35, DISPATCH_METHOD, {VT_VARIANT | VT_BYREF}},
      {"CMeasControl::SelectAll", [&] { o.MeasControl.SelectAll(); }, 36, DISPATCH_METHOD, {}},
      {"CMeasControl::SubscribeColorEvents", [&] { o.MeasControl.SubscribeColorEvents(); }, 42, DISPATCH_METHOD, {}},
      {"CMeasControl::RequestColorEvent", [&] { o.MeasControl.RequestColorEvent(); }, 43, DISPATCH_METHOD, {}},
      {"CMeasControl::GetZoomPanSelectState", [&] { o.MeasControl.GetZoomPanSelectState(&sh, &l); }, 44, DISPATCH_METHOD, {VT_I2 | VT_BYREF, VT_I4 | VT_BYREF}},
      {"CMeasControl::Activate", [&] { o.MeasControl.Activate(); }, 45, DISPATCH_METHOD, {}},
      {"CMeasControl::ShowLegend", [&] { o.MeasControl.ShowLegend(7); }, 47, DISPATCH_METHOD, {VT_I4}},
      {"CMeasControl::LegendSettings", [&] { o.MeasControl.LegendSettings(); }, 48, DISPATCH_METHOD, {}},
      {"CMeasControl::GeneralSettings", [&] { o.MeasControl.GeneralSettings(); }, 51, DISPATCH_METHOD, {}},
      {"GetLongProperty1", [&] { o.DVObjects.GetLongProperty1(); }, 1, DISPATCH_PROPERTYGET, {}},
      {"GetBstrProperty1", [&] { o.DVAttribute.GetBstrProperty1(); }, 1, DISPATCH_PROPERTYGET, {}},
      {"GetLongProperty2", [&] { o.DVObject.GetLongProperty2(); }, 2, DISPATCH_PROPERTYGET, {}},
      {"GetLongProperty19", [&] { o.ActBarTool.GetLongProperty19(); }, 19, DISPATCH_PROPERTYGET, {}},
      {"GetDispatchProperty5", [&] { o.DVView.GetDispatchProperty5(); }, 5, DISPATCH_PROPERTYGET, {}},
      {"GetDispatchProperty1001", [&] { o.DVVariable.GetDispatchProperty1001(); }, 1001, DISPATCH_PROPERTYGET, {}},
      {"ItemOfCollection1001", [&] { o.DVVariable.ItemOfCollection1001(var); }, 0, DISPATCH_METHOD, {VT_I4}},
      {"InvokeVariantMethod3", [&] { o.DVVariable.InvokeVariantMethod3(); }, 3, DISPATCH_METHOD, {}},
      {"GetCaptionProperty", [&] { o.ActBarBand.GetCaptionProperty(); }, -518, DISPATCH_PROPERTYGET, {}},
  };
  // Rows run in table order on the same wrappers and the same recorder. The call list is not
  // cleared between them, so each check has to be made relative to the state just before the row.
  for (const Row& row : rows) {
    // Measured afresh for each row and not derived from the row's position, so calls recorded
    // earlier, for instance while the controls were being created, do not shift the result.
    const size_t before = rec.calls.size();
    // The result of the wrapper method has already been dropped inside the lambda. What remains to
    // inspect is the record that the call left in rec.
    row.call();
    // Requires exactly one new record. With 10 records before the call there must be 11 after it:
    // 10 means the wrapper sent nothing, 12 that it sent two requests. The check is fatal because
    // Last() would otherwise return the previous row's record, or have nothing to return at the
    // very start, and the comparisons below would mislead. A failure here ends the test, so the
    // rows after it are not run.
    ASSERT_EQ(rec.calls.size(), before + 1) << row.name;
    // This comparison and the two after it are non-fatal, so one run reports all three differences
    // of a row and then carries on with the next row. That helps when a whole group of dispids has
    // shifted.
    EXPECT_EQ(rec.Last().dispid, row.dispid) << row.name;
    // Catches a wrapper that reaches the right member in the wrong way. SetWindowActive of CDVView
    // must be a property put, for example, while SetActive of the list controls must be a method
    // call, although both take a single VT_BOOL and look alike in C++.
    EXPECT_EQ(rec.Last().flags, row.flags) << row.name;
    // Compares the vectors in length, order and content. A dropped trailing argument fails as
    // surely as a wrong type, and so does a BOOL sent as VT_I4. That last slip is easy to make,
    // since BOOL is an integer type in C++ and the compiler accepts either.
    EXPECT_EQ(rec.Last().types, row.types) << row.name;
  }
}

}  // namespace
