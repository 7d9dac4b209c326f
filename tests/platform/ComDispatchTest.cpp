/*
 * Exercises COM dispatch from both ends of a call. A COleDispatchDriver first calls a recording
 * target, which keeps the arguments it gets and plays back prepared results and failures. The same
 * driver then calls CDispatchObject subclasses, and an event sink connected to one of them
 * receives calls in the other direction. The last tests register class factories for such objects
 * and host the created controls as child widgets and windows. Ownership is checked throughout by
 * reference counts and by a flag that Counter's destructor sets.
 */
#include "controls/RecordingDispatch.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ControlHost.h"
#include "platform/com/DispatchByName.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleControlWnd.h"
#include "platform/com/OleDispatchDriver.h"
#include "platform/com/OleDispatchException.h"
#include "platform/ui/Rect.h"
#include "platform/ui/WinApi.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// ---- The driver's side of a call --------------------------------------------------------------------

TEST(ComDriver, ArgumentsTravelRightToLeftWithTheirTypes) {
  RecordingDispatch target;
  // FALSE keeps the driver from releasing the target, which lives on the stack and must not be
  // given up by it.
  COleDispatchDriver driver(&target, FALSE);
  IDispatch* object = &target;
  const CString text(u"file.v");
  // The VTS_ literals join into one description with an entry per argument, in the order of the
  // arguments after it. The two lists have to be kept in step when either changes.
  driver.InvokeHelper(56, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I2 VTS_R8 VTS_BOOL VTS_BSTR VTS_DISPATCH,
                      7, short(-3), 1.5, 1, text, object);
  // The recording lists the arguments in the order written here, so index 0 is the 7, although
  // DISPPARAMS by convention holds the last argument first.
  const RecordingDispatch::Call& c = target.Last();
  EXPECT_EQ(c.dispid, 56);
  EXPECT_EQ(c.flags, DISPATCH_METHOD);
  EXPECT_EQ(c.types, (std::vector<VARTYPE>{VT_I4, VT_I2, VT_R8, VT_BOOL, VT_BSTR, VT_DISPATCH}));
  EXPECT_EQ(c.values[0].lVal, 7);
  EXPECT_EQ(c.values[1].iVal, -3);
  EXPECT_EQ(c.values[2].dblVal, 1.5);
  EXPECT_EQ(c.values[3].boolVal, VARIANT_TRUE);  // 1 goes out as the dispatch true
  EXPECT_EQ(c.values[4].ToString(), text);
  EXPECT_EQ(c.values[5].pdispVal, object);
  EXPECT_EQ(c.namedCount, 0u);
}

TEST(ComDriver, PropertyPutNamesItsValue) {
  RecordingDispatch target;
  COleDispatchDriver driver(&target, FALSE);
  driver.SetProperty(33, VT_I4, 250);
  EXPECT_EQ(target.Last().flags, DISPATCH_PROPERTYPUT);
  // A property put has to name its value with DISPID_PROPERTYPUT; this is how a callee tells the
  // new value from ordinary arguments.
  EXPECT_EQ(target.Last().namedCount, 1u);
  EXPECT_EQ(target.Last().firstNamed, DISPID_PROPERTYPUT);
  EXPECT_EQ(target.Last().values[0].lVal, 250);
}

TEST(ComDriver, ResultsAreConvertedToTheAskedType) {
  RecordingDispatch target;
  COleDispatchDriver driver(&target, FALSE);
  target.results[8] = COleVariant(u"1000");
  LONG period = 0;
  driver.GetProperty(8, VT_I4, &period);
  EXPECT_EQ(period, 1000);
  target.results[2] = COleVariant(short(1), VT_BOOL);
  BOOL on = FALSE;
  driver.GetProperty(2, VT_BOOL, &on);
  // The result goes into a BOOL, so it has to be exactly 1 and not the -1 that VARIANT_TRUE stands
  // for.
  EXPECT_EQ(on, TRUE);
  target.results[9] = COleVariant(u"C:\\kn\\a.v");
  CString file;
  driver.GetProperty(9, VT_BSTR, &file);
  EXPECT_EQ(file, CString(u"C:\\kn\\a.v"));
  target.results[12] = COleVariant(u"not a number");
  LONG mode = 5;
  // The call itself succeeds here; turning its text into a number is what fails, and that too
  // reaches the caller as an exception.
  EXPECT_THROW(driver.GetProperty(12, VT_I4, &mode), COleException);
}

