// The tool launcher: a component registered with the program receives the object's values in their fixed
// order, a failing call is shown and the rest still arrive, the component opens when the view's message is
// handled, a second launch meanwhile is refused, and a ProgID nobody registered creates nothing.

#include "ObjectClickFixture.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/SafeArray.h"
#include "protocol/ToolLauncher.h"

namespace {

using clicktest::ObjectClickTest;
using V = std::vector<CString>;
using ClickedObjectRecord = CCorvaneView::ClickedObjectRecord;

// SetUp and TearDown must use the same class id, so that the factory registered is the one
// removed.
const CLSID kToolClass = platform::com::GuidFromText(u"{6D1E7A40-2B44-4C8B-9D0E-5A1C3B7E9F21}");

// A tool component that records its calls as "Name(arguments)"; `failing` names a method that fails.
class RecordingTool : public CDispatchObject {
 public:
  // The calls go into the fixture's list by reference, so they can still be checked when the tool
  // itself is gone.
  RecordingTool(V& calls, CString failing) : m_calls(calls), m_failing(std::move(failing)) {
    using namespace toollauncher;
    AddInterface(platform::com::GuidFromText(kInterface));
    // Only the sign of the argument is recorded, because its value can differ from run to run: a
    // positive one gives "OpenTool(1)".
    Add(kOpenTool, u"OpenTool", [](CDispArgs& a) { return CString::Formatted(u"%ld", static_cast<long>(a.Long(0) > 0)); });
    Add(kSetAuthorizationLevel, u"SetAuthorizationLevel", [](CDispArgs& a) { return CString::Formatted(u"%ld", a.Long(0)); });
    Add(kGetAuthorisationLevel, u"GetAuthorisationLevel", [](CDispArgs& a) {
      // The tool answers through its argument. The fixture's login manager has level 4 for TOOLS,
      // which is why SetAuthorizationLevel(4) follows. The record itself stays
      // "GetAuthorisationLevel()".
      a.SetString(0, u"TOOLS");
      return CString();
    });
    Add(kSetKeyValue, u"SetKeyValue", [](CDispArgs& a) { return a.String(0) + u"=" + a.String(1); });
    Add(kSetSymbolName, u"SetSymbolName", [](CDispArgs& a) { return a.String(0); });
    Add(kSetLanguage, u"SetLanguage", [](CDispArgs& a) { return a.String(0); });
    Add(kSetDataVariable, u"SetDataVariable", [](CDispArgs& a) { return a.String(0); });
    Add(kSetMappedViewVariable, u"SetMappedViewVariable", [](CDispArgs& a) {
      // FALSE keeps the driver from releasing the object, which still belongs to the call's
      // arguments.
      COleDispatchDriver variable(a.Dispatch(1), FALSE);
      CString name;
      if (!variable.IsEmpty()) variable.GetProperty(1, VT_BSTR, &name);
      return a.String(0) + u"->" + name;
    });
    Add(kSetObjectReference, u"SetObjectReference", [](CDispArgs& a) {
      const COleVariant value = a.Variant(1);
      CString text = a.String(0);
      if (value.vt == (VT_ARRAY | VT_VARIANT)) {
        // The initial -1 leaves the loop without a pass if the bound cannot be read.
        LONG upper = -1;
        SafeArrayGetUBound(value.parray, 1, &upper);
        for (LONG i = 0; i <= upper; ++i) {
          COleVariant element;
          SafeArrayGetElement(value.parray, &i, static_cast<VARIANT*>(&element));
          // The colon marks the first element and commas the others, so DEMO, an empty text and Q1
          // become "SkyletArgs:DEMO,,Q1" and the empty element stays visible.
          text += (i == 0 ? u":" : u",") + element.ToString();
        }
      } else if (value.vt == VT_I4 && (text == u"DLG_TIMEOUT" || text.Find(u"OFFSET") > 0)) {
        // Just these integers are recorded with their value. Other references, such as
        // hwndParentView, appear by name alone.
        text += CString::Formatted(u"=%ld", value.lVal);
      }
      return text;
    });
  }

