// The bar control substitute: collections, layout files, the built-in default layout, rendering, events.

#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "platform/com/EventSink.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleFont.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarContent.h"
#include "substitutes/bar/BarControlFactory.h"
#include "protocol/BarIds.h"
#include "substitutes/bar/BarLayoutFile.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QStatusBar>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QPixmap>

#include <functional>
#include <zlib.h>
#include <vector>

namespace {

// One dispatch call; throws COleDispatchException on failure like a wrapper would.
COleVariant Call(IDispatch* target, DISPID id, WORD flags, std::vector<COleVariant> args = {}) {
  // DISPPARAMS holds the arguments last first, so Add(id, name) travels as [name, id]. The
  // VARIANTs are plain copies that share the texts and pointers of `args`; `args` keeps the
  // ownership and has to outlive the Invoke, and `reversed` clears nothing.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  // Automation wants the value of a property put as one named argument with this id. Without it
  // the target could take the value for an index of the property; method calls and gets pass no
  // named argument.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  COleVariant result;
  EXCEPINFO info{};
  const HRESULT hr = target->Invoke(id, flags, &params, &result, &info);
  if (FAILED(hr)) COleDispatchException::ThrowFromInvoke(hr, &info);
  return result;
}

COleVariant Method(IDispatch* t, DISPID id, std::vector<COleVariant> args = {}) {
  return Call(t, id, DISPATCH_METHOD, std::move(args));
}
COleVariant Get(IDispatch* t, DISPID id) { return Call(t, id, DISPATCH_PROPERTYGET); }
void Put(IDispatch* t, DISPID id, const COleVariant& v) { Call(t, id, DISPATCH_PROPERTYPUT, {v}); }

// Owns one reference of a bar object.
template <typename T>
struct Ref {
  // Takes over the reference that Create hands out instead of adding one, so the destructor's
  // single Release balances it. A copy would release the same reference a second time, which is
  // why copying is deleted.
  explicit Ref(T* p) : ptr(p) {}
  ~Ref() {
    if (ptr != nullptr) ptr->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* operator->() const { return ptr; }
  T* ptr;
};

CString Scratch(const char* name) { return CString(QDir(testenv::NewScratchFolder("bar")).filePath(name)); }

// A small layout: a menu bar with two popups (one with a child band), a toolbar with every control type,
// a status bar, and the bar's own tool collection.
void BuildFixture(CActiveBarControl* bar) {
  // The order of the bands is part of the fixture: Menu Bar is 0, miMain 1, miHelp 2, tbMain 3 and
  // sbStatusBar 4, and several tests go by these positions. Adding or moving a band here changes
  // their expected numbers.
  IDispatch* bands = bar->Bands();
  auto addBand = [&](const char16_t* name, LONG type, const char16_t* caption) {
    COleVariant band = Method(bands, barctl::kAdd, {COleVariant(name)});
    Put(band.pdispVal, barctl::kBandType, COleVariant(type));
    Put(band.pdispVal, DISPID_CAPTION, COleVariant(caption));
    Put(band.pdispVal, barctl::kBandFlags, COleVariant(127L));
    return band;
  };
  auto addTool = [&](const COleVariant& band, LONG id, const char16_t* name, const char16_t* caption,
                     LONG type = 0, const char16_t* sub = u"") {
    COleVariant tools = Get(band.pdispVal, barctl::kBandTools);
    COleVariant tool = Method(tools.pdispVal, barctl::kAdd, {COleVariant(id), COleVariant(name)});
    Put(tool.pdispVal, DISPID_CAPTION, COleVariant(caption));
    Put(tool.pdispVal, barctl::kToolControlType, COleVariant(type));
    Put(tool.pdispVal, barctl::kToolSubBand, COleVariant(sub));
    Put(tool.pdispVal, barctl::kToolTip, COleVariant(caption));
    Put(tool.pdispVal, barctl::kToolText, COleVariant(u"ICO:PROD_ICON;\tTMS:1;"));
    // The bar's own collection gets a separate tool with the same id and name but without the
    // caption, type and texts set above. Changes to one therefore do not show in the other unless
    // the bar carries them over, which the enabled-state and refresh tests rely on.
    Method(bar->Tools(), barctl::kAdd, {COleVariant(id), COleVariant(name)});
    return tool;
  };
  COleVariant menu = addBand(u"Menu Bar", barctl::kBandMenuBar, u"Menu Bar");
  COleVariant main = addBand(u"miMain", barctl::kBandPopupType, u"&Main");
  COleVariant help = addBand(u"miHelp", barctl::kBandPopupType, u"&Help");
  COleVariant toolbar = addBand(u"tbMain", barctl::kBandToolbar, u"Main");
  COleVariant status = addBand(u"sbStatusBar", barctl::kBandStatusBar, u"Status Bar");
  // The last argument names the band that opens below the item, so it has to match the name of a
  // popup band made above.
  addTool(menu, 35555, u"miMain", u"&Main", 0, u"miMain");
  addTool(menu, 35563, u"miHelp", u"&Help", 0, u"miHelp");
  addTool(main, 32770, u"miFileOpen", u"Open...");
  // Both separators are called miSeparator but differ in id, 47023 here and 47002 on the toolbar.
  // The test of id ranges needs the higher id in the earlier band.
  addTool(main, 47023, u"miSeparator", u"", barctl::kToolSeparator);
  addTool(main, 32816, u"miMExit", u"Exit");
  addTool(help, 32804, u"miHAboutKelvane", u"About");
  addTool(toolbar, 62222, u"tbFileOpen", u"Open");
  addTool(toolbar, 62224, u"tbMPrint", u"Print");
  addTool(toolbar, 47002, u"miSeparator", u"", barctl::kToolSeparator);
  addTool(toolbar, 62085, u"cmbProcessDisplays", u"Displays", barctl::kToolCombo);
  addTool(toolbar, 33071, u"tbZoomScale", u"Zoom", barctl::kToolEdit);
  addTool(status, 61003, u"sbStatusBarVersionInfo", u"Version 1.0", barctl::kToolLabel);
  addTool(status, 61002, u"sbStatusBarSessionInfo", u"operator @ demo", barctl::kToolLabel);
  COleVariant children = Get(main.pdispVal, barctl::kBandChildBands);
  // Tool 7 sits in a child band only and is not in the bar's own collection, so it is found just
  // by code that walks down into child bands.
  COleVariant child = Method(children.pdispVal, barctl::kAdd, {COleVariant(u"miMainChild")});
  COleVariant childTools = Get(child.pdispVal, barctl::kBandTools);
  Method(childTools.pdispVal, barctl::kAdd, {COleVariant(7L), COleVariant(u"miChildTool")});
  Put(help.pdispVal, 178, COleVariant(u"TSP:1;"));
  // 4000000000 is above 2147483647, the largest LONG, so the round trips through files also cover
  // a number that does not fit one.
  Put(help.pdispVal, 325, COleVariant(4000000000.0));
}

// Every stored property of two bars, band by band and tool by tool.
void ExpectSameTools(CBarToolCollection* a, CBarToolCollection* b, const QString& where) {
  // An ASSERT leaves only this helper, not the calling test. It is needed all the same: with
  // unequal counts the loop would index past the end of the shorter collection.
  ASSERT_EQ(a->Count(), b->Count()) << where.toStdString();
  for (int i = 0; i < a->Count(); ++i) {
    const CBarTool* x = a->Items()[static_cast<size_t>(i)];
    const CBarTool* y = b->Items()[static_cast<size_t>(i)];
    // The tool's own property table drives the comparison, so a property added to it is compared
    // without a change here. The shortcut is compared apart below; combo lists are not compared,
    // so a test that cares about them checks them itself.
    for (const CBarTool::Property& p : CBarTool::Properties())
      EXPECT_TRUE(x->Get(p.id) == y->Get(p.id)) << where.toStdString() << " tool " << i << " property " << p.id;
    EXPECT_EQ(x->Shortcut(), y->Shortcut());
  }
}

void ExpectSameBands(CBarBandCollection* a, CBarBandCollection* b) {
  ASSERT_EQ(a->Count(), b->Count());
  for (int i = 0; i < a->Count(); ++i) {
    CBarBand* x = a->Items()[static_cast<size_t>(i)];
    CBarBand* y = b->Items()[static_cast<size_t>(i)];
    for (const CBarBand::Property& p : CBarBand::Properties())
      EXPECT_TRUE(x->Get(p.id) == y->Get(p.id)) << "band " << i << " property " << p.id;
    ExpectSameTools(x->Tools(), y->Tools(), x->Name().qstr());
    // Goes down the child bands the same way, pairing them by position. Two bars with the same
    // bands in another order therefore count as different.
    ExpectSameBands(x->ChildBands(), y->ChildBands());
  }
}

void ExpectSameBars(CActiveBarControl* a, CActiveBarControl* b) {
  ExpectSameBands(a->Bands(), b->Bands());
  ExpectSameTools(a->Tools(), b->Tools(), "bar tools");
}

}  // namespace

TEST(BarCollections, NumberedFromZeroFoundByNameAndByIdAndMissingItemsFail) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  IDispatch* bands = bar->Bands();
  // Count answers a 16-bit number. Only the five top bands are counted; miMainChild belongs to
  // miMain.
  EXPECT_EQ(Method(bands, barctl::kCount).vt, VT_I2);
  EXPECT_EQ(Method(bands, barctl::kCount).iVal, 5);
  COleVariant first = Method(bands, barctl::kItem, {COleVariant(0L)});
  EXPECT_EQ(Get(first.pdispVal, barctl::kBandName).ToString(), CString(u"Menu Bar"));
  COleVariant byName = Method(bands, barctl::kItem, {COleVariant(u"tbMain")});
  COleVariant again = Method(bands, barctl::kItem, {COleVariant(3L)});
  EXPECT_EQ(byName.pdispVal, again.pdispVal) << "one pointer per object";
  // No tool is named "62224"; in the bar's own collection a text of digits also finds a tool by
  // its id.
  COleVariant byId = Method(bar->Tools(), barctl::kItem, {COleVariant(u"62224")});
  EXPECT_EQ(Get(byId.pdispVal, barctl::kToolName).ToString(), CString(u"tbMPrint"));
  // With five bands the valid positions are 0 to 4, so 5 is the first one past the end and -1 the
  // first one before the start.
  for (const COleVariant& missing : {COleVariant(5L), COleVariant(-1L), COleVariant(u"nope")})
    EXPECT_THROW(Method(bands, barctl::kItem, {missing}), COleDispatchException);
  // Band tools do not answer tool ids.
  COleVariant tools = Get(byName.pdispVal, barctl::kBandTools);
  // The toolbar does hold a tool with the id 62224, so this fails because of how band tools are
  // searched, not because the tool is absent.
  EXPECT_THROW(Method(tools.pdispVal, barctl::kItem, {COleVariant(u"62224")}), COleDispatchException);