TEST(ComDriver, OutArgumentsAreFilledThroughTheirAddresses) {
  RecordingDispatch target;
  COleDispatchDriver driver(&target, FALSE);
  // The keys are argument positions counted from 0 in the call below: 1 is &text, 3 is &x and 4 is
  // &y.
  target.outs[3] = COleVariant(120);
  target.outs[4] = COleVariant(-55);
  target.outs[1] = COleVariant(u"args");
  LONG x = 0, y = 0;
  BSTR text = SysAllocString(u"old");  // the callee frees what it replaces
  driver.InvokeHelper(62, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PBSTR VTS_I4 VTS_PI4 VTS_PI4, 1, &text, 2,
                      &x, &y);
  EXPECT_EQ(target.Last().types[3], VT_I4 | VT_BYREF);
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, -55);
  EXPECT_EQ(CString(text), CString(u"args"));
  // After the call `text` points to the callee's new string, which belongs to the caller, so one
  // free is enough.
  SysFreeString(text);
}

TEST(ComDriver, MismatchedArgumentsAreRefusedBeforeTheCall) {
  RecordingDispatch target;
  COleDispatchDriver driver(&target, FALSE);
  // The first call gives text where a number is described, the second describes two arguments and
  // gives one. The empty call list afterwards proves that both were stopped before Invoke.
  EXPECT_THROW(driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, u"text"), COleException);
  EXPECT_THROW(driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, 1), COleException);
  EXPECT_TRUE(target.calls.empty());
}