 private:
  void Add(DISPID id, const char16_t* name, std::function<CString(CDispArgs&)> describe) {
    const CString method(name);
    AddMethod(id, name, [this, method, describe](CDispArgs& a, COleVariant&) {
      // The call is recorded before the failure is thrown, so a failing method still shows up at
      // its place in the order.
      m_calls.push_back(method + u"(" + describe(a) + u")");
      if (method == m_failing) throw COleException(E_FAIL);
    });
  }
  V& m_calls;
  CString m_failing;
};

class ToolLauncherTest : public ObjectClickTest {
 protected:
  void SetUp() override {
    ObjectClickTest::SetUp();
    platform::com::RegisterClassFactory(kToolClass, u"Test.Tool", [this](QWidget*, platform::com::CreatedObject* out) {
      // The fixture's failing member is read when the tool is created, so a test can set it after
      // SetUp as long as it does so before the launch.
      out->object = static_cast<IDispatch*>(new RecordingTool(toolCalls, failing));
      return S_OK;
    });
    // The embedded file is written before the display that names it is loaded. It contributes the
    // attribute Inner and the variable Pos; the object adds the attribute K and maps Pos to Src.
    // The launcher has to pass on values from both.
    Write("map.sd", "attribute Inner \"i\"\ndatasource S\n variable Pos long 0\nend\nobject rectangle R\n"
                    " rect -300 -300 300 300\nend\n");
    Load("extent -8000 -6000 8000 6000\ndatasource P\n variable Src long 0\nend\n"
         "object subdrawing Tool\n at 0 0\n file \"map.sd\"\n map Pos Src\n"
         " attribute ToolLauncherProgId \"Test.Tool\"\n attribute K \"v\"\nend\n"
         "object rectangle Unknown\n rect 2000 2000 3000 3000\n attribute ToolLauncherProgId \"Nobody.Tool\"\nend\n");
    loginManager->levels = {{"TOOLS", 4}};
  }
  void TearDown() override {
    // The factory holds a pointer to this fixture, so it must be gone before the fixture is.
    platform::com::UnregisterClassFactory(kToolClass);
    ObjectClickTest::TearDown();
  }
  V toolCalls;
  CString failing;
};

TEST_F(ToolLauncherTest, TheComponentGetsTheObjectsValuesInOrderAndOpensAfterTheEvent) {
  // The launcher strips the quotes inside a value as well as those around it: the three arguments
  // arrive as DEMO, an empty text and Q1.
  host->arguments = {u"\"DEMO\"", u"\"\"", u"\"Q\"1\""};
  failing = u"SetLanguage";
  Click(u"Tool");
  EXPECT_EQ(log, (V{u"Clicked(Tool, , , )", u"DialogOpened(ToolLauncherProgId, Test.Tool)"}));
  // The whole list is compared, so an added, missing or moved call fails the test. SetLanguage
  // fails in the middle, yet everything after it up to OpenTool is still called.
  EXPECT_EQ(toolCalls,
            (V{u"SetSymbolName(Tool)", u"SetObjectReference(Font)", u"SetObjectReference(FontColor)",
               u"SetObjectReference(KelvaneLoginManager.IKelvaneLog.1)", u"SetObjectReference(hwndParentView)",
               u"SetKeyValue(ToolLauncherProgId=Test.Tool)", u"SetKeyValue(K=v)", u"SetKeyValue(Inner=i)",
               u"SetLanguage(" + app->GetCorvaneLang() + u")", u"SetDataVariable(Pos)", u"SetMappedViewVariable(Pos->Src)",
               u"GetAuthorisationLevel()", u"SetAuthorizationLevel(4)", u"SetObjectReference(SkyletArgs:DEMO,,Q1)",
               u"SetObjectReference(DLG_TIMEOUT=100)", u"SetObjectReference(X_OFFSET=10)",
               u"SetObjectReference(Y_OFFSET=10)", u"OpenTool(1)"}));
  ASSERT_EQ(Boxes().size(), 1u);
  // The error number is E_FAIL, the code the recording tool throws.
  EXPECT_EQ(Boxes()[0], CString(u"Component 'Test.Tool' did not handle errors correctly.\nFailed function: "
                                u"SetLanguage\nError information: \nError number: 0x80004005"));
  // The failed call must not leave the launch marked as running, or later launches would be
  // refused.
  EXPECT_EQ(view->m_toolLaunchInProgress, 0);
}

TEST_F(ToolLauncherTest, ASecondLaunchBeforeTheFirstOpenedIsRefused) {
  CDVObject tool = Object(u"Tool");
  const POINT p = CentreOf(tool);
  view->m_lastMousePosition = p;
  ClickedObjectRecord data;
  data.extendedName = u"Tool";
  // Called directly instead of by a click, so that no message is handled between the two calls.
  // The first launch is then still waiting for the view's message when the second one comes.
  view->ToolLauncherSaOpenDialog(p.x, p.y, tool, u"ToolLauncherProgId", FALSE, data);
  view->ToolLauncherSaOpenDialog(p.x, p.y, tool, u"ToolLauncherProgId", FALSE, data);
  EXPECT_EQ(Boxes(), V{u"Already opening a tool, please try again later."});
  // Now the waiting message is handled and the first tool opens; the refused launch left nothing
  // behind that would open another.
  platform::ui::PumpMessages();
  EXPECT_EQ(std::count(toolCalls.begin(), toolCalls.end(), CString(u"OpenTool(1)")), 1);
  // No arguments: no "SkyletArgs"; no item id: no "OPCItemID".
  for (const CString& call : toolCalls) {
    EXPECT_EQ(call.Find(u"SkyletArgs"), -1);
    EXPECT_EQ(call.Find(u"OPCItemID"), -1);
  }
}

TEST_F(ToolLauncherTest, AProgIdNobodyRegisteredCreatesNothing) {
  Click(u"Unknown");
  EXPECT_EQ(Boxes(), V{u"Error when finding ProgID 'Nobody.Tool'. Component not registered?\n"});
  // The launch ended early, and the mark must be cleared on this path too.
  EXPECT_EQ(view->m_toolLaunchInProgress, 0);
  EXPECT_EQ(view->m_pToolLauncher, nullptr);
  EXPECT_TRUE(toolCalls.empty());
}

// The IED tools' ProgID is not created: its tool menu opens as a visual tool from the installation.
TEST_F(ToolLauncherTest, TheIedToolsProgIdOpensItsToolMenuInstead) {
  // The ProgID stands in the embedded file and not on the object, so the launcher has to find it
  // there.
  Write("iedtools.sd", "attribute ToolLauncherProgId \"pax510rt.PAX510IEDTOOLS\"\nobject rectangle R\n"
                       " rect -300 -300 300 300\nend\n");
  Load("extent -8000 -6000 8000 6000\nobject subdrawing Ied\n at 0 0\n file \"iedtools.sd\"\n"
       " attribute SAOpenDialogOnClick \"\"\nend\n");
  Click(u"Ied");
  EXPECT_EQ(Boxes(), V{u"File C:\\kn\\sa_pax\\base\\bbone\\use\\BGU_TMENU.VSO does not exist."});
  const QString file = platform::fs::ToNative(u"C:\\kn\\sa_pax\\base\\bbone\\use\\BGU_TMENU.VSO");
  // The menu only has to exist for the second click, so an empty file is enough. The path is first
  // turned into the native one the program looks at.
  QDir().mkpath(QFileInfo(file).path());
  QFile(file).open(QIODevice::WriteOnly);
  // Drops what the first click logged, so that Actions holds the second click alone.
  log.clear();
  Click(u"Ied");
  EXPECT_EQ(Actions(), V{u"Execute(6, C:\\kn\\sa_pax\\base\\bbone\\use\\BGU_TMENU.VSO@1TOOLMENU@2@31@4SGTS:-1)"});
  EXPECT_TRUE(toolCalls.empty());
}

}  // namespace
