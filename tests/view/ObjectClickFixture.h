#pragma once
// Shared by the tests of object clicks, the tool launcher and the context menu: the view on a loaded display
// with a user logged in (application DEMO, home C:\kn\apl\DEMO\), a login manager that answers the user's
// level per group (or fails), and a click host that records what the view asks of the frame as lines:
//   "Clicked(ext, name, type, opc)", "DialogOpened(key, value)", "Execute(kind, text)", "ChangePicture(text)",
//   "Login()", "Back()", "ZoomIn()", "ZoomOut()", "PicMenu()", "NetworkEditor(flag)", "Menu(caption|...)".
// The menu is the frame's real directory-tree menu; showing it records the captions of its items instead.

#include "ViewFixture.h"

#include "commandbar/BarCollection.h"
#include "commandbar/FSMenu.h"
#include "controls/ActBarTool.h"
#include "controls/DVAttributes.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVView.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/ui/MessageBox.h"
#include "support/LoginHandlerStub.h"
#include "view/ObjectClickHost.h"

#include <map>

namespace clicktest {

// The login manager's level query, per group; `fails` makes every query fail.
class FakeLoginManager : public CDispatchObject {
 public:
  FakeLoginManager() {
    AddMethod(1, u"AuthorizationLevel", [this](CDispArgs& a, COleVariant&) {
      if (fails) throw COleException(E_FAIL);
      const auto found = levels.find(a.String(0).ToUtf8());
      a.SetLong(1, found == levels.end() ? 0 : found->second);
    });
  }
  std::map<std::string, LONG> levels;
  bool fails = false;
};

class RecordingHost : public CMainFrameClickHost {
 public:
  explicit RecordingHost(std::vector<CString>& log) : m_log(log) {}
  BOOL HasFrame() override { return TRUE; }
  void ReportObjectClicked(LONG, LONG, const CString& ext, const CString& name, const CString& type,
                           const CString& opc) override {
    m_log.push_back(u"Clicked(" + ext + u", " + name + u", " + type + u", " + opc + u")");
  }
  void ReportDialogOpened(LONG, LONG, const CString& key, const CString& value) override {
    m_log.push_back(u"DialogOpened(" + key + u", " + value + u")");
  }
  void ExecuteTextCmd(int kind, const CString& text, const ObjectCommandContext& context, BOOL) override {
    m_log.push_back(CString::Formatted(u"Execute(%d, ", kind) + text + u")");
    lastContext = context;
  }
  void HandlePicAndZoomCoordsOpening(const CString& text) override { m_log.push_back(u"ChangePicture(" + text + u")"); }
  void ShowLoginDialog() override { m_log.push_back(u"Login()"); }
  void GoBack() override { m_log.push_back(u"Back()"); }
  void ZoomIn() override { m_log.push_back(u"ZoomIn()"); }
  void ZoomOut() override { m_log.push_back(u"ZoomOut()"); }
  void ShowPicSpecificMenu() override { m_log.push_back(u"PicMenu()"); }
  void UpdatePictureSpecificMenu() override {}
  std::vector<CString> GetArgsForMenusVec(const CString&, const ObjectCommandContext&) override { return arguments; }
  CString GetArgsForMenus(const CString&, const ObjectCommandContext&) override { return u"\"DEMO\""; }
  int GetMenuLanguageFolderMode() override { return languageMode; }
  void ShowMenu(CFSMenu& menu, POINT, BOOL) override {
    CString line = u"Menu(";
    CBarCollection tools(menu.GetTools(0));
    for (LONG i = 0; i < tools.Count(); ++i) {
      CActBarTool tool(tools.Item(i));
      if (i > 0) line += u"|";
      line += tool.GetCaptionProperty();
    }
    m_log.push_back(line + u")");
    if (showForReal) CMainFrameClickHost::ShowMenu(menu, POINT{0, 0}, TRUE);
  }
  BOOL IsLumenPackageInstalled(int) override { return lumenInstalled; }
  void AddNetworkEditorMenuItems(CFSMenu&, const CString&, const CString&, int, POINT, DWORD flag) override {
    m_log.push_back(CString::Formatted(u"NetworkEditor(0x%lX)", static_cast<unsigned long>(flag)));
  }

  std::vector<CString> arguments;
  ObjectCommandContext lastContext;
  int languageMode = 3;
  BOOL lumenInstalled = FALSE;
  bool showForReal = false;

 private:
  std::vector<CString>& m_log;
};

class ObjectClickTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    app->m_loginHandler = new testenv::LoginHandlerStub;
    app->m_loginHandler->m_connected = TRUE;
    app->m_loginHandler->m_appNumber = 1;
    app->m_loginHandler->m_appName = u"DEMO";
    app->m_loginHandler->m_userDir = u"C:\\kn\\apl\\DEMO\\par\\OPERATOR\\";
    loginManager = new FakeLoginManager;
    app->SetLoginManager(loginManager);
    auto recording = std::make_unique<RecordingHost>(log);
    host = recording.get();
    view->SetClickHost(std::move(recording));
    platform::ui::ClearShownMessageBoxes();
  }
  void TearDown() override {
    app->SetLoginManager(nullptr);
    loginManager->Release();
    ViewTest::TearDown();
  }
  void LogOut() { app->m_loginHandler->m_appNumber = -1; }

  // The object of the shown display with that name; null when there is none.
  CDVObject Object(const CString& name) {
    CDVView shown = Player().GetView();
    CDVObjects objects(shown.GetDispatchProperty5());
    for (LONG i = 1; i <= objects.GetLongProperty1(); ++i) {
      CDVObject object = objects.Item(COleVariant(i));
      if (object.GetBstrProperty1() == name) return object;
    }
    return CDVObject();
  }
  // The centre of the object in client coordinates.
  POINT CentreOf(CDVObject& object) {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_TRUE(object.GetExtent(&x1, &y1, &x2, &y2, 100));
    return POINT{(x1 + x2) / 2, (y1 + y2) / 2};
  }
  // A click as the control raises it: the mouse was over the point and pressed there; the view's posted
  // actions run afterwards.
  void Click(const CString& name, short button = 1, POINT* at = nullptr) {
    CDVObject object = Object(name);
    ASSERT_FALSE(object.IsEmpty()) << name.ToUtf8();
    const POINT p = at ? *at : CentreOf(object);
    view->m_lastMousePosition = p;
    POINT screen = p;
    view->ClientToScreen(&screen);
    view->m_pressPoint = screen;
    view->OnClickOnObjectDvPlayerCtrl(button, p.x, p.y, object, name);
    platform::ui::PumpMessages();
  }
  std::vector<CString> Boxes() const {
    std::vector<CString> texts;
    for (const auto& box : platform::ui::ShownMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // The log without the click reports.
  std::vector<CString> Actions() const {
    std::vector<CString> actions;
    for (const CString& line : log) {
      if (line.Find(u"Clicked(") != 0) actions.push_back(line);
    }
    return actions;
  }

  std::vector<CString> log;
  RecordingHost* host = nullptr;
  FakeLoginManager* loginManager = nullptr;
};

}  // namespace clicktest