TEST(ComDriver, FailedCallRaisesDispatchExceptionWithCodeAndDescription) {
  RecordingDispatch target;
  COleDispatchDriver driver(&target, FALSE);
  target.failWith = E_FAIL;
  try {
    driver.InvokeHelper(44, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    // FAIL() returns from the test instead of throwing, so the handler below can't swallow it.
    FAIL() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(e.m_scError, E_FAIL);
    EXPECT_TRUE(e.m_strDescription.IsEmpty());
  }
  // failWith is still E_FAIL from above; with a description added, the exception must carry both,
  // and a property put must raise it just as a method call does.
  target.failDescription = u"cannot load display (line 3)";
  try {
    driver.SetProperty(9, VT_BSTR, u"bad.v");
    FAIL() << "no exception";
  } catch (const COleDispatchException& e) {
    EXPECT_EQ(e.m_scError, E_FAIL);
    EXPECT_EQ(e.m_strDescription, CString(u"cannot load display (line 3)"));
  }
}

TEST(ComDriver, EmptyDriverCallsNothingAndLeavesTheResult) {
  COleDispatchDriver empty;
  EXPECT_TRUE(empty.IsEmpty());
  CString name(u"unchanged");
  // Without an object the call is skipped quietly: no exception, and the caller's variable keeps
  // its value. Callers therefore have to initialise what they pass in.
  empty.GetProperty(141, VT_BSTR, &name);
  EXPECT_EQ(name, CString(u"unchanged"));
}

TEST(ComDriver, OwnsExactlyOneReference) {
  RecordingDispatch target;
  {
    target.AddRef();
    COleDispatchDriver a(&target);  // takes over the reference just added
    EXPECT_EQ(target.refs, 2u);
    // Copying adds a reference, while construction from a raw pointer takes one over. The count
    // starts at 1 for `target` itself, so AddRef makes 2, this copy 3 and the assignment to c 4.
    COleDispatchDriver b(a);
    EXPECT_EQ(target.refs, 3u);
    COleDispatchDriver c;
    c = b;
    EXPECT_EQ(target.refs, 4u);
    // Moving drops the reference c held and takes b's without adding one, so the count falls from
    // 4 to 3 and b ends up empty.
    c = std::move(b);
    EXPECT_EQ(target.refs, 3u);
    c.ReleaseDispatch();
    c.ReleaseDispatch();  // a second release is harmless
    EXPECT_EQ(target.refs, 2u);
    // Detaching hands the reference to the caller without releasing it, so the count stays at 2.
    // It has to be attached again or released by hand, or the final count would not return to 1.
    IDispatch* detached = a.DetachDispatch();
    EXPECT_EQ(target.refs, 2u);
    a.AttachDispatch(detached);
  }
  EXPECT_EQ(target.refs, 1u);
}

TEST(ComDriver, ObjectResultIsANewReferenceOrEmpty) {
  RecordingDispatch target;
  RecordingDispatch child;
  COleDispatchDriver driver(&target, FALSE);
  target.results[29] = COleVariant::FromDispatch(&child);
  // One reference is the child's own, the other is held by the variant in `results`. The property
  // read below adds a third, which the caller has to release.
  EXPECT_EQ(child.refs, 2u);
  IDispatch* got = nullptr;
  driver.GetProperty(29, VT_DISPATCH, &got);
  EXPECT_EQ(got, &child);
  EXPECT_EQ(child.refs, 3u);
  got->Release();
  // Clearing drops the variant's reference to the child. A read that then yields no object must
  // null the pointer, or `got` would keep the address of the reference already given back.
  target.results.clear();
  driver.GetProperty(29, VT_DISPATCH, &got);
  EXPECT_EQ(got, nullptr);
}

// ---- The callee's side: dispatch objects ------------------------------------------------------------

class Counter : public CDispatchObject {
 public:
  // The handlers capture `this`, so they belong to one object and are registered anew for each.
  // `destroyed` has to outlive the object, since the destructor writes through it.
  explicit Counter(bool* destroyed) : m_destroyed(destroyed) {
    AddStoredProperty(8, u"UpdatePeriod", COleVariant(1000));
    // Without a put handler the property is read-only, and a put is answered with
    // DISP_E_MEMBERNOTFOUND.
    AddProperty(7, u"Total", [this](CDispArgs&, COleVariant& r) { r = COleVariant(m_total); }, nullptr);
    AddMethod(1, u"Add", [this](CDispArgs& a, COleVariant& r) {
      m_total += a.Long(0);
      r = COleVariant(m_total);
    });
    // Arguments 1 and 2 are by reference and are written through the caller's addresses; 9 gives
    // 4, since the division is between integers.
    AddMethod(2, u"Split", [](CDispArgs& a, COleVariant&) {
      a.SetLong(1, a.Long(0) / 2);
      a.SetString(2, CString(u"half"));
    });
    AddMethod(3, u"Fail", [](CDispArgs&, COleVariant&) { throw COleDispatchException(E_ACCESSDENIED, u"denied"); });
    AddConnectionPoint(kEvents);
  }
  static constexpr IID kEvents = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};

 private:
  // The private destructor rules out stack objects and a direct delete by users of the class, so a
  // Counter ends through its last Release.
  ~Counter() override { *m_destroyed = true; }
  bool* m_destroyed;
  LONG m_total = 0;
};

