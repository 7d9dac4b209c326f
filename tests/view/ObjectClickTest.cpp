// Object clicks on a loaded display: which attributes run and in which order (commands that always run,
// then the first exclusive action, the object's own attributes before a subdrawing's inner view), the
// click guards (a click in progress, nobody logged in, disabled clicks), the rights an object asks for
// (also when the level cannot be asked), back rules, and clicks inside embedded displays.

#include "ObjectClickFixture.h"

namespace {

using clicktest::ObjectClickTest;
using V = std::vector<CString>;

const char kDisplay[] =
    "extent -8000 -6000 8000 6000\n"
    "object rectangle Plain\n rect -7000 4000 -6000 5000\nend\n"
    "object rectangle Both\n rect -5000 4000 -4000 5000\n attribute SAOpenDisplayOnClick \"bay1.v\"\n"
    " attribute SARunKEPLOnClick \"a.kepl\"\nend\n"
    "object rectangle Nothing\n rect -3000 4000 -2000 5000\n attribute SAOpenNothingOnClick \"\"\n"
    " attribute SAOpenDisplayOnClick \"x.v\"\n attribute SARunCmdLineOnClick \"notepad\"\n"
    " attribute SAExecuteToolID \"33000\"\nend\n"
    "object subdrawing Sub\n at -500 4500\n file \"tool.sd\"\n attribute SAOpenDialogOnClick \"\"\nend\n"
    "object subdrawing InnerOnly\n at 1500 4500\n file \"tool.sd\"\nend\n"
    "object rectangle Level\n rect 3000 4000 4000 5000\n attribute SAAuthLevel \"2\"\n"
    " attribute SAAuthGroup \"TOOLS\"\n attribute SAOpenVKEPLOnClick \"tool\"\nend\n"
    "object rectangle GroupOnly\n rect 5000 4000 6000 5000\n attribute SAAuthGroup \"TOOLS\"\n"
    " attribute SAOpenVKEPLOnClickVso \"t.vso\"\nend\n"
    "object rectangle Letters\n rect -7000 2000 -6000 3000\n attribute SAAuthLevel \"abc\"\n"
    " attribute SAOpenVKEPLOnClick \"letters\"\nend\n"
    "object rectangle Disabled\n rect -5000 2000 -4000 3000\n attribute SADisableLeftClick \"\"\n"
    " attribute SAOpenDisplayOnClick \"z.v\"\nend\n"
    "object rectangle Back\n rect -3000 2000 -2000 3000\n rule click always back\n attribute SAAuthLevel \"3\"\nend\n"
    "object rectangle BackOpen\n rect -1000 2000 0 3000\n rule click always back\n"
    " attribute SAOpenDisplayOnClick \"y.v\"\nend\n"
    "object rectangle Picture\n rect 1000 2000 2000 3000\n attribute ChangePictureOnClick \"pic.v 10 20\"\nend\n"
    "object subdrawing Emb\n at 0 -3000\n file \"emb.v\"\nend\n"
    "object subdrawing Deaf\n at 4000 -3000\n file \"emb.v\"\n detectable 0\n attribute SAOpenDisplayOnClick \"d.v\"\nend\n";

class ObjectClickActionsTest : public ObjectClickTest {
 protected:
  void SetUp() override {
    ObjectClickTest::SetUp();
    Write("tool.sd", "attribute ToolLauncherProgId \"Test.NotRegistered\"\n"
                     "object rectangle T\n rect -300 -300 300 300\nend\n");
    Write("emb.v", "object rectangle Hot\n rect -600 -300 -100 300\n attribute SAOpenDisplayOnClick \"inner.v\"\nend\n"
                   "object rectangle Cold\n rect 100 -300 600 300\nend\n");
    Load(kDisplay);
    loginManager->levels = {{"GENERAL", 1}, {"TOOLS", 2}};
  }
};

TEST_F(ObjectClickActionsTest, AttributesRunInTheirOrderAndTheFirstExclusiveActionWins) {
  const struct {
    const char16_t* object;
    V actions;
  } cases[] = {
      {u"Plain", {}},
      // The KEPL file runs first, the display opens after the event.
      {u"Both", {u"Execute(3, a.kepl)", u"Execute(1, bay1.v)"}},
      // "Open nothing" stops the exclusive actions only.
      {u"Nothing", {u"Execute(2, notepad)", u"Execute(7, 33000)"}},
      // The object's own dialog attribute wins over the tool of its inner view.
      {u"Sub", {u"DialogOpened(SAOpenDialogOnClick, ZidozoZozoziDar.Launcher)"}},
      {u"InnerOnly", {u"DialogOpened(ToolLauncherProgId, Test.NotRegistered)"}},
      {u"Level", {u"Execute(4, tool)"}},
      // A group without a level asks for nothing.
      {u"GroupOnly", {u"Execute(6, t.vso)"}},
      {u"Letters", {u"Execute(4, letters)"}},
      {u"Disabled", {}},
      {u"BackOpen", {u"Back()"}},
      {u"Picture", {u"ChangePicture(pic.v 10 20)"}},
  };
  for (const auto& c : cases) {
    log.clear();
    Click(c.object);
    ASSERT_FALSE(log.empty()) << CString(c.object).ToUtf8();
    EXPECT_EQ(log.front().Find(CString(u"Clicked(") + c.object), 0) << "every left click is reported";
    EXPECT_EQ(Actions(), c.actions) << CString(c.object).ToUtf8();
    EXPECT_EQ(view->m_clickInProgress, 0) << CString(c.object).ToUtf8();
  }
}

TEST_F(ObjectClickActionsTest, TheRequiredLevelIsCheckedBeforeAnyActionEvenABackRule) {
  loginManager->levels = {{"GENERAL", 2}, {"TOOLS", 1}};
  Click(u"Back");
  Click(u"Level");
  EXPECT_EQ(Actions(), V());
  EXPECT_EQ(Boxes(), (V{u"Not authorized to perform selected action (current authorization level: 2, required "
                        u"authorization level: 3 in authorization group GENERAL).",
                        u"Not authorized to perform selected action (current authorization level: 1, required "
                        u"authorization level: 2 in authorization group TOOLS)."}));
}

// A level that cannot be asked for opens no object that requires one; objects without a level stay open.
TEST_F(ObjectClickActionsTest, WhenTheLevelCannotBeAskedOnlyObjectsWithoutALevelOpen) {
  loginManager->fails = true;
  Click(u"Level");
  Click(u"GroupOnly");
  EXPECT_EQ(Actions(), V{u"Execute(6, t.vso)"});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].Find(u"required authorization level: 2 in authorization group TOOLS"), -1);
}

