#pragma once
// A main frame for tests: the frame window offscreen on a scratch drive C: (with the install fixture's
// application services), its main bar created and the finders pointed at it, message boxes recorded, and a
// login manager that answers the levels a test gives it.
//
//   frametest::FrameHost host;
//   ASSERT_TRUE(host.LoadDefault());        // the built-in layout, general tool slots filled
//   host.frame.DoViewConfigTheHiding();
//   EXPECT_TRUE(host.Band(u"tbMain")->Visible());

#include "commandbar/BarTestSupport.h"
#include "frame/MainFrame.h"
#include "support/StandInLog.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "substitutes/bar/ActiveBarControl.h"
#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "substitutes/bar/BarWidget.h"

#include <QString>

#include <map>

namespace frametest {

// The login manager's level query: the user's level per group; a group it does not know fails.
class FakeLoginManager : public CDispatchObject {
 public:
  FakeLoginManager() {
    AddMethod(1, u"AuthorizationLevel", [this](CDispArgs& args, COleVariant&) {
      const auto it = levels.find(args.String(0).qstr());
      if (it == levels.end()) throw COleException(E_FAIL);
      args.SetLong(1, it->second);
    });
  }
  std::map<QString, int> levels;
};

// A band or child band of a bar by name (borrowed; null when missing).
inline CBarBand* FindBand(CActiveBarControl* bar, const CString& name) {
  for (CBarBand* band : bar->Bands()->Items()) {
    if (band->NameIs(name)) return band;
    for (CBarBand* child : band->ChildBands()->Items()) {
      if (child->NameIs(name)) return child;
    }
  }
  return nullptr;
}

// `Frame` is CMainFrame or a test's own frame class derived from it.
template <class Frame>
class BasicFrameHost {
 public:
  static constexpr const char16_t* kDefaultLayout = u"C:\\kn\\sa_pax\\defaults\\misc\\SDIActiveBar.tb2";

  explicit BasicFrameHost(const QString& hint = QStringLiteral("frame")) : install(hint) {
    bartest::LoadEnglishTexts();
    RegisterBarControlFactories();
    install.app.SetLoginManager(loginManager);
    RECT rect{0, 0, 1024, 700};
    created = frame.Create(nullptr, u"Frame test", WS_OVERLAPPEDWINDOW, rect, nullptr, 0) &&
              frame.CreateActBarControl(&frame, nullptr, TRUE);
    frame.m_pActiveBar = frame.GetActBarPtr();
    frame.m_toolInitializations.m_pActiveBar = frame.GetActBarPtr();
    frame.m_dwSavingLayoutMutexWait = 2000;
    frame.m_sDefaultLayoutFile = kDefaultLayout;
  }
  ~BasicFrameHost() {
    if (frame.GetActBarPtr()->GetSafeHwnd()) frame.GetActBarPtr()->DestroyWindow();
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    install.app.SetLoginManager(nullptr);
    loginManager->Release();
  }
  BasicFrameHost(const BasicFrameHost&) = delete;
  BasicFrameHost& operator=(const BasicFrameHost&) = delete;

  // The built-in layout with the general tool slots filled as the frame fills them after a load.
  bool LoadDefault() { return frame.LoadDefaultLayout() && InitializeActBarTools(); }
  // A small layout (general tool slots not filled).
  bool LoadText(const QByteArray& text) {
    const CString path = u"C:\\kn\\temp\\fixture.tb2";
    install.Write(path, text);
    return frame.LoadLayoutFile(path, FALSE) != FALSE;
  }
  // The frame's tool cache fill after a layout load.
  bool InitializeActBarTools() { return frame.InitializeActBarTools() != FALSE; }
  // A user of the scratch installation whose layout files the frame uses, named as the login names them;
  // the user's folder.
  CString UseUserLayoutFiles(const CString& application = u"APL1", const CString& user = u"USER1") {
    const CString folder = install.AddUser(application, user);
    frame.m_sLayoutFile = folder + u"SDIActiveBar.tb2";
    frame.m_sChangesFile = folder + u"SDIActiveBar.chg";
    frame.m_sMenuUsageFile = folder + u"MenuUsage.mnu";
    return folder;
  }

  // The substitute behind the main bar and its bands and tools (borrowed; null when missing).
  CActiveBarControl* Bar() {
    return dynamic_cast<CActiveBarControl*>(frame.GetActBarPtr()->GetControlDispatch());
  }
  CBarBand* Band(const CString& name) { return FindBand(Bar(), name); }
  // The bar's own tool with that id.
  CBarTool* BarTool(LONG id) { return Bar()->Tools()->FindById(id); }
  // Takes a band out of the bar (a layout without it).
  void RemoveBand(const CString& name) {
    CBarBand* band = Bar()->Bands()->FindByName(name);
    if (band) Bar()->Bands()->Remove(band);
  }

  bartest::MessageBoxes boxes;
  testenv::InstallFixture install;
  FakeLoginManager* loginManager = new FakeLoginManager;
  testenv::StandInLog<Frame> frame;
  bool created = false;
};

using FrameHost = BasicFrameHost<CMainFrame>;

}  // namespace frametest