TEST(ComDispatchObject, MembersAnswerByDispidAndKind) {
  bool destroyed = false;
  Counter* counter = new Counter(&destroyed);
  {
    COleDispatchDriver d(counter);  // takes the creation reference
    LONG total = 0;
    d.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &total, VTS_I4, 5);
    // The handler asks for a long, so the text "4" is converted on the callee's side and the total
    // becomes 5 + 4 = 9.
    d.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &total, VTS_BSTR, u"4");  // text converts
    EXPECT_EQ(total, 9);
    d.GetProperty(7, VT_I4, &total);
    EXPECT_EQ(total, 9);

    d.SetProperty(8, VT_BSTR, u"250");  // stored in the property's own type
    LONG period = 0;
    d.GetProperty(8, VT_I4, &period);
    EXPECT_EQ(period, 250);

    LONG half = 0;
    BSTR text = nullptr;
    d.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PI4 VTS_PBSTR, 9, &half, &text);
    EXPECT_EQ(half, 4);
    EXPECT_EQ(CString(text), CString(u"half"));
    SysFreeString(text);

    struct Refused {
      DISPID id;
      WORD flags;
      HRESULT hr;
    };
    // The first three rows fail before a handler runs. In the last one the handler itself throws,
    // and its code has to come through as m_scError.
    for (const Refused& r : {Refused{99, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
                             Refused{7, DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND},   // read-only
                             Refused{1, DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND},   // a method
                             Refused{3, DISPATCH_METHOD, E_ACCESSDENIED}}) {
      try {
        if (r.flags == DISPATCH_PROPERTYPUT) {
          d.SetProperty(r.id, VT_I4, 1);
        } else {
          d.InvokeHelper(r.id, r.flags, VT_EMPTY, nullptr, nullptr);
        }
        // ADD_FAILURE() doesn't leave the test, so the remaining rows still run.
        ADD_FAILURE() << "no exception for " << r.id;
      } catch (const COleDispatchException& e) {
        EXPECT_EQ(e.m_scError, r.hr) << r.id;
      }
    }
    EXPECT_THROW(d.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr), COleDispatchException);  // no arg
  }
  EXPECT_TRUE(destroyed);
}

TEST(ComDispatchObject, NamesMapToDispidsIgnoringCase) {
  bool destroyed = false;
  Counter* counter = new Counter(&destroyed);
  const LPCOLESTR names[] = {u"updateperiod", u"Nope"};
  DISPID ids[2] = {0, 0};
  // One unknown name fails the whole lookup, yet the ids of the known names are filled in and the
  // unknown one is marked DISPID_UNKNOWN.
  EXPECT_EQ(counter->GetIDsOfNames(names, 2, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 8);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  counter->Release();
  EXPECT_TRUE(destroyed);
}

// Members registered once for a class and shared by its objects: each handler works on the object called,
// a stored property keeps what was put per object, and a member the object adds itself comes first.
class SharedCounter : public CDispatchObject {
 public:
  explicit SharedCounter(bool ownTotal = false) {
    ShareMembers(Members());
    if (ownTotal) AddProperty(7, u"Total", [](CDispArgs&, COleVariant& r) { r = COleVariant(-1L); }, nullptr);
  }

 private:
  static const CDispatchClass<SharedCounter>& Members() {
    // The table is built once, when the first object is constructed, and serves all later ones.
    // Its handlers must therefore reach the object through `self`; one that captured an object
    // would act on that one for every caller.
    static const CDispatchClass<SharedCounter> table = [] {
      CDispatchClass<SharedCounter> t;
      t.AddStoredProperty(8, u"UpdatePeriod", COleVariant(1000L));
      t.AddProperty(7, u"Total", [](SharedCounter& self, CDispArgs&, COleVariant& r) { r = COleVariant(self.m_total); },
                    nullptr);
      t.AddMethod(1, u"Add", [](SharedCounter& self, CDispArgs& a, COleVariant& r) {
        self.m_total += a.Long(0);
        r = COleVariant(self.m_total);
      });
      return t;
    }();
    return table;
  }
  LONG m_total = 0;
};

TEST(ComDispatchObject, SharedMembersWorkOnTheObjectCalled) {
  COleDispatchDriver first(new SharedCounter());
  COleDispatchDriver second(new SharedCounter());
  LONG total = 0;
  first.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &total, VTS_I4, 5);
  second.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &total, VTS_I4, 2);
  first.GetProperty(7, VT_I4, &total);
  // 5 and 2 show that the totals are kept apart; a total in the shared table would read 7 for
  // both.
  EXPECT_EQ(total, 5);
  second.GetProperty(7, VT_I4, &total);
  EXPECT_EQ(total, 2);

  first.SetProperty(8, VT_BSTR, u"250");  // stored in the table's type, for this object only
  LONG period = 0;
  first.GetProperty(8, VT_I4, &period);
  EXPECT_EQ(period, 250);
  second.GetProperty(8, VT_I4, &period);
  EXPECT_EQ(period, 1000);
  EXPECT_THROW(first.SetProperty(7, VT_I4, 1), COleDispatchException);  // read-only
  EXPECT_THROW(first.GetProperty(99, VT_I4, &total), COleDispatchException);

  const LPCOLESTR names[] = {u"updateperiod", u"ADD", u"Nope"};
  DISPID ids[3] = {0, 0, 0};
  EXPECT_EQ(first.m_lpDispatch->GetIDsOfNames(names, 3, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 8);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], DISPID_UNKNOWN);

  COleDispatchDriver own(new SharedCounter(true));
  own.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &total, VTS_I4, 3);
  own.GetProperty(7, VT_I4, &total);
  // Add made m_total 3, but the object's own Total handler stands before the shared one and
  // answers -1.
  EXPECT_EQ(total, -1);
}