TEST_F(ObjectClickActionsTest, ASecondClickWhileADisplayOpeningIsPendingIsDropped) {
  CDVObject both = Object(u"Both");
  const POINT p = CentreOf(both);
  view->m_lastMousePosition = p;
  view->ClientToScreen(const_cast<POINT*>(&p));
  view->m_pressPoint = p;
  const POINT client = CentreOf(both);
  view->OnClickOnObjectDvPlayerCtrl(1, client.x, client.y, both, u"Both");
  view->OnClickOnObjectDvPlayerCtrl(1, client.x, client.y, both, u"Both");
  EXPECT_EQ(view->m_clickInProgress, 1);
  platform::ui::PumpMessages();
  EXPECT_EQ(Actions(), (V{u"Execute(3, a.kepl)", u"Execute(1, bay1.v)"}));
  EXPECT_EQ(view->m_clickInProgress, 0);
}

TEST_F(ObjectClickActionsTest, WhileNobodyIsLoggedInALeftClickOnlyAsksForTheLoginDialog) {
  LogOut();
  Click(u"Both");
  EXPECT_EQ(log, V{u"Login()"});
  EXPECT_EQ(view->m_clickInProgress, 0);
}

TEST_F(ObjectClickActionsTest, ClicksInsideAnEmbeddedDisplayReachItsInnerObject) {
  CDVObject emb = Object(u"Emb");
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ASSERT_TRUE(emb.GetExtent(&x1, &y1, &x2, &y2, 100));
  const LONG midY = (y1 + y2) / 2;
  POINT hot{x1 + 5, midY};
  Click(u"Emb", 1, &hot);
  EXPECT_EQ(log, (V{u"Clicked(Emb, , , )", u"Execute(1, inner.v)"}));
  log.clear();
  // Over the inner object without a click action: the embedded display itself has none either.
  POINT cold{x2 - 5, midY};
  Click(u"Emb", 1, &cold);
  EXPECT_EQ(Actions(), V());
  // An embedded display that takes no mouse events but carries a click attribute says where clicks are set.
  log.clear();
  Click(u"Deaf");
  EXPECT_EQ(log, V());
  EXPECT_EQ(Boxes(), V{u"Mouse clicks for embedded objects are configured in Vistrum."});
}

TEST_F(ObjectClickActionsTest, ClicksAreIgnoredWhileAModeOrAPanByClickIsPending) {
  view->SetCtrlZoomMode(FALSE);
  view->m_lastMousePosition = POINT{1, 1};
  CDVObject both = Object(u"Both");
  const POINT p = CentreOf(both);
  view->OnClickOnObjectDvPlayerCtrl(1, p.x, p.y, both, u"Both");
  view->ResetInteractionModes(TRUE, TRUE, TRUE, TRUE);
  app->m_panByClickPending = 1;
  view->OnClickOnObjectDvPlayerCtrl(1, p.x, p.y, both, u"Both");
  platform::ui::PumpMessages();
  EXPECT_EQ(log, V());
}