  // FindItem finds what Item finds and answers nothing where Item fails.
  EXPECT_EQ(Method(bands, barctl::kFindItem, {COleVariant(u"tbMain")}).pdispVal, byName.pdispVal);
  EXPECT_EQ(Method(bar->Tools(), barctl::kFindItem, {COleVariant(u"62224")}).pdispVal, byId.pdispVal);
  for (const COleVariant& missing : {COleVariant(5L), COleVariant(-1L), COleVariant(u"nope")})
    EXPECT_EQ(Method(bands, barctl::kFindItem, {missing}).vt, VT_EMPTY);
  EXPECT_EQ(Method(tools.pdispVal, barctl::kFindItem, {COleVariant(u"62224")}).vt, VT_EMPTY);
  EXPECT_EQ(Method(bar->Tools(), barctl::kFindItem, {COleVariant(u"4711")}).vt, VT_EMPTY);
}

// Lookups repeated between changes are answered from an index of the collection: every way a name, an id
// or the membership changes shows in the next lookup, and the first item of a name or id is the one found.
TEST(BarCollections, RepeatedLookupsFollowEveryChangeOfNamesIdsAndItems) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  CBarToolCollection* tools = bar->Tools();
  const auto byName = [&](const char16_t* name) {
    tools->FindByName(CString(name));  // the second lookup in a row makes the index
    return tools->FindByName(CString(name));
  };
  // As with names, the first call is the one that meets a fresh change and the second is answered
  // from the index. The assertions look at the second, where an index left stale by a change would
  // show.
  const auto byId = [&](LONG id) {
    tools->FindById(id);
    return tools->FindById(id);
  };
  CBarTool* print = byName(u"tbMPrint");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(byId(62224), print);

  Put(print, barctl::kToolName, COleVariant(u"tbPrintRenamed"));  // through the dispatch interface
  EXPECT_EQ(byName(u"tbMPrint"), nullptr);
  EXPECT_EQ(byName(u"tbPrintRenamed"), print);
  // Set goes around the dispatch interface, unlike the rename before it. Both ways of writing a
  // property have to make the index out of date.
  print->Set(barctl::kToolId, COleVariant(61000L));
  EXPECT_EQ(byId(62224), nullptr);
  EXPECT_EQ(byId(61000), print);

  CBarTool* earlier = CBarTool::Create(61000, CString(u"tbPrintRenamed"));
  // `earlier` now shares both its name and its id 61000 with `print` and stands before it. The
  // test keeps its own reference until after Remove, so the pointer stays valid once the
  // collection lets go of the tool.
  tools->Insert(0, earlier);
  EXPECT_EQ(byName(u"tbPrintRenamed"), earlier) << "the first of two of a name";
  EXPECT_EQ(byId(61000), earlier);
  tools->Remove(earlier);
  earlier->Release();
  EXPECT_EQ(byName(u"tbPrintRenamed"), print);
  CBarTool* copy = print->Clone();
  copy->Set(barctl::kToolName, COleVariant(u"other"));
  // The name changes here without a put of the name on `print` itself, so this bulk replacement
  // has to be noticed by the index too.
  print->ApplyFrom(*copy);  // a copy's values put back
  copy->Release();
  EXPECT_EQ(byName(u"other"), print);
  EXPECT_EQ(byName(u"tbPrintRenamed"), nullptr);
  Method(tools, barctl::kItem, {COleVariant(u"other")});
  EXPECT_EQ(Method(tools, barctl::kItem, {COleVariant(u"61000")}).pdispVal, print) << "an id in decimal";
  // `print` is not used after this, as the collection has given up its reference to it.
  tools->Clear();
  EXPECT_EQ(byName(u"other"), nullptr);

  CBarBandCollection* bands = bar->Bands();
  bands->FindByName(CString(u"tbMain"));
  CBarBand* main = bands->FindByName(CString(u"tbMain"));
  ASSERT_NE(main, nullptr);
  Put(main, barctl::kBandName, COleVariant(u"tbRenamed"));
  EXPECT_EQ(bands->FindByName(CString(u"tbMain")), nullptr);
  EXPECT_EQ(bands->FindByName(CString(u"tbRenamed")), main);

  // A state put on a tool of the bar's own collection reaches every instance of its id in the bands, also
  // in a band that holds the id twice, and again after an id changed.
  const auto add = [](CBarToolCollection* to, LONG id, const char16_t* name) {
    CBarTool* made = CBarTool::Create(id, CString(name));
    // Append may place another object than the one given, since a tool that already has a place is
    // copied. The tests go on with the pointer it returns; releasing `made` leaves the collection
    // as the holder.
    CBarTool* placed = to->Append(made);
    made->Release();
    return placed;
  };
  CBarTool* own = add(tools, 4800, u"own");
  CBarTool* first = add(bands->FindByName(CString(u"miMain"))->Tools(), 4800, u"first");
  CBarTool* twice = add(bands->FindByName(CString(u"miMain"))->Tools(), 4800, u"twice");
  CBarTool* other = add(bands->FindByName(CString(u"miHelp"))->Tools(), 4800, u"other");
  // The second and third value each turn the one before around, so a put that reached the
  // instances only once, or only one of the two tools that share the id in miMain, fails here.
  for (const bool enabled : {false, true, false}) {
    Put(own, barctl::kToolEnabled, COleVariant(enabled));
    for (const CBarTool* instance : {first, twice, other}) EXPECT_EQ(instance->Enabled(), enabled) << enabled;
  }
  // `twice` leaves the id while disabled by the last round. The next put enables the tools with id
  // 4800 only, so `twice` keeps its disabled state.
  Put(twice, barctl::kToolId, COleVariant(4801L));
  Put(own, barctl::kToolEnabled, COleVariant(true));
  EXPECT_TRUE(first->Enabled());
  EXPECT_FALSE(twice->Enabled()) << "no longer an instance of the tool";
  EXPECT_TRUE(other->Enabled());
}

// The enabled state a tool of the bar's own collection shares with its instances in the bands and their
// child bands, asked again and again (so from the bar's index of them): empty while an instance written
// alone shows another state, and following every way instances come, go or change their id.
TEST(BarCollections, TheSharedEnabledStateFollowsEveryInstanceAndEveryChangeOfTheBands) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  CBarBandCollection* bands = bar->Bands();
  CBarBand* main = bands->FindByName(CString(u"miMain"));
  CBarBand* toolbar = bands->FindByName(CString(u"tbMain"));
  const auto add = [](CBarToolCollection* to, LONG id, bool enabled) {
    CBarTool* made = CBarTool::Create(id, CString(u"tool"));
    // The state is written before the tool is placed, so joining a collection is the only change
    // the bar sees, and not a later put on a placed tool.
    made->Set(barctl::kToolEnabled, COleVariant(enabled));
    CBarTool* placed = to->Append(made);
    made->Release();
    return placed;
  };
  CBarTool* own = add(bar->Tools(), 4800, true);
  CBarTool* inMenu = add(main->Tools(), 4800, true);
  CBarTool* onToolbar = add(toolbar->Tools(), 4800, true);
  // The state asked for twice, as the program asks between changes.
  const auto shared = [&] {
    // The first answer is thrown away: it takes in the latest change, and the second comes from
    // the index. An empty answer means that the tool and its instances do not agree.
    Get(own, barctl::kToolEnabledEverywhere);
    const COleVariant state = Get(own, barctl::kToolEnabledEverywhere);
    return state.vt == VT_EMPTY ? QString("differs") : QString(state.ToBool() ? "enabled" : "disabled");
  };
  EXPECT_EQ(shared(), "enabled");
  // A put on an instance changes that instance alone; only a put on the bar's own tool spreads.
  // Hence onToolbar is off while `own` and inMenu stay on.
  Put(onToolbar, barctl::kToolEnabled, COleVariant(false));
  EXPECT_EQ(shared(), "differs") << "an instance written alone";
  EXPECT_EQ(Get(onToolbar, barctl::kToolEnabledEverywhere).ToBool(), false) << "an instance answers for itself";
  // `own` is enabled already, so nothing about it changes. The put must still be passed on, or the
  // toolbar's instance would stay disabled.
  Put(own, barctl::kToolEnabled, COleVariant(true));
  EXPECT_TRUE(onToolbar->Enabled()) << "a put of the state the bar's tool shows reaches the instances";
  EXPECT_EQ(shared(), "enabled");

  CBarTool* another = add(main->Tools(), 4801, false);
  EXPECT_EQ(shared(), "enabled") << "another id";
  // `another` was disabled all along under 4801 and did not count. Taking the id 4800 makes it an
  // instance, and its state now disagrees with the others.
  Put(another, barctl::kToolId, COleVariant(4800L));
  EXPECT_EQ(shared(), "differs") << "an instance by a new id";
  Put(inMenu, barctl::kToolId, COleVariant(4801L));
  // With `another` and inMenu both on 4801, only the enabled onToolbar is left beside `own`, so
  // the answer is "enabled" again.
  Put(another, barctl::kToolId, COleVariant(4801L));
  EXPECT_EQ(shared(), "enabled") << "instances that left the id";
  // inMenu comes back under 4800 by a plain Set and is then disabled. Were the return missed, the
  // disabled tool would not count and the answer would stay "enabled".
  inMenu->Set(barctl::kToolId, COleVariant(4800L));
  Put(inMenu, barctl::kToolEnabled, COleVariant(false));
  EXPECT_EQ(shared(), "differs") << "an id set back without the dispatch interface";
  // The band drops its reference here, so inMenu is not touched any more below.
  main->Tools()->Remove(inMenu);
  EXPECT_EQ(shared(), "enabled") << "an instance taken out";

  // The variant returned by the inner Get holds the child band collection until the whole
  // statement ends, which keeps its raw pdispVal valid during the Add.
  COleVariant child = Method(Get(toolbar, barctl::kBandChildBands).pdispVal, barctl::kAdd, {COleVariant(u"tbChild")});
  COleVariant inChild = Method(Get(child.pdispVal, barctl::kBandTools).pdispVal, barctl::kAdd,
                               {COleVariant(4800L), COleVariant(u"tool")});
  Put(inChild.pdispVal, barctl::kToolEnabled, COleVariant(false));
  EXPECT_EQ(shared(), "differs") << "an instance in a child band";
  // Reaches down into the child band as well: the toolbar's tool and the one in tbChild are now
  // both disabled like `own`, so the answer changes from "differs" to "disabled".
  Put(own, barctl::kToolEnabled, COleVariant(false));
  EXPECT_FALSE(onToolbar->Enabled());
  EXPECT_EQ(shared(), "disabled");
  Put(onToolbar, barctl::kToolEnabled, COleVariant(true));
  EXPECT_EQ(shared(), "differs");
  // Takes away the enabled onToolbar together with the disabled tool of tbChild. No instance with
  // id 4800 is left in the bands, and the answer is the state of `own` alone.
  bands->Remove(toolbar);
  EXPECT_EQ(shared(), "disabled") << "a band taken out with its child band";
}