// The answering form of a call by name returns the very code the throwing form carries, and fills the result
// only when the call succeeded.
TEST(ComDispatchObject, CallByNameAnswersWithTheCodeTheThrowingCallCarries) {
  bool destroyed = false;
  Counter* counter = new Counter(&destroyed);
  struct Case {
    const char16_t* name;
    WORD flags;
    HRESULT hr;
  };
  for (const Case& c : {Case{u"add", DISPATCH_METHOD, S_OK}, Case{u"Nope", DISPATCH_METHOD, DISP_E_UNKNOWNNAME},
                        Case{u"Fail", DISPATCH_METHOD, E_ACCESSDENIED},
                        Case{u"Total", DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND}}) {
    // -1 can't come out of the calls below, so finding it afterwards proves that a failed call
    // left the result alone. The successful add starts from 0 and gives 3.
    LONG answered = -1;
    EXPECT_EQ(platform::com::TryInvokeByName(counter, c.name, c.flags, VT_I4, &answered, VTS_I4, 3), c.hr)
        << CString(c.name).qstr().toStdString();
    EXPECT_EQ(answered, c.hr == S_OK ? 3 : -1);
    HRESULT thrown = S_OK;
    LONG ignored = 0;
    try {
      platform::com::InvokeByName(counter, c.name, c.flags, VT_I4, &ignored, VTS_I4, 3);
    } catch (...) {
      // CurrentFailure takes no argument, so it has to be called inside the handler, while the
      // exception is still being handled.
      thrown = platform::com::CurrentFailure();
    }
    EXPECT_EQ(thrown, c.hr) << CString(c.name).qstr().toStdString();
  }
  // A null object counts as success with nothing done, in line with the driver that holds no
  // object.
  EXPECT_EQ(platform::com::TryInvokeByName(nullptr, u"Add", DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, 1), S_OK);
  counter->Release();
  EXPECT_TRUE(destroyed);
}

TEST(ComConnectionPoint, AdviseFireUnadvise) {
  bool destroyed = false;
  Counter* source = new Counter(&destroyed);
  CEventSink* sink = CEventSink::Create();
  std::vector<CString> seen;
  // The handlers capture locals by reference, so the sink must not be fired after this function
  // has returned.
  sink->On(5, [&](CDispArgs& a) { seen.push_back(a.String(0) + CString(u"/") + CString(QString::number(a.Long(1)))); });
  sink->On(6, [&](CDispArgs& a) { a.SetBool(0, true); });  // an event with an out-argument

  ASSERT_TRUE(sink->Advise(static_cast<IDispatch*>(source), Counter::kEvents));
  // The connection holds a second reference to the sink besides the creator's; Unadvise gives it
  // back.
  EXPECT_EQ(sink->RefCount(), 2u);
  // FireEvent returns the number of sinks it reached: 1 while connected, even when the sink has no
  // handler for the event, and 0 after Unadvise.
  EXPECT_EQ(source->FireEvent(5, {COleVariant(u"tbMain"), COleVariant(3)}), 1);
  EXPECT_EQ(source->FireEvent(77, {}), 1);  // an event without a handler is accepted
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT ref;
  VariantInit(&ref);
  // The variant holds just the address of `cancel`, so the handler's SetBool changes the caller's
  // variable itself.
  ref.vt = VT_BOOL | VT_BYREF;
  ref.pboolVal = &cancel;
  EXPECT_EQ(source->FireEvent(6, {COleVariant(ref)}), 1);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], CString(u"tbMain/3"));

  sink->Unadvise();
  EXPECT_EQ(sink->RefCount(), 1u);
  EXPECT_EQ(source->FireEvent(5, {COleVariant(u"x"), COleVariant(1)}), 0);
  EXPECT_EQ(seen.size(), 1u);

  const IID other = {0x99, 0, 0, {0}};
  EXPECT_FALSE(sink->Advise(static_cast<IDispatch*>(source), other));
  source->Release();
  EXPECT_TRUE(destroyed);
  sink->Release();
}