// ---- custom attributes and mapped variables ----

TEST_F(ObjectClickActionsTest, AttributesAndMappingsReadAsPairsAndText) {
  Write("pair.sd", "attribute B \"\"\ndatasource S\n variable Same long 0\n variable Other long 0\nend\n"
                   "object rectangle R\n rect 0 0 10 10\nend\n");
  Load("datasource P\n variable Same long 7\n variable Src long 0 signal \"x\" opc \"APL\\\\X\"\n"
       " variable Far long 5\nend\n"
       "object subdrawing S\n at 0 0\n file \"pair.sd\"\n attribute A \"1\"\n map Same Same\n map Other Src\nend\n");
  CDVObject s = Object(u"S");
  AttributeList own, inner;
  EXPECT_EQ(view->GetAllCustomAttributes(s, own, inner), CString(u"A=1,B=-"));
  AttributeList mapped;
  // The same name gives the value; a variable with a value list gives its second entry.
  EXPECT_EQ(view->GetSubdrawingMappedDataVariables(s, mapped, TRUE), CString(u"Same=7,Other=APL\\X"));
  CDVView innerView = s.GetSubdrawingView();
  CDVAttributes attributes = innerView.GetAttributes();
  CString value = u"untouched";
  EXPECT_TRUE(view->CheckSACustomAttribute(u"B", attributes, value, TRUE));
  EXPECT_EQ(value, CString());
  EXPECT_FALSE(view->CheckSACustomAttribute(u"C", attributes, value, FALSE));
}

TEST_F(ObjectClickActionsTest, TheGroupCountsOnlyWithALevelAndTheOwnAttributeComesFirst) {
  Write("auth.sd", "attribute SAAuthGroup \"TOOLS\"\nattribute SAAuthLevel \"9\"\n"
                   "object rectangle R\n rect 0 0 10 10\nend\n");
  Load("object subdrawing S\n at 0 0\n file \"auth.sd\"\n attribute SAAuthLevel \"3\"\nend\n"
       "object rectangle G\n rect 100 100 200 200\n attribute SAAuthGroup \"TOOLS\"\nend\n");
  const struct {
    const char16_t* object;
    const char* group;
    int required;
  } cases[] = {{u"S", "TOOLS", 3}, {u"G", "GENERAL", 0}};
  for (const auto& c : cases) {
    int sub = 0, found = 0, current = -1, required = -1;
    CString group;
    EXPECT_EQ(view->GetCustomAttrAuthorizationValues(TRUE, Object(c.object), sub, found, group, current, required), 1);
    EXPECT_EQ(group.ToUtf8(), c.group);
    EXPECT_EQ(required, c.required);
    EXPECT_EQ(current, c.group == std::string("TOOLS") ? 2 : 1);
  }
}

}  // namespace

// ---- an embedded display that contains itself ----

namespace {

// A display object model whose embedded display "loop.v" holds itself: a search that followed every
// embedding would never end.
class LoopingDisplay : public CDispatchObject {
 public:
  LoopingDisplay() {
    AddProperty(2, u"Type", [](CDispArgs&, COleVariant& r) { r = COleVariant(21L); }, nullptr);
    AddProperty(17, u"Detectable", [](CDispArgs&, COleVariant& r) { r = COleVariant(true); }, nullptr);
    AddProperty(1002, u"SubdrawingFile", [](CDispArgs&, COleVariant& r) { r = COleVariant(u"C:\\loop.v"); }, nullptr);
    AddProperty(1003, u"SubdrawingView", [this](CDispArgs&, COleVariant& r) {
      r = COleVariant::FromDispatch(new InnerView(this), false);
    }, nullptr);
  }

 private:
  class Objects : public CDispatchObject {
   public:
    explicit Objects(IDispatch* self) : m_self(self) {
      AddProperty(1, u"Count", [](CDispArgs&, COleVariant& r) { r = COleVariant(1L); }, nullptr);
      AddMethod(0, u"Item", [this](CDispArgs&, COleVariant& r) { r = COleVariant::FromDispatch(m_self); });
    }
    IDispatch* m_self;
  };
  class InnerView : public CDispatchObject {
   public:
    explicit InnerView(IDispatch* self) {
      AddProperty(5, u"Objects", [self](CDispArgs&, COleVariant& r) {
        r = COleVariant::FromDispatch(new Objects(self), false);
      }, nullptr);
    }
  };
};

TEST_F(ObjectClickActionsTest, TheEmbeddedSearchStopsAtADisplayAlreadyOnItsPath) {
  auto* loop = new LoopingDisplay;
  CString file;
  CDVObject found;
  EXPECT_EQ(view->CheckEmbeddedMouseClick(1, loop, file, found, 10, 10, TRUE), 0);
  EXPECT_TRUE(found.IsEmpty());
  EXPECT_EQ(file, CString());
  loop->Release();
}

}  // namespace