// The bar's own tools name the first band, in band order with each band's child bands after it, that holds a
// tool of an id range (1111): asked right after a change (a walk) and again (the bar's index, ordered by id,
// where band order must still win), and following the bands' changes. A band's tools know no other bands.
TEST(BarCollections, TheFirstBandHoldingAnIdRangeGoesByBandOrder) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  const auto holding = [&](LONG first, LONG last) {
    // Makes the index out of date, so the first call below has to walk the bands and the second is
    // answered from the index. Without this line every range after the first could come from the
    // index both times, and the comparison would prove nothing.
    barctl::MarkItemsChanged();
    const std::vector<COleVariant> range = {COleVariant(first), COleVariant(last)};
    const COleVariant walked = Method(bar->Tools(), barctl::kBandHoldingToolIds, range);
    const COleVariant indexed = Method(bar->Tools(), barctl::kBandHoldingToolIds, range);
    EXPECT_TRUE(walked == indexed) << first << "-" << last << ": the walk and the index differ";
    return indexed.vt == VT_DISPATCH ? Get(indexed.pdispVal, barctl::kBandName).ToString() : CString(u"none");
  };
  // The first two ranges are picked so that the lowest id and the first band disagree. In 47000 to
  // 47099 the lowest id, 47002, is on tbMain at position 3, but miMain at position 1 holds 47023
  // and wins. An index that answered with its first entry in id order would get both wrong.
  const struct {
    LONG first, last;
    const char16_t* band;
  } cases[] = {
      {47000, 47099, u"miMain"},       // 47023 there comes before the toolbar's 47002
      {32804, 32816, u"miMain"},       // its 32816 before the 32804 of miHelp
      {32804, 32804, u"miHelp"},
      {7, 7, u"miMainChild"},          // a child band, after its parent's own tools
      {61002, 61003, u"sbStatusBar"},
      {1, 6, u"none"},
  };
  for (const auto& c : cases) EXPECT_EQ(holding(c.first, c.last), CString(c.band)) << c.first << "-" << c.last;

  CBarBand* main = bar->Bands()->FindByName(CString(u"miMain"));
  // With its separator gone miMain holds only 32770 and 32816, so the range falls to the toolbar's
  // 47002.
  main->Tools()->RemoveAt(1);  // 47023
  EXPECT_EQ(holding(47000, 47099), CString(u"tbMain")) << "a tool taken out";
  CBarTool* seven = CBarTool::Create(7, CString(u"miSeven"));
  // Menu Bar is band 0 and now holds a 7 itself, so it comes before miMainChild, which answered
  // for this id above.
  bar->Bands()->FindByName(CString(u"Menu Bar"))->Tools()->Append(seven);
  seven->Release();
  EXPECT_EQ(holding(7, 7), CString(u"Menu Bar")) << "a tool placed in an earlier band";
  EXPECT_THROW(Method(main->Tools(), barctl::kBandHoldingToolIds, {COleVariant(7L), COleVariant(7L)}),
               COleDispatchException);
}

TEST(BarCollections, ToolsAreMadeInsertedCopiedAndRemoved) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  CBarBand* main = bar->Bands()->FindByName(CString(u"miMain"));
  IDispatch* tools = main->Tools();
  // The new tool belongs to no collection yet and lives by the reference in `fresh`. That
  // reference also keeps it usable after it has been removed again further down.
  COleVariant fresh = Method(tools, barctl::kNewTool);
  ASSERT_EQ(fresh.vt, VT_DISPATCH);
  Put(fresh.pdispVal, barctl::kToolId, COleVariant(54000L));
  Put(fresh.pdispVal, barctl::kToolName, COleVariant(u"miHistory"));
  EXPECT_EQ(main->Tools()->Count(), 3) << "an unplaced tool is in no band";
  // A tool without a place goes in as it is, so the band holds the very object of `fresh`. miMain
  // now reads miFileOpen, miHistory, miSeparator, miMExit.
  Method(tools, barctl::kInsertTool, {COleVariant(1L), fresh, COleVariant(false)});
  ASSERT_EQ(main->Tools()->Count(), 4);
  EXPECT_EQ(main->Tools()->Items()[1], fresh.pdispVal) << "inserted at position 1, the same object";
  COleVariant copy = Method(fresh.pdispVal, barctl::kToolCopy);
  EXPECT_NE(copy.pdispVal, fresh.pdispVal);
  EXPECT_EQ(Get(copy.pdispVal, barctl::kToolName).ToString(), CString(u"miHistory"));
  // Position -1 stands for the end. The copy has the name miHistory too, so miMain now holds two
  // tools of that name, at 1 and at 4.
  Method(tools, barctl::kInsertAt, {COleVariant(-1L), copy});
  EXPECT_EQ(main->Tools()->Items().back()->Name(), CString(u"miHistory"));
  // A tool placed elsewhere is copied into the band, so each band holds its own instance.
  CBarBand* help = bar->Bands()->FindByName(CString(u"miHelp"));
  Method(help->Tools(), barctl::kInsertAt, {COleVariant(-1L), fresh});
  EXPECT_NE(help->Tools()->Items().back(), fresh.pdispVal);
  EXPECT_EQ(help->Tools()->Items().back()->Id(), 54000);
  // Removal goes by object, not by name: the tool at position 1 goes and its copy at the end
  // stays, which is what the name then finds. The Remove after it goes by position and takes
  // miFileOpen, leaving miSeparator in front.
  Method(tools, barctl::kRemoveTool, {fresh});
  EXPECT_EQ(main->Tools()->FindByName(CString(u"miHistory")), main->Tools()->Items().back());
  Method(tools, barctl::kRemove, {COleVariant(0L)});
  EXPECT_EQ(main->Tools()->Items().front()->Name(), CString(u"miSeparator"));
  Method(tools, barctl::kRemoveAll);
  EXPECT_EQ(main->Tools()->Count(), 0);
  // `fresh` is still a live tool, but the collection no longer holds it, and removing a tool that
  // is not there is a failure rather than a silent success.
  EXPECT_THROW(Method(tools, barctl::kRemoveTool, {fresh}), COleDispatchException);
}

TEST(BarCollections, BandCopyInsertedAtTheEndCarriesItsTools) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  CBarBand* main = bar->Bands()->FindByName(CString(u"miMain"));
  COleVariant copy = Method(main, barctl::kBandCopy);
  // The copy starts with the name of its original. It is renamed before it is inserted so that a
  // search for miMain still has one answer.
  Put(copy.pdispVal, barctl::kBandName, COleVariant(u"miMainCopy"));
  Method(bar->Bands(), barctl::kInsertBand, {COleVariant(-1L), copy});
  ASSERT_EQ(bar->Bands()->Count(), 6);
  CBarBand* last = bar->Bands()->Items().back();
  EXPECT_EQ(last->Name(), CString(u"miMainCopy"));
  EXPECT_EQ(last->Tools()->Count(), 3);
  // The tools are copied along and not shared, so a change to a tool in the copy does not reach
  // miMain. The child band is copied too.
  EXPECT_NE(last->Tools()->Items()[0], main->Tools()->Items()[0]);
  EXPECT_EQ(last->ChildBands()->Count(), 1);
}

TEST(BarControl, AnswersTheMembersTheWrappersCall) {
  // Registered before the wrapper's Create, which needs a factory to make the control from.
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(640, 480);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  // The control runs in this process, so its dispatch pointer can be cast to the class behind it.
  // The test then drives the wrapper on one side and checks the control's own state on the other.
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  BuildFixture(bar);
  wrapper.SetClientAreaHWnd(1234);
  wrapper.SetBoolProperty411(TRUE);
  wrapper.RecalcLayout();
  EXPECT_EQ(bar->ClientAreaHandle(), 1234);
  CString version;
  wrapper.GetProperty(290, VT_BSTR, &version);
  EXPECT_EQ(version, CString(u"10.0.0.0"));
  COleDispatchDriver bands(wrapper.GetBands());
  LONG count = 0;
  bands.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &count, nullptr);
  ASSERT_EQ(count, 5);
  LPDISPATCH item = nullptr;
  // VTS_PVARIANT passes the index as a pointer to a variant, so Item has to look through the
  // reference to find the 4. The drivers and wrappers made from the returned pointers take over
  // the reference, so the test does not release them.
  COleVariant index(4L);
  bands.InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &item, VTS_PVARIANT, &index);
  CActBarBand band(item);
  EXPECT_EQ(band.GetName(), CString(u"sbStatusBar"));
  // 127 is the flags value the fixture gave each of its top bands.
  EXPECT_EQ(band.GetLongProperty1(), 127);
  band.SetLongProperty15(9);
  EXPECT_EQ(band.GetLongProperty15(), 9);
  band.SetVariantProperty178(COleVariant(u"TSP:1;"));
  EXPECT_EQ(band.GetVariantProperty178().ToString(), CString(u"TSP:1;"));
  COleDispatchDriver tools(band.GetTools());
  LPDISPATCH toolItem = nullptr;
  COleVariant toolIndex(0L);
  tools.InvokeHelper(0, DISPATCH_METHOD, VT_DISPATCH, &toolItem, VTS_PVARIANT, &toolIndex);
  CActBarTool tool(toolItem);
  EXPECT_EQ(tool.GetName(), CString(u"sbStatusBarVersionInfo"));
  EXPECT_EQ(tool.GetLongProperty19(), 61003);
  tool.SetCaption(u"Version 2.0");
  tool.SetSelStart(3);
  EXPECT_EQ(tool.GetCaptionProperty(), CString(u"Version 2.0"));
  EXPECT_EQ(tool.GetSelStart(), 3);
  EXPECT_TRUE(tool.GetVisible());
  EXPECT_TRUE(tool.GetEnabled());
  EXPECT_FALSE(tool.GetChecked());
  tool.ClearPicture(0);
  // No layout is requested after the caption changed: refreshing the tool alone has to bring
  // "Version 2.0" into the pane, which carries the tool's name as its object name.
  wrapper.RefreshTool(tool);
  ASSERT_NE(bar->Widget()->StatusBar(), nullptr);
  auto* pane = bar->Widget()->StatusBar()->findChild<QLabel*>("sbStatusBarVersionInfo");
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->text(), QString("Version 2.0"));
  // The bar's own texts are numbered 0 to 58.
  wrapper.InvokeHelper(128, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, 58L, u"Customize");
  // 58 was taken just before, so 59 is the first number past the range.
  EXPECT_THROW(wrapper.InvokeHelper(128, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR, 59L, u"x"),
               COleDispatchException);
}