TEST(ComConnectionPoint, SinkMayUnadviseWhileCalled) {
  bool destroyed = false;
  Counter* source = new Counter(&destroyed);
  CEventSink* sink = CEventSink::Create();
  int calls = 0;
  sink->On(5, [&](CDispArgs&) {
    ++calls;
    // This ends the connection while the source is still firing through it, so the source has to
    // cope with its list of sinks changing under it. The sink lives on through the creator's
    // reference.
    sink->Unadvise();
  });
  ASSERT_TRUE(sink->Advise(static_cast<IDispatch*>(source), Counter::kEvents));
  source->FireEvent(5, {});
  source->FireEvent(5, {});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sink->RefCount(), 1u);
  sink->Release();
  source->Release();
  EXPECT_TRUE(destroyed);
}

// ---- Creation by class id and ProgID, hosting ----------------------------------------------------------

const CLSID kCounterClass = platform::com::GuidFromText(u"{0B7A4E2C-6C1D-4F7E-9A11-3C5D2E8F0A01}");
const CLSID kWidgetClass = platform::com::GuidFromText(u"{0B7A4E2C-6C1D-4F7E-9A11-3C5D2E8F0A02}");
// The factories build their objects out of the tests' reach, so the flag they share is global. A
// Counter of either class sets it, and a test has to reset it first to learn anything from it.
bool g_counterDestroyed = false;

class ComRegistry : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::com::RegisterClassFactory(kCounterClass, u"Test.Counter", [](QWidget*, platform::com::CreatedObject* out) {
      out->object = static_cast<IDispatch*>(new Counter(&g_counterDestroyed));
      return S_OK;
    });
    // This class has no ProgID and so is created by class id. It makes a widget just when it is
    // given a parent, so the same factory serves plain creation and hosting.
    platform::com::RegisterClassFactory(kWidgetClass, u"", [](QWidget* parent, platform::com::CreatedObject* out) {
      out->object = static_cast<IDispatch*>(new Counter(&g_counterDestroyed));
      if (parent != nullptr) out->widget = new QWidget(parent);
      return S_OK;
    });
  }
  // The registrations belong to the process, not to the fixture; left in place they would be
  // visible to later tests.
  void TearDown() override {
    platform::com::UnregisterClassFactory(kCounterClass);
    platform::com::UnregisterClassFactory(kWidgetClass);
  }
};

TEST_F(ComRegistry, CreatesByClassIdAndProgId) {
  g_counterDestroyed = false;
  COleDispatchDriver byId;
  ASSERT_TRUE(byId.CreateDispatch(kCounterClass));
  COleDispatchDriver byName;
  ASSERT_TRUE(byName.CreateDispatch(CString(u"test.counter")));
  COleDispatchDriver byText;
  ASSERT_TRUE(byText.CreateDispatch(CString(u"{0b7a4e2c-6c1d-4f7e-9a11-3c5d2e8f0a01}")));
  EXPECT_NE(byId.m_lpDispatch, byName.m_lpDispatch);
  byId.ReleaseDispatch();
  // byName and byText still hold their own objects, so the flag can come from byId's alone.
  EXPECT_TRUE(g_counterDestroyed);

  CLSID clsid = GUID_NULL;
  EXPECT_EQ(CLSIDFromProgID(u"Test.Counter", &clsid), S_OK);
  EXPECT_EQ(clsid, kCounterClass);
  EXPECT_EQ(StringFromCLSID(clsid), CString(u"{0B7A4E2C-6C1D-4F7E-9A11-3C5D2E8F0A01}"));
}

TEST_F(ComRegistry, UnknownClassFailsCleanly) {
  const CLSID unknown = platform::com::GuidFromText(u"{12803544-FB17-11D1-B6FE-006097DBAB66}");
  // The made-up address is never followed. It shows that a failed creation nulls the out pointer
  // instead of leaving what was there.
  IDispatch* object = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  HRESULT hr = S_OK;
  COleDispatchDriver driver;
  EXPECT_FALSE(driver.CreateDispatch(unknown, &hr));
  EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(driver.IsEmpty());
  EXPECT_FALSE(driver.CreateDispatch(CString(u"No.Such.Class"), &hr));
  // An unknown ProgID fails one step earlier than an unknown class id, since it yields no id to
  // look up, hence the different code.
  EXPECT_EQ(hr, CO_E_CLASSSTRING);

  bool destroyed = false;
  Counter* outer = new Counter(&destroyed);
  EXPECT_EQ(CoCreateInstance(kCounterClass, static_cast<IDispatch*>(outer), CLSCTX_ALL, IID_IDispatch,
                             reinterpret_cast<void**>(&object)),
            CLASS_E_NOAGGREGATION);
  outer->Release();
}

TEST_F(ComRegistry, HostsAControlAsAChildWindow) {
  g_counterDestroyed = false;
  QWidget parent;
  COleControlWnd wnd;
  ASSERT_TRUE(wnd.CreateControl(kWidgetClass, u"ProcessDisplay", COleControlWnd::kStyleVisible, QRect(5, 6, 300, 200),
                                &parent, 1001));
  QWidget* w = wnd.GetWidget();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), &parent);
  EXPECT_EQ(w->objectName(), QString("ProcessDisplay"));
  EXPECT_EQ(w->geometry(), QRect(5, 6, 300, 200));
  EXPECT_EQ(CControlHost::ControlIdOf(w), 1001u);
  EXPECT_EQ(wnd.GetDlgCtrlID(), 1001);
  EXPECT_FALSE(w->isHidden());
  LONG total = 0;
  wnd.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &total, VTS_I4, 3);
  EXPECT_EQ(total, 3);

  // Destroying the window takes the widget from its parent and releases the control. Later calls
  // through `wnd` do nothing, which the untouched 42 shows.
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.GetWidget(), nullptr);
  EXPECT_TRUE(g_counterDestroyed);
  EXPECT_TRUE(parent.findChildren<QWidget*>().isEmpty());
  total = 42;
  wnd.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &total, VTS_I4, 3);  // no control: nothing happens
  EXPECT_EQ(total, 42);

  EXPECT_FALSE(wnd.CreateControl(platform::com::GuidFromText(u"{00000000-0000-0000-0000-0000000000AA}"), u"X", 0,
                                 QRect(), &parent, 7));
}

// A hosted control that notes the window messages its widget produces.
class WatchedControl : public COleControlWnd {
 public:
  std::vector<QSize> sizes;
  std::vector<CPoint> clicks;

 protected:
  void OnSize(UINT, int cx, int cy) { sizes.push_back(QSize(cx, cy)); }
  void OnLButtonDown(UINT, CPoint point) { clicks.push_back(point); }
  DECLARE_MESSAGE_MAP()
};