TEST(BarLayoutFiles, LayoutChangesAndMenuUsageRoundTripBandByBandToolByTool) {
  Ref<CActiveBarControl> source(CActiveBarControl::Create());
  BuildFixture(source.ptr);
  // The shortcut and the combo list are set because the fixture leaves them out; otherwise the
  // file could lose them and the comparison would not notice. Position 3 on the toolbar is
  // cmbProcessDisplays.
  source->Bands()->FindByName(CString(u"miMain"))->Tools()->Items()[0]->SetShortcut(CString(u"Ctrl+O"));
  source->Bands()->FindByName(CString(u"tbMain"))->Tools()->Items()[3]->SetComboItems({CString(u"a"), CString(u"b")});
  Put(source.ptr, 385, COleVariant(4L));
  // Position 2 of the bar's own tools is miFileOpen with the id 32770, after the two menu items.
  // Two clicks have to come back from the usage file as the count 2 under that id.
  source->OnToolClicked(source->Tools()->Items()[2]);
  source->OnToolClicked(source->Tools()->Items()[2]);
  const CString layout = Scratch("SDIActiveBar.tb2");
  const CString changes = Scratch("SDIActiveBar.chg");
  const CString usage = Scratch("MenuUsage.mnu");
  Method(source.ptr, 107, {COleVariant(u""), COleVariant(layout), COleVariant(1L)});
  Method(source.ptr, 242, {COleVariant(changes), COleVariant(1L)});
  Method(source.ptr, 304, {COleVariant(usage), COleVariant(1L)});

  Ref<CActiveBarControl> loaded(CActiveBarControl::Create());
  Method(loaded.ptr, 108, {COleVariant(u""), COleVariant(layout), COleVariant(1L)});
  ExpectSameBars(source.ptr, loaded.ptr);
  EXPECT_EQ(Get(loaded.ptr, 385).ToLong(), 4);
  // Checked here because ExpectSameBars does not look at combo lists.
  EXPECT_EQ(loaded->Bands()->FindByName(CString(u"tbMain"))->Tools()->Items()[3]->ComboItems().size(), 2u);

  Ref<CActiveBarControl> changed(CActiveBarControl::Create());
  // The target is an empty bar, so everything compared next has come from the changes file and
  // nothing from a layout loaded before.
  Method(changed.ptr, 243, {COleVariant(changes), COleVariant(1L)});
  ExpectSameBars(source.ptr, changed.ptr);
  Method(changed.ptr, 305, {COleVariant(usage), COleVariant(1L)});
  EXPECT_EQ(changed->MenuUsage().at(32770), 2);
}

TEST(BarLayoutFiles, DamagedFilesAreRejectedWholeAndTheBarKeepsItsLayout) {
  Ref<CActiveBarControl> source(CActiveBarControl::Create());
  BuildFixture(source.ptr);
  const CString good = Scratch("good.tb2");
  source->SaveLayout(good);
  QFile file(good.qstr());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  file.close();
  // Looked up in the good file and captured by value. Overwriting the first letter gives
  // "XiFileOpen", still a well-formed text record, so the checksum has to give the damage away.
  const int middle = bytes.indexOf("miFileOpen");
  struct Case {
    const char* name;
    std::function<QByteArray(QByteArray)> damage;
  };
  // Each function gets its own copy of the good bytes, so the damages do not add up. "band\t0\n"
  // is seven bytes long, which is what the removal cuts out; "last line cut" takes away just the
  // final line end, and even that has to be refused.
  const std::vector<Case> cases = {
      {"truncated in the middle", [](QByteArray b) { return b.left(b.size() / 2); }},
      {"end record lost", [](QByteArray b) { return b.left(b.lastIndexOf("end\t")); }},
      {"last line cut", [](QByteArray b) { return b.left(b.size() - 1); }},
      {"one byte changed", [middle](QByteArray b) { b[middle] = 'X'; return b; }},
      {"a band record removed", [](QByteArray b) { const int at = b.indexOf("band\t0\n", 10); return b.remove(at, 7); }},
      {"a changes file", [](QByteArray b) { return b.replace("\tlayout\n", "\tchanges\n"); }},
      {"another format", [](QByteArray b) { return b.replace("CORVANE-BAR-LAYOUT\t1", "CORVANE-BAR-LAYOUT\t2"); }},
      {"empty", [](QByteArray) { return QByteArray(); }},
      {"data after the end", [](QByteArray b) { return b + "band\t0\n"; }},
  };
  Ref<CActiveBarControl> target(CActiveBarControl::Create());
  // The target starts with the good layout, so a load that failed after it had already replaced a
  // band or tool would show as a difference from the source.
  Method(target.ptr, 108, {COleVariant(u""), COleVariant(good), COleVariant(1L)});
  for (const Case& c : cases) {
    const CString damaged = Scratch("damaged.tb2");
    QFile out(damaged.qstr());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.damage(bytes));
    out.close();
    EXPECT_THROW(Method(target.ptr, 108, {COleVariant(u""), COleVariant(damaged), COleVariant(1L)}),
                 COleDispatchException)
        << c.name;
    // Compared after every single damage: the same target goes through all the cases, and a change
    // made by one would otherwise be blamed on a later one.
    ExpectSameBars(source.ptr, target.ptr);
  }
  EXPECT_THROW(target->LoadLayout(Scratch("missing.tb2")), COleDispatchException);
  EXPECT_THROW(target->LoadChanges(good), COleDispatchException) << "a layout is not a changes file";
}

TEST(BarLayoutFiles, AFailedReadGivesBackEveryObjectItMade) {
  // The texts break off at different depths of the reading: before any object exists, inside a
  // first band or tool, and in the last one only at the end record, when two bands and a tool have
  // been made.
  const char* const damaged[] = {
      "CORVANE-BAR-LAYOUT\t1\tlayout\ntool\tband\n",  // a band tool before any band
      "CORVANE-BAR-LAYOUT\t1\tlayout\ntool\tshelf\n",
      "CORVANE-BAR-LAYOUT\t1\tlayout\nband\t1\n",
      "CORVANE-BAR-LAYOUT\t1\tlayout\nband\t0\ntool\tband\ntp\t-1\ti4\t1\n",
      "CORVANE-BAR-LAYOUT\t1\tlayout\nband\t0\nband\t1\ntool\tbar\nend\t2\t1\t00000000\n",
  };
  for (const char* text : damaged) {
    // The count is taken before the file object exists and again after its scope has closed, so
    // objects it holds until its destructor are not taken for lost ones.
    const long before = CDispatchObject::LiveObjects();
    {
      CBarLayoutFile file;
      QString error;
      EXPECT_FALSE(file.Read(QByteArray(text), CBarLayoutFile::Kind::Layout, &error)) << text;
    }
    EXPECT_EQ(before, CDispatchObject::LiveObjects()) << text;
  }
}

// A layout file of `body` (records after the header) closed by its end record.
QByteArray SealedLayout(const QByteArray& body, int bands, int tools) {
  // The checksum covers the header and the body but not the end record that carries it. It is
  // written as eight hex digits with leading zeros, so 0x1a becomes "0000001a". The two counts
  // have to match the records in `body`, or the file is refused for that reason and not for the
  // one a test is after.
  const QByteArray text = "CORVANE-BAR-LAYOUT\t1\tlayout\n" + body;
  return text + "end\t" + QByteArray::number(bands) + '\t' + QByteArray::number(tools) + '\t' +
         QByteArray::number(CBarLayoutFile::Checksum(text), 16).rightJustified(8, '0') + '\n';
}

TEST(BarLayoutFiles, TheChecksumIsTheCommonCrc32) {
  // The CRC of these nine digits is the usual check value for this checksum, so it pins down the
  // polynomial, the bit order and the final inversion without another implementation.
  EXPECT_EQ(CBarLayoutFile::Checksum(QByteArrayView("123456789")), 0xcbf43926u);
  EXPECT_EQ(CBarLayoutFile::Checksum(QByteArrayView()), 0u);
  // Every length around the block sizes of the fast path, at every alignment, and a long text.
  QByteArray bytes(70000, Qt::Uninitialized);
  // A fixed seed gives the same bytes in every run, so a failing offset and length can be tried
  // again. The bytes are taken from bit 16 upwards because the low bits of such a generator repeat
  // after a short period.
  quint32 seed = 12345;
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  const auto zlibCrc = [](QByteArrayView data) {
    return static_cast<quint32>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<size_t>(data.size())));
  };
  // 16 offsets times 300 lengths make 4800 pieces, the furthest ending at byte 314. Each is
  // checked against zlib, so an error in handling the bytes before or after the full blocks shows
  // at the exact offset and length.
  for (qsizetype offset = 0; offset < 16; ++offset) {
    for (qsizetype length = 0; length < 300; ++length) {
      const QByteArrayView part = QByteArrayView(bytes).sliced(offset, length);
      ASSERT_EQ(CBarLayoutFile::Checksum(part), zlibCrc(part)) << offset << " " << length;
    }
  }
  EXPECT_EQ(CBarLayoutFile::Checksum(bytes), zlibCrc(bytes));
  // An odd start and a length just above 65536 combine an unaligned beginning, a long middle and a
  // remainder.
  EXPECT_EQ(CBarLayoutFile::Checksum(QByteArrayView(bytes).sliced(3, 65539)), zlibCrc(QByteArrayView(bytes).sliced(3, 65539)));
  // A file written by earlier builds.
  const QByteArray older = "CORVANE-BAR-LAYOUT\t1\tmenuusage\nusage\t32770\t2\nend\t0\t0\t3ccf38cf\n";
  CBarLayoutFile file;
  QString error;
  EXPECT_TRUE(file.Read(older, CBarLayoutFile::Kind::MenuUsage, &error)) << error.toStdString();
  EXPECT_EQ(file.Usage().at(32770), 2);
}

// Values are stored with the type of their property, as a put stores them; any type for a property
// without one. Texts keep escapes and characters beyond ASCII.
// The font the bar draws with goes into its files and comes back from them; a file that keeps none gives the bar
// its own; a font value that is no font of the bar's damages the file.
TEST(BarLayoutFiles, TheBarsFontIsKeptAndAFileWithoutOneGivesTheBarItsOwn) {
  Ref<CActiveBarControl> source(CActiveBarControl::Create());
  BuildFixture(source.ptr);
  const int own = source->Font().pixelSize();
  LOGFONT chosen;
  // A negative height in a LOGFONT is the height of the characters in pixels. Four more than the
  // bar's own size makes sure that the loaded font cannot be taken for the default one.
  chosen.lfHeight = -(own + 4);
  chosen.lfWeight = FW_BOLD;
  chosen.lfItalic = 1;
  const QString face = "Sans Serif";
  // One more than the size is copied so that the closing null goes along; the face name is read up
  // to it.
  std::copy(face.utf16(), face.utf16() + face.size() + 1, chosen.lfFaceName);
  Ref<COleFont> font(COleFont::Create(chosen));
  Put(source.ptr, barctl::kBarFont, COleVariant::FromDispatch(font.ptr));
  const CString layout = Scratch("font.tb2");
  const CString changes = Scratch("font.chg");
  source->SaveLayout(layout);
  source->SaveChanges(changes);

  Ref<CActiveBarControl> loaded(CActiveBarControl::Create());
  for (const auto& load : {std::function<void()>([&] { loaded->LoadLayout(layout); }),
                           std::function<void()>([&] { loaded->LoadChanges(changes); })}) {
    // A sealed layout without a font comes first each time. It puts the bar back to its own font,
    // so the second load cannot pass with the font the first one left behind.
    loaded->LoadLayoutData(QByteArray(SealedLayout("", 0, 0)));
    EXPECT_EQ(loaded->Font().pixelSize(), own) << "a file without a font";
    load();
    const QFont back = loaded->Font();
    EXPECT_EQ(back.pixelSize(), own + 4);
    EXPECT_TRUE(back.bold() && back.italic() && !back.underline());
    EXPECT_EQ(back.family(), face);
  }

  // In order: a height above zero, an italic flag of 2, an empty face, one field too few, one too
  // many, a height far out of range, and a font given to a tool's name property, which does not
  // hold one.
  const char* const damaged[] = {
      "bar\t-512\tfont\t16,400,0,0,0,Sans\n",       "bar\t-512\tfont\t-16,400,2,0,0,Sans\n",
      "bar\t-512\tfont\t-16,400,0,0,0,\n",          "bar\t-512\tfont\t-16,400,0,0,Sans\n",
      "bar\t-512\tfont\t-16,400,0,0,0,Sans,Mono\n", "bar\t-512\tfont\t-5000,400,0,0,0,Sans\n",
      "tool\tbar\ntp\t20\tfont\t-16,400,0,0,0,Sans\n"};
  for (const char* body : damaged) {
    CBarLayoutFile file;
    QString error;
    // The end record has to state the right number of tools. With 0 for the body that holds a
    // tool, the file would be refused for its count and the bad font would not be tested.
    const int tools = QByteArray(body).startsWith("tool") ? 1 : 0;
    EXPECT_FALSE(file.Read(SealedLayout(body, 0, tools), CBarLayoutFile::Kind::Layout, &error)) << body;
  }
}

// A font past the sizes a menu font may take (a file written by hand, or damaged) reads as the nearest size
// within them, in a layout and in changes alike, for each of the bar's fonts.
TEST(BarLayoutFiles, AFontPastTheMenuFontSizesReadsAsTheNearestOne) {
  const int dpi = platform::ui::LogicalDpi(true);
  // Points become pixels at 72 points to the inch, and the added 36, half of 72, rounds to the
  // nearest. At 96 dpi, 11 points give (1056 + 36) / 72 = 15 pixels, where 14.67 cut off would
  // give 14.
  const int least = (platform::ui::kMenuFontMinPoints * dpi + 36) / 72;
  const int most = (platform::ui::kMenuFontMaxPoints * dpi + 36) / 72;
  // The heights sit on both sides of each limit: one pixel below the least and one above the most
  // are pulled in, while the limits themselves and the 20 between them stay as they are.
  const struct {
    int height;
    int read;
  } cases[] = {{-1, least}, {-(least - 1), least}, {-least, least}, {-20, 20}, {-most, most}, {-(most + 1), most},
               {-1000, most}};
  for (const char* kind : {"layout", "changes"}) {
    for (const auto& c : cases) {
      const QByteArray font = QByteArray::number(c.height) + ",400,0,0,0,Sans Serif\n";
      const QByteArray text = QByteArray("CORVANE-BAR-LAYOUT\t1\t") + kind + "\nbar\t-512\tfont\t" + font +
                              "bar\t142\tfont\t" + font;
      const QByteArray sealed = text + "end\t0\t0\t" +
                                QByteArray::number(CBarLayoutFile::Checksum(text), 16).rightJustified(8, '0') + '\n';
      CBarLayoutFile file;
      QString error;
      ASSERT_TRUE(file.Read(sealed, QByteArray(kind) == "layout" ? CBarLayoutFile::Kind::Layout : CBarLayoutFile::Kind::Changes,
                            &error))
          << kind << " " << c.height << ": " << error.toStdString();
      // Writing the file again shows what was read. The count is 2 because the text gives the font
      // to both properties, -512 and 142; a limit applied to one of them only would give 1.
      EXPECT_EQ(file.Write().count("font\t" + QByteArray::number(-c.read) + ","), 2) << kind << " " << c.height;
    }
  }
}

TEST(BarLayoutFiles, ToolValuesTakeTheTypeOfTheirProperty) {
  const QByteArray body =
      "tool\tbar\n"
      "tp\t19\tstr\t7\n"                         // a tool id given as text
      "tp\t20\tstr\tna\\tme \xc3\xa4\\\\\n"        // escapes, UTF-8
      "tp\t-518\ti4\t12\n"                       // a caption given as a number
      "tp\t179\ti4\t5\n"                         // the tag keeps any type
      "tp\t247\tstr\tx\n"
      "tp\t136\tbool\t0\n"
      "tp\t103\ti2\t-3\n"
      "tp\t30\tstr\t\n";
  CBarLayoutFile file;
  QString error;
  ASSERT_TRUE(file.Read(SealedLayout(body, 0, 1), CBarLayoutFile::Kind::Layout, &error)) << error.toStdString();
  // The records set types that differ from those of their properties, and the checks below look at
  // the stored type as well as the value: the text "7" has become a number for the id, the number
  // 12 a text for the caption, and property 179 still has its i4.
  const CBarTool* tool = file.Tools()->Items().at(0);
  EXPECT_EQ(tool->Value(19).vt, VT_I4);
  EXPECT_EQ(tool->Id(), 7);
  // The file spells a tab as backslash and t and a backslash as two of them; both are single
  // characters once read, and the two UTF-8 bytes are one letter.
  EXPECT_EQ(tool->Name(), CString(u"na\tme \u00e4\\"));
  EXPECT_EQ(tool->Value(-518).vt, VT_BSTR);
  EXPECT_EQ(tool->Caption(), CString(u"12"));
  EXPECT_EQ(tool->Value(179).vt, VT_I4);
  EXPECT_EQ(tool->Value(179).lVal, 5);
  EXPECT_EQ(tool->Value(247).vt, VT_BSTR);
  EXPECT_FALSE(tool->Visible());
  EXPECT_EQ(tool->Value(103).iVal, -3);
  EXPECT_EQ(tool->Value(30).vt, VT_BSTR);
  EXPECT_EQ(tool->Value(30).ToString(), CString());

  // Among these, 40000 is above 32767, the most a 16-bit value holds; "1x" starts like a number
  // but does not end like one; "long" is no type of the format; "\\q" is no known escape; and 999
  // is no property of a tool.
  const char* const bad[] = {
      "tp\t103\ti2\t40000\n", "tp\t136\tbool\t2\n", "tp\t19\ti4\t1x\n", "tp\t19\tlong\t1\n",
      "tp\t179\tempty\tx\n",  "tp\t20\tstr\ta\\q\n", "tp\t19\tstr\tseven\n", "tp\t999\ti4\t1\n",
  };
  for (const char* record : bad) {
    // Each body is sealed with a correct checksum and count, so the record itself is the only
    // reason to refuse the file.
    EXPECT_FALSE(file.Read(SealedLayout(QByteArray("tool\tbar\n") + record, 0, 1), CBarLayoutFile::Kind::Layout, &error))
        << record;
    // The same `file` held the good tool before the first of these reads, so this also shows that
    // a failed read leaves neither the old content nor a half-read tool.
    EXPECT_EQ(file.Tools()->Count(), 0) << record;
  }
}