// The handlers above are reached through these entries alone. A handler added to the class without
// its ON_WM_ line would compile and never be called.
BEGIN_MESSAGE_MAP(WatchedControl, COleControlWnd)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(ComRegistry, AHostedControlIsAChildWindowOfItsParentWindow) {
  g_counterDestroyed = false;
  CWnd frame;
  ASSERT_TRUE(frame.Create(nullptr, u"Frame", WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0));
  WatchedControl wnd;
  // CRect holds left, top, right and bottom, QRect a position and a size: 305 - 5 and 206 - 6 make
  // the 300 by 200 expected below.
  ASSERT_TRUE(wnd.CreateControl(kWidgetClass, u"AlarmDisplay", WS_CHILD | WS_VISIBLE, CRect(5, 6, 305, 206), &frame,
                                1002));
  EXPECT_TRUE(IsWindow(wnd.m_hWnd));
  EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
  EXPECT_EQ(wnd.GetParent(), &frame);
  EXPECT_EQ(frame.GetDlgItem(1002), &wnd);
  ASSERT_NE(wnd.GetWidget(), nullptr);
  EXPECT_EQ(wnd.GetWidget()->parentWidget(), frame.GetWidget());
  EXPECT_EQ(wnd.GetWidget()->geometry(), QRect(5, 6, 300, 200));
  EXPECT_TRUE(wnd.IsWindowVisible());

  // The widget's events arrive as the window's messages.
  wnd.MoveWindow(10, 20, 200, 100);
  EXPECT_EQ(wnd.GetWidget()->geometry(), QRect(10, 20, 200, 100));
  ASSERT_FALSE(wnd.sizes.empty());
  // Creating the window may already have reported a size, so just the last entry is compared.
  EXPECT_EQ(wnd.sizes.back(), QSize(200, 100));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 8), QPointF(7, 8), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(wnd.GetWidget(), &press);
  EXPECT_EQ(wnd.clicks, std::vector<CPoint>({CPoint(7, 8)}));
  wnd.ShowWindow(SW_HIDE);
  EXPECT_TRUE(wnd.GetWidget()->isHidden());

  // Destroying the parent window destroys the control's window and releases the control.
  const HWND handle = wnd.m_hWnd;
  // The handle is saved beforehand because destroying the frame clears wnd.m_hWnd. The C++ object
  // on the stack outlives its window and has to end up with neither handle nor control.
  EXPECT_TRUE(frame.DestroyWindow());
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(wnd.GetControlDispatch(), nullptr);
  EXPECT_TRUE(g_counterDestroyed);
}

TEST_F(ComRegistry, ControlWindowCreationFailsWithoutAParentWindowAndReplacesAnEarlierControl) {
  g_counterDestroyed = false;
  COleControlWnd wnd;
  // The cast picks the overload for a CWnd parent; a bare nullptr would fit the QWidget one just
  // as well.
  EXPECT_FALSE(wnd.CreateControl(kWidgetClass, u"X", WS_CHILD, CRect(0, 0, 10, 10), static_cast<CWnd*>(nullptr), 7));
  CWnd unborn;  // no window yet
  EXPECT_FALSE(wnd.CreateControl(kWidgetClass, u"X", WS_CHILD, CRect(0, 0, 10, 10), &unborn, 7));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(wnd.GetControlDispatch(), nullptr);

  QWidget parent;
  ASSERT_TRUE(wnd.CreateControl(kWidgetClass, u"First", 0, QRect(), &parent, 7));
  const HWND first = wnd.m_hWnd;
  // Creating again through the same wrapper first gives up the earlier control, so the parent has
  // one child widget at the end, not two.
  ASSERT_TRUE(wnd.CreateControl(kWidgetClass, u"Second", 0, QRect(), &parent, 8));
  EXPECT_TRUE(g_counterDestroyed);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(wnd.m_hWnd));
  EXPECT_EQ(parent.findChildren<QWidget*>().size(), 1);
}

TEST_F(ComRegistry, ControlWhoseWidgetWentWithItsParentWidgetIsStillReleased) {
  g_counterDestroyed = false;
  auto* parent = new QWidget;
  {
    COleControlWnd wnd;
    ASSERT_TRUE(wnd.CreateControl(kWidgetClass, u"X", WS_VISIBLE, QRect(0, 0, 50, 50), parent, 7));
    delete parent;  // takes the control's widget along
    EXPECT_EQ(wnd.GetWidget(), nullptr);
    // Qt deletes child widgets with their parent, but the control object belongs to `wnd` and is
    // released when that goes out of scope.
    EXPECT_FALSE(g_counterDestroyed);
  }
  EXPECT_TRUE(g_counterDestroyed);
}

}  // namespace