// The value of one of the bar's own tools is read up to the end of that tool only; where it is not found so,
// the whole file is checked.
TEST(BarLayoutFiles, AToolValueIsReadUpToTheToolThatHoldsIt) {
  // The band's tool is called "info" as well and comes first in the file. Its value "in a band" is
  // different, so an answer taken from the band instead of the bar's own tools would be noticed.
  const QByteArray bandTool = "band\t0\nbp\t141\tstr\tmain\ntool\tband\ntp\t20\tstr\tinfo\ntp\t100\tstr\tin a band\n";
  const QByteArray info = "tool\tbar\ntp\t20\tstr\tinfo\ntp\t100\tstr\tversion 3\n";
  const QByteArray other = "tool\tbar\ntp\t20\tstr\tother\ntp\t100\tstr\tx\n";
  // Two of the bar's tools are named "info"; the first one, with "version 3", is the one to
  // answer. The count of 4 is the band's tool plus these three.
  const QByteArray good = SealedLayout(bandTool + other + info + "tool\tbar\ntp\t20\tstr\tinfo\ntp\t100\tstr\tlater\n", 1, 4);
  const QByteArray noInfo = SealedLayout(bandTool + other, 1, 2);
  // Lies inside the last tool, so a file cut here has lost its end record and its checksum, yet
  // the tool asked for is still complete.
  const qsizetype afterInfo = good.indexOf("tp\t100\tstr\tlater");
  struct Case {
    const char* name;
    QByteArray data;
    bool ok;
    const char16_t* value;
  };
  // `ok` and `value` are separate because a sound file without the tool is a success with no
  // value. The pair of "no such tool" cases shows the fallback: with nothing found the checksum
  // counts, so a changed letter in a band, which did no harm while the tool was found, now makes
  // the read fail.
  const Case cases[] = {
      {"found", good, true, u"version 3"},
      {"damage behind the tool is not read", QByteArray(good).replace("later", "LATER"), true, u"version 3"},
      {"cut behind the tool", good.left(afterInfo), true, u"version 3"},
      {"damage in the bands is not read", QByteArray(good).replace("in a band", "IN A BAND"), true, u"version 3"},
      {"unknown record before the tool", QByteArray(good).replace("tp\t20\tstr\tother", "xyz\tother"), false, u""},
      {"cut before the tool", good.left(good.indexOf(info)), false, u""},
      {"another kind of file", QByteArray(good).replace("\tlayout\n", "\tchanges\n"), false, u""},
      {"no such tool", noInfo, true, u""},
      {"no such tool, damaged", QByteArray(noInfo).replace("main", "MAIN"), false, u""},
      {"a bad value in the tool", QByteArray(good).replace("str\tversion 3", "i2\tversion 3"), false, u""},
  };
  for (const Case& c : cases) {
    CBarLayoutFile file;
    COleVariant value;
    QString error;
    EXPECT_EQ(file.ReadToolValue(c.data, CBarLayoutFile::Kind::Layout, CString(u"info"), 100, &value, &error), c.ok)
        << c.name;
    // On failure the value stays empty, so a caller cannot take up a half-read one.
    EXPECT_EQ(value.vt == VT_EMPTY ? CString() : value.ToString(), CString(c.value)) << c.name;
    // Only the value is handed out; no bands or tools are kept in the file object, even when the
    // whole file had to be checked.
    EXPECT_EQ(file.Tools()->Count(), 0) << c.name;
    EXPECT_EQ(error.isEmpty(), c.ok) << c.name;
  }
}

TEST(BarDefaultLayout, BuiltInResourceLoadsWithItsBandsToolsAndVersionEntries) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  // With 4 as the last argument the layout comes from the resource named by the first one; with 1,
  // as elsewhere, it comes from the file named by the second.
  Method(bar.ptr, 108, {COleVariant(u"191"), COleVariant(0L), COleVariant(4L)});
  ASSERT_EQ(bar->Bands()->Count(), 58);
  ASSERT_EQ(bar->Tools()->Count(), 401);
  int bandTools = 0;
  for (CBarBand* band : bar->Bands()->Items()) {
    bandTools += band->Tools()->Count();
    EXPECT_EQ(band->ChildBands()->Count(), 0);
  }
  // The tools in the bands add up to the same 401 as the bar's own collection. Child bands hold
  // none, as checked in the loop, so this sum is complete.
  EXPECT_EQ(bandTools, 401);
  std::vector<CString> menuCaptions;
  for (CBarTool* t : bar->Bands()->FindByName(CString(u"Menu Bar"))->Tools()->Items()) menuCaptions.push_back(t->Caption());
  const std::vector<CString> expected = {u"4000", u"62060", u"4006",  u"62063", u"4016", u"3990", u"4126",
                                         u"4127", u"4128",  u"4129",  u"4135",  u"3899", u"3898", u"4037"};
  EXPECT_EQ(menuCaptions, expected);
  CBarTool* info = bar->Tools()->FindByName(CString(u"tbViewInfoField"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Get(barctl::kToolText).ToString(),
            CString(u"PINFO:941;ACTBARVER:VER3;LAYOUT:NEW;TFS:4;ACTBARINDORIG:93;ACTBARIND:94;REFED:REFOK;"));
  CBarBand* navigate = bar->Bands()->FindByName(CString(u"miNavigate"));
  EXPECT_EQ(navigate->Tools()->FindById(47026)->Get(barctl::kToolText).ToString(), CString(u"HistoryNavBegin"));
  EXPECT_EQ(bar->Bands()->FindByName(CString(u"sbStatusBar"))->Flags(), 802);
  EXPECT_EQ(bar->Bands()->FindByName(CString(u"UnAssigned"))->Caption(), CString(u"UnAssigned"));
  EXPECT_EQ(bar->Tools()->FindByName(CString(u"miMNewWindow"))->Shortcut(), CString(u"Ctrl+N"));
  // A number without a built-in layout fails like a missing file.
  EXPECT_THROW(Method(bar.ptr, 108, {COleVariant(u"192"), COleVariant(0L), COleVariant(4L)}), COleDispatchException);

  // Written as the default layout file and read again, it is the same layout.
  const CString path = Scratch("SDIActiveBar.tb2");
  Method(bar.ptr, 107, {COleVariant(u""), COleVariant(path), COleVariant(1L)});
  Ref<CActiveBarControl> reread(CActiveBarControl::Create());
  reread->LoadLayout(path);
  // The bar still has its 58 bands to compare with, so the failed load of 192 before this has not
  // emptied it either.
  ExpectSameBars(bar.ptr, reread.ptr);
}

// A layout load and the layout requests after each change of a start render the window once: when the
// program is back in its event loop, or at once when it looks at the window.
TEST(BarRendering, LayoutRequestsRenderOnceWhenTheProgramIsBackInItsEventLoop) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  frame.show();
  // Lets the rendering caused by creating and showing the window happen now, so that it does not
  // count in the number taken next.
  QApplication::processEvents();

  // The counter belongs to the class and not to one bar, so earlier tests have already raised it.
  // Only the difference from this value means anything.
  const long long before = CBarWidget::RebuildCount();
  BuildFixture(bar);
  wrapper.RecalcLayout();
  CBarTool* mainItem = bar->Bands()->Items()[0]->Tools()->Items()[0];
  // The item gets the caption it already has, followed by two more layout requests. All three
  // requests and the whole fixture together have to end in one rendering.
  mainItem->Set(barctl::kToolCaption, COleVariant(u"&Main"));
  wrapper.RecalcLayout();
  wrapper.RecalcLayout();
  EXPECT_EQ(CBarWidget::RebuildCount(), before) << "nothing rendered while the start goes on";
  QApplication::processEvents();
  EXPECT_EQ(CBarWidget::RebuildCount(), before + 1);
  ASSERT_NE(bar->Widget()->MenuBar(), nullptr);
  EXPECT_EQ(bar->Widget()->MenuBar()->actions().size(), 2);

  // A new caption is shown by the menu bar's item in place.
  mainItem->Set(barctl::kToolCaption, COleVariant(u"&Other"));
  wrapper.RecalcLayout();
  // No events run between the request and this line. Asking for Widget() brings the window up to
  // date by itself, and the unchanged count below shows that the item was altered and not made
  // anew.
  EXPECT_EQ(bar->Widget()->MenuBar()->actions()[0]->text(), "&Other") << "looking at the window shows it";
  QApplication::processEvents();
  EXPECT_EQ(CBarWidget::RebuildCount(), before + 1);
}

// Texts, pictures, states and combo lists of tools change the widgets already shown (a status pane that
// ticks every second must not take the pointer's widget away); tools added or hidden render again.
TEST(BarRendering, ContentChangesUpdateTheShownWidgetsAndStructuralChangesRenderAgain) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  BuildFixture(bar);
  wrapper.RecalcLayout();
  frame.show();
  QApplication::processEvents();
  CBarWidget* widget = bar->Widget();
  // A QPointer turns null when Qt deletes its object. A widget that was quietly replaced by one
  // with the same text would pass the checks on text, but not this one.
  QPointer<QToolBar> toolBar = widget->ToolBars().at(0);
  QPointer<QLabel> pane = widget->StatusBar()->findChild<QLabel*>("sbStatusBarVersionInfo");
  QPointer<QComboBox> combo = toolBar->findChild<QComboBox*>("cmbProcessDisplays");
  QPointer<QLineEdit> edit = toolBar->findChild<QLineEdit*>("tbZoomScale");
  QAction* print = toolBar->findChild<QAction*>("tbMPrint");
  QAction* open = widget->MenuBar()->actions()[0]->menu()->actions()[0];
  ASSERT_TRUE(pane && combo && edit && print && open);
  const long long before = CBarWidget::RebuildCount();

  CBarBand* toolbarBand = bar->Bands()->FindByName(CString(u"tbMain"));
  CBarTool* printTool = toolbarBand->Tools()->FindByName(CString(u"tbMPrint"));
  CBarTool* comboTool = toolbarBand->Tools()->FindByName(CString(u"cmbProcessDisplays"));
  CBarTool* editTool = toolbarBand->Tools()->FindByName(CString(u"tbZoomScale"));
  CBarTool* openTool = bar->Bands()->FindByName(CString(u"miMain"))->Tools()->FindByName(CString(u"miFileOpen"));
  CBarTool* paneTool = bar->Bands()->FindByName(CString(u"sbStatusBar"))->Tools()->FindByName(
      CString(u"sbStatusBarVersionInfo"));
  // Changes the box only, not the tool behind it. The layout request below must not write the
  // tool's unchanged text over it.
  edit->setText("typed");
  // The puts go to the tools in the bands, which are the ones shown. The tools with the same ids
  // in the bar's own collection are other objects.
  Put(paneTool, DISPID_CAPTION, COleVariant(u"12:00:01"));
  Put(printTool, barctl::kToolEnabled, COleVariant(false));
  Put(openTool, DISPID_CAPTION, COleVariant(u"Open display..."));
  Put(openTool, barctl::kToolChecked, COleVariant(true));
  Method(comboTool, -554);
  Method(comboTool, 363, {COleVariant(u"bay1.v")});
  Method(comboTool, 363, {COleVariant(u"bay2.v")});
  // Entries count from zero, so 1 selects bay2.v. The entries have to be added first, as there is
  // nothing to select before.
  Put(comboTool, barctl::kToolListIndex, COleVariant(short(1)));
  wrapper.RecalcLayout();
  QApplication::processEvents();

  EXPECT_EQ(CBarWidget::RebuildCount(), before);
  // Asserted before the pointers are used: if one of the widgets had been replaced, the next lines
  // would go through null.
  ASSERT_TRUE(pane && combo && edit);
  EXPECT_EQ(pane->text(), "12:00:01");
  EXPECT_FALSE(print->isEnabled());
  EXPECT_EQ(open->text(), "Open display...");
  EXPECT_TRUE(open->isChecked());
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "bay2.v");
  EXPECT_EQ(edit->text(), "typed") << "what the user typed stays while the tool's text is the same";
  // Now the tool's own text changes, and that does replace what was typed.
  Put(editTool, barctl::kToolText, COleVariant(u"2.0"));
  wrapper.RecalcLayout();
  QApplication::processEvents();
  EXPECT_EQ(edit->text(), "2.0");
  EXPECT_EQ(CBarWidget::RebuildCount(), before);

  // A tool added to the toolbar, then the toolbar hidden: each renders again at once.
  Method(toolbarBand->Tools(), barctl::kAdd, {COleVariant(4711L), COleVariant(u"tbNew")});
  // A new tool needs a new widget, so this cannot be done in place and costs one rendering. The
  // pointers into the old toolbar are not used from here on; the new one is asked for again.
  wrapper.RecalcLayout();
  QApplication::processEvents();
  EXPECT_EQ(CBarWidget::RebuildCount(), before + 1);
  ASSERT_EQ(bar->Widget()->ToolBars().size(), 1u);
  EXPECT_NE(bar->Widget()->ToolBars()[0]->findChild<QAction*>("tbNew"), nullptr);
  Put(toolbarBand, barctl::kBandVisible, COleVariant(false));
  wrapper.RecalcLayout();
  QApplication::processEvents();
  EXPECT_TRUE(bar->Widget()->ToolBars().empty());
}

// The program writes status texts (the clock, the customize pane) into the bar's own tools and refreshes
// them: the status bar's copy shows the text; a band's copy refreshed alone carries nothing elsewhere.
TEST(BarRendering, ARefreshedToolOfTheBarShowsItsCaptionInTheBands) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  BuildFixture(bar);
  wrapper.RecalcLayout();
  frame.show();
  QApplication::processEvents();
  // Two tools with the id 61003: this one belongs to the bar and has no widget, the other stands
  // in the status band and is the one the pane shows.
  CBarTool* own = bar->Tools()->FindById(61003);
  CBarTool* copy = bar->Bands()->FindByName(CString(u"sbStatusBar"))->Tools()->FindById(61003);
  ASSERT_TRUE(own != nullptr && copy != nullptr && own != copy);

  Put(own, DISPID_CAPTION, COleVariant(u"12:00:03"));
  // Member 341 refreshes one tool. Given a tool of the bar's own collection, it first carries the
  // caption over to the instances in the bands, which is how the text reaches the pane.
  Method(bar, 341, {COleVariant::FromDispatch(own)});
  QApplication::processEvents();
  EXPECT_EQ(bar->Widget()->StatusBar()->findChild<QLabel*>("sbStatusBarVersionInfo")->text(), "12:00:03");

  Put(copy, DISPID_CAPTION, COleVariant(u"pane only"));
  Method(bar, 341, {COleVariant::FromDispatch(copy)});
  QApplication::processEvents();
  // Refreshing the band's copy goes the other way round nothing: the bar's own tool keeps the
  // caption it had before.
  EXPECT_EQ(own->Caption(), CString(u"12:00:03"));
  EXPECT_EQ(bar->Widget()->StatusBar()->findChild<QLabel*>("sbStatusBarVersionInfo")->text(), "pane only");
}

// A menu of the bar stays open while a status pane changes; a structural change waits until the menu and
// its submenus have closed.
TEST(BarRendering, AnOpenMenuSurvivesContentChangesAndDelaysAStructuralChange) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  BuildFixture(bar);
  wrapper.RecalcLayout();
  frame.show();
  QApplication::processEvents();
  QPointer<QMenu> menu = bar->Widget()->MenuBar()->actions()[0]->menu();
  // popup() returns at once, unlike exec(), so the test can change the bar while the menu is open.
  menu->popup(frame.mapToGlobal(QPoint(20, 20)));
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activePopupWidget(), menu.data());
  const long long before = CBarWidget::RebuildCount();

  CBarTool* paneTool = bar->Bands()->FindByName(CString(u"sbStatusBar"))->Tools()->FindByName(
      CString(u"sbStatusBarVersionInfo"));
  Put(paneTool, DISPID_CAPTION, COleVariant(u"12:00:02"));
  wrapper.RecalcLayout();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), menu.data()) << "the menu stays open";
  EXPECT_EQ(bar->Widget()->StatusBar()->findChild<QLabel*>("sbStatusBarVersionInfo")->text(), "12:00:02");

  CBarBand* toolbarBand = bar->Bands()->FindByName(CString(u"tbMain"));
  // Hiding a band takes a new rendering, which would delete the open menu along with the old
  // widgets. The request is therefore remembered, and the count and the toolbar stay as they were.
  Put(toolbarBand, barctl::kBandVisible, COleVariant(false));
  wrapper.RecalcLayout();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), menu.data()) << "the menu stays open";
  EXPECT_EQ(CBarWidget::RebuildCount(), before);
  EXPECT_EQ(bar->Widget()->ToolBars().size(), 1u) << "the old toolbar stays while the menu is open";

  // Closing the menu is all it takes: the delayed rendering follows from the event loop, once,
  // without another layout request.
  menu->close();
  QApplication::processEvents();
  EXPECT_EQ(CBarWidget::RebuildCount(), before + 1);
  EXPECT_TRUE(bar->Widget()->ToolBars().empty()) << "the hidden toolbar is gone once the menu closed";
}

// A click whose handler changes the bar's structure and then waits in a nested event loop (a message box)
// keeps the clicked widgets until the handler has returned: deleted inside that loop, the button or menu
// would go on with its own event handler in freed memory.
TEST(BarRendering, AClickHandlerWithANestedEventLoopKeepsTheClickedWidgets) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  BuildFixture(bar);
  wrapper.RecalcLayout();
  frame.show();
  QApplication::processEvents();
  QPointer<QToolBar> toolBar = bar->Widget()->ToolBars().at(0);
  // The toolbar makes its own button for an action, so the button to click has to be asked for
  // through the action.
  auto* button = qobject_cast<QAbstractButton*>(toolBar->widgetForAction(toolBar->findChild<QAction*>("tbMPrint")));
  ASSERT_NE(button, nullptr);

  bool keptDuringTheLoop = false;
  CEventSink* sink = CEventSink::Create();
  sink->On(barctl::kEventToolClick, [&](CDispArgs&) {
    // Hides the very toolbar whose button is being clicked, so the rendering this asks for would
    // delete the sender of the click.
    Put(bar->Bands()->FindByName(CString(u"tbMain")), barctl::kBandVisible, COleVariant(false));
    wrapper.RecalcLayout();
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    // A deletion Qt has put off might not be carried out by the nested loop itself. Forcing it
    // here means that a toolbar already marked for deletion would be gone now, and not merely
    // later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    keptDuringTheLoop = !toolBar.isNull() && toolBar->isVisible();
  });
  ASSERT_TRUE(sink->Advise(static_cast<IDispatch*>(bar), IID_IDispatch));
  button->click();
  EXPECT_TRUE(keptDuringTheLoop);
  QApplication::processEvents();
  // After the click has returned, the events first let the bar render, and then the old toolbar,
  // whose deletion was put off, is really deleted. Without this line it could still exist when the
  // check below looks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(toolBar.isNull()) << "rendered anew once the handler returned";
  EXPECT_TRUE(bar->Widget()->ToolBars().empty());
  // The handler refers to variables of this test, so the sink is cut off before they go out of
  // scope.
  sink->Unadvise();
  sink->Release();
}

TEST(BarRendering, MenuBarToolbarAndStatusBarRenderOffscreenAndAToolClickRaisesTheEvent) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  BuildFixture(bar);
  wrapper.RecalcLayout();
  frame.show();
  QApplication::processEvents();

  CBarWidget* widget = bar->Widget();
  ASSERT_NE(widget, nullptr);
  ASSERT_NE(widget->MenuBar(), nullptr);
  QStringList titles;
  for (QAction* a : widget->MenuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, QStringList({"&Main", "&Help"}));
  QMenu* mainMenu = widget->MenuBar()->actions()[0]->menu();
  ASSERT_NE(mainMenu, nullptr);
  ASSERT_EQ(mainMenu->actions().size(), 3);
  EXPECT_TRUE(mainMenu->actions()[1]->isSeparator());
  ASSERT_EQ(widget->ToolBars().size(), 1u);
  ASSERT_NE(widget->StatusBar(), nullptr);
  EXPECT_TRUE(widget->StatusBar()->isVisible());
  // QRect::bottom() is the last row inside the rectangle, so a bar that touches the lower edge of
  // a frame 300 high ends at 299.
  EXPECT_EQ(widget->StatusBar()->geometry().bottom(), frame.height() - 1);
  const QString png = QDir(testenv::OutputFolder()).filePath("BarRendering.png");
  ASSERT_TRUE(frame.grab().save(png));
  EXPECT_TRUE(QFile::exists(png));

  std::vector<CString> clicked;
  std::vector<CString> opened;
  CEventSink* sink = CEventSink::Create();
  sink->On(barctl::kEventToolClick, [&](CDispArgs& a) {
    IDispatch* tool = a.Dispatch(0);  // borrowed: the wrapper takes over one reference
    tool->AddRef();
    clicked.push_back(CActBarTool(tool).GetName());
  });
  sink->On(barctl::kEventBandOpen, [&](CDispArgs& a) {
    IDispatch* band = a.Dispatch(0);
    band->AddRef();
    opened.push_back(CActBarBand(band).GetName());
  });
  ASSERT_TRUE(sink->Advise(static_cast<IDispatch*>(bar), IID_IDispatch));
  QToolBar* toolBar = widget->ToolBars()[0];
  QAction* print = toolBar->findChild<QAction*>("tbMPrint");
  ASSERT_NE(print, nullptr);
  auto* button = qobject_cast<QAbstractButton*>(toolBar->widgetForAction(print));
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(clicked, std::vector<CString>({CString(u"tbMPrint")}));
  // A click on the button also counts as a use of its tool, kept under the tool's id.
  EXPECT_EQ(bar->MenuUsage().at(62224), 1);
  // Opening a popup band tells the program first, so it can fill the menu.
  emit mainMenu->aboutToShow();
  EXPECT_EQ(opened, std::vector<CString>({CString(u"miMain")}));
  // A click handler that rebuilds the bar does not pull the toolbar out from under the click.
  sink->On(barctl::kEventToolClick, [&](CDispArgs&) { wrapper.RecalcLayout(); });
  button->click();
  QApplication::processEvents();
  sink->Unadvise();
  sink->Release();
}

// A key that a menu item and a toolbar button both carry (Open, Ctrl+O) is one accelerator: two actions
// with one key would make the key do nothing.
TEST(BarRendering, AKeyOfTheMenuAndOfAToolbarIsOneAccelerator) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(900, 400);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  // The built-in layout is used here because the tools of the fixture carry no keys.
  Method(bar, 108, {COleVariant(u"191"), COleVariant(0L), COleVariant(4L)});
  wrapper.RecalcLayout();
  frame.show();
  QApplication::processEvents();
  int withKey = 0;
  QStringList names;
  for (QAction* action : bar->Widget()->findChildren<QAction*>()) {
    if (action->objectName() == "miFileOpen" || action->objectName() == "tbFileOpen") names << action->objectName();
    if (action->shortcut() == QKeySequence("Ctrl+O")) ++withKey;
  }
  // Both actions have to exist, or the count of 1 below would also come out with one of the two
  // items missing from the bar.
  EXPECT_TRUE(names.contains("miFileOpen") && names.contains("tbFileOpen")) << names.join(",").toStdString();
  EXPECT_EQ(withKey, 1);
}

TEST(BarRendering, EventsReachSinksAdvisedOnTheBarsEventInterface) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  int calls = 0;
  CEventSink* sink = CEventSink::Create();
  sink->On(barctl::kEventBandClose, [&](CDispArgs& a) { calls += a.Dispatch(0) != nullptr ? 1 : 0; });
  // Advises on the bar's event interface, where the other tests use IID_IDispatch. The bar has no
  // window here, so the event is raised by calling OnBandClosed directly.
  ASSERT_TRUE(sink->Advise(static_cast<IDispatch*>(bar.ptr), barctl::BarEventsIid()));
  bar->OnBandClosed(bar->Bands()->Items()[1]);
  EXPECT_EQ(calls, 1);
  sink->Unadvise();
  sink->Release();
}

// Adding to a band's tools or to the bar's own collection changes that collection only; a band's tools
// also answer a tool id (138) with the first tool of that id.
TEST(BarCollections, BandToolsAndTheBarsToolsAreKeptApartAndFindToolsById) {
  Ref<CActiveBarControl> bar(CActiveBarControl::Create());
  BuildFixture(bar.ptr);
  CBarBand* main = bar->Bands()->FindByName(CString(u"miMain"));
  const int barTools = bar->Tools()->Count();
  Method(main->Tools(), barctl::kAdd, {COleVariant(4711L), COleVariant(u"miNew")});
  EXPECT_EQ(bar->Tools()->Count(), barTools) << "a band's new tool is not added to the bar's tools";
  Method(bar->Tools(), barctl::kAdd, {COleVariant(4712L), COleVariant(u"barOnly")});
  // Three tools from the fixture and miNew; the tool added to the bar in between has not come
  // along.
  EXPECT_EQ(main->Tools()->Count(), 4);

  COleVariant byId = Method(main->Tools(), barctl::kToolById, {COleVariant(4711L)});
  EXPECT_EQ(byId.pdispVal, main->Tools()->Items().back());
  COleVariant open = Method(main->Tools(), barctl::kToolById, {COleVariant(32770L)});
  EXPECT_EQ(Get(open.pdispVal, barctl::kToolName).ToString(), CString(u"miFileOpen"));
  // 4712 is only in the bar's own collection, and asking a band for it fails without looking
  // there.
  EXPECT_THROW(Method(main->Tools(), barctl::kToolById, {COleVariant(4712L)}), COleDispatchException);

  // Band and tool properties answer by name too.
  DISPID id = 0;
  LPCOLESTR name = u"Caption";
  ASSERT_EQ(static_cast<IDispatch*>(main)->GetIDsOfNames(&name, 1, &id), S_OK);
  EXPECT_EQ(id, DISPID_CAPTION);
  // The value goes in as a LONG and comes out as a BOOL, since a put converts it to the type of
  // the property.
  Put(open.pdispVal, barctl::kToolEnabled, COleVariant(0L));
  EXPECT_EQ(Get(open.pdispVal, barctl::kToolEnabled).vt, VT_BOOL) << "a put keeps the property's type";
}

TEST(BarRendering, ComboBoxShowsItsSelectedEntryAndAHiddenBarDrawsNothingUntilShown) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 shown;
  CActiveBar3 hidden;
  ASSERT_TRUE(shown.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  ASSERT_TRUE(hidden.Create(u"", 0, QRect(), &frame, 556));
  // Hidden before the frame is shown, so this bar has had no chance to render. Both bars sit on
  // the same frame, which is why a status bar drawn by the wrong one could be found there.
  hidden.ShowWindow(SW_HIDE);
  frame.show();
  for (CActiveBar3* wrapper : {&shown, &hidden}) {
    auto* bar = dynamic_cast<CActiveBarControl*>(wrapper->GetControlDispatch());
    BuildFixture(bar);
    CBarTool* combo = bar->Bands()->FindByName(CString(u"tbMain"))->Tools()->FindByName(CString(u"cmbProcessDisplays"));
    combo->SetComboItems({CString(u"a.v"), CString(u"b.v"), CString(u"c.v")});
    Put(combo, barctl::kToolListIndex, COleVariant(short(2)));
    wrapper->RecalcLayout();
  }
  CBarWidget* widget = dynamic_cast<CActiveBarControl*>(shown.GetControlDispatch())->Widget();
  auto* box = widget->findChild<QComboBox*>("cmbProcessDisplays");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentIndex(), 2);

  // Asking for the widget does not force a rendering while the bar is hidden, although its layout
  // was requested and its tools are all there.
  CBarWidget* unseen = dynamic_cast<CActiveBarControl*>(hidden.GetControlDispatch())->Widget();
  EXPECT_EQ(unseen->MenuBar(), nullptr);
  EXPECT_EQ(unseen->StatusBar(), nullptr) << "no second status bar on the frame";
  EXPECT_EQ(frame.findChildren<QStatusBar*>().size(), 1);
  // The layout requested while hidden is drawn now, without another request.
  hidden.ShowWindow(SW_SHOW);
  EXPECT_NE(unseen->MenuBar(), nullptr) << "drawn once shown";
}

// A combo box tool in a popup menu shows as a box with its caption and entries; a choice selects the entry,
// closes the menus and raises the combo event, as in a toolbar.
TEST(BarRendering, AComboBoxInAPopupMenuIsABoxWhoseChoiceClosesTheMenuAndRaisesTheEvent) {
  RegisterBarControlFactories();
  QWidget frame;
  frame.resize(720, 300);
  CActiveBar3 wrapper;
  ASSERT_TRUE(wrapper.Create(u"", COleControlWnd::kStyleVisible, QRect(), &frame, 555));
  auto* bar = dynamic_cast<CActiveBarControl*>(wrapper.GetControlDispatch());
  ASSERT_NE(bar, nullptr);
  BuildFixture(bar);
  COleVariant tools = Get(bar->Bands()->FindByName(CString(u"miMain")), barctl::kBandTools);
  COleVariant added = Method(tools.pdispVal, barctl::kAdd, {COleVariant(44031L), COleVariant(u"popSetCommand")});
  auto* tool = dynamic_cast<CBarTool*>(added.pdispVal);
  ASSERT_NE(tool, nullptr);
  Put(tool, DISPID_CAPTION, COleVariant(u"Command:"));
  Put(tool, barctl::kToolControlType, COleVariant(static_cast<LONG>(barctl::kToolCombo)));
  // The first entry is empty on purpose: index 0 is a real selection of a blank line, and the box
  // has to show three entries.
  tool->SetComboItems({CString(), CString(u"Open Display"), CString(u"Execute Command Line")});
  Put(tool, barctl::kToolListIndex, COleVariant(short(0)));
  wrapper.RecalcLayout();
  frame.show();
  QApplication::processEvents();

  std::vector<CString> chosen;
  CEventSink* sink = CEventSink::Create();
  sink->On(barctl::kEventComboSelChange, [&](CDispArgs& a) {
    IDispatch* changed = a.Dispatch(0);
    changed->AddRef();
    chosen.push_back(CActBarTool(changed).GetName());
  });
  ASSERT_TRUE(sink->Advise(static_cast<IDispatch*>(bar), IID_IDispatch));
  QPointer<QMenu> menu = bar->Widget()->MenuBar()->actions()[0]->menu();
  menu->popup(frame.mapToGlobal(QPoint(20, 20)));
  QApplication::processEvents();
  auto* box = menu->findChild<QComboBox*>("popSetCommand");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(box->currentIndex(), 0);
  // The caption is a label of its own beside the box under the same parent, so a popup menu can
  // show both in one item.
  ASSERT_NE(box->parentWidget()->findChild<QLabel*>(), nullptr);
  EXPECT_EQ(box->parentWidget()->findChild<QLabel*>()->text(), "Command:");
  EXPECT_TRUE(box->isVisible());
  ASSERT_TRUE(menu->grab().save(QDir(testenv::OutputFolder()).filePath("BarPopupCombo.png")));

  // Changing the index in code does not send activated(), which Qt keeps for a choice made by the
  // user. The test sends it by hand to act as one.
  box->setCurrentIndex(1);
  emit box->activated(1);
  QApplication::processEvents();
  EXPECT_EQ(chosen, std::vector<CString>({CString(u"popSetCommand")}));
  EXPECT_EQ(tool->Get(barctl::kToolListIndex).ToLong(), 1);
  // The menu may have been closed only or deleted as well; either way the popup has ended. The
  // QPointer makes the first half of the test valid after a deletion.
  EXPECT_TRUE(!menu || !menu->isVisible()) << "the choice ends the popup";
  sink->Unadvise();
  sink->Release();
}
