#pragma once
// Shared fixture of the definition tests: a private drive C: with an installation (configuration folder,
// one application APL1 with its picture folder, one user op1), fake application services, a fake login
// manager answering levels per group, and the layout-handling base that owns the definition objects.

#include "services/AppServices.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/DispatchObject.h"
#include "platform/com/OleException.h"
#include "platform/fs/PathMap.h"
#include "platform/profile/Profile.h"
#include "platform/ui/MessageBox.h"
#include "view/CorvaneView.h"

#include "TestEnv.h"
#include "support/StringPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace defs_test {

// The login manager's level query: a level per group; a group without level, or `fail`, fails the call.
class FakeLoginManager : public CDispatchObject {
 public:
  FakeLoginManager() {
    AddMethod(1, u"AuthorizationLevel",
              [this](CDispArgs& args, COleVariant&) {
                ++calls;
                const auto it = levels.find(args.String(0).qstr());
                if (fail || it == levels.end()) throw COleException(E_FAIL);
                args.SetLong(1, it->second);
              });
  }
  std::map<QString, int> levels;
  bool fail = false;
  int calls = 0;
};

// Stands for an outside object that only has to exist.
class DummyObject : public CDispatchObject {};

class FakeView : public CCorvaneView {
 public:
  BOOL GetVisibleWorldRect(LONG& x1, LONG& y1, LONG& x2, LONG& y2, LONG) override {
    x1 = rect[0]; y1 = rect[1]; x2 = rect[2]; y2 = rect[3];
    return ok;
  }
  BOOL GetVisibleCenterPoint(LONG& x, LONG& y, BOOL) override {
    x = center[0]; y = center[1];
    return ok;
  }
  LONG rect[4] = {300, 400, 100, 200};
  LONG center[2] = {200, 300};
  BOOL ok = TRUE;
};

class FakeApp : public CAppServices {
 public:
  BOOL IsUserLoggedIn() const override { return loggedIn; }
  COleVariant GetInstanceHandlerNamedValue(const CString& name) override {
    return name == u"SYS_STARTUP_PATH" ? COleVariant(CString(u"C:\\kn")) : COleVariant();
  }
  HRESULT GetCurrentUserDir(CString& folder) override {
    if (loggedIn) folder = userDir;
    return S_OK;
  }
  HRESULT GetSessionUserName(CString& name) override {
    if (!loggedIn) return E_FAIL;
    name = user;
    return S_OK;
  }
  HRESULT DoTheFileShadowingForIniFile(const CString& file, BOOL) override {
    shadowed.push_back(file);
    return S_OK;
  }
  CString GetLoadedViewFile() const override { return loadedView; }
  BOOL IsAnonymousSession() const override { return anonymous; }
  CString GetLoggedInApplicationName() const override { return loggedIn ? application : CString(); }
  CString GetCorvaneLang() const override { return language; }
  double GetCurrentScaleFactor() const override { return scale; }
  IShownView* GetShownView() const override { return view; }
  IDispatch* GetViewControl(int viewKind) const override {
    const auto it = controls.find(viewKind);
    return it == controls.end() ? nullptr : it->second;
  }

  BOOL loggedIn = FALSE;
  BOOL anonymous = FALSE;
  CString user = u"op1";
  CString application = u"APL1";
  CString userDir = u"C:\\kn\\apl\\APL1\\par\\op1\\";
  CString loadedView;
  CString language = u"EN";
  double scale = 1.0;
  CCorvaneView* view = nullptr;
  std::map<int, IDispatch*> controls;
  std::vector<CString> shadowed;
};

class DefsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's own string table answers the texts.
    static CNLSResourceLoader* const loader = [] {
      auto* created = new CNLSResourceLoader();
      created->LoadDefaultResourceDll(CNLSResourceLoader::GetAppPath() + CNLSResourceLoader::GetAppFileName());
      return created;
    }();
    (void)loader;
    m_root = testenv::NewScratchFolder("defs");
    platform::fs::SetDrive(u'C', m_root);
    for (const char* folder : {"kn/sa_pax/defaults/misc", "kn/apl/APL1/par/apl", "kn/apl/APL1/par/op1",
                               "kn/apl/APL1/PICT/Main"}) {
      QDir().mkpath(m_root + "/" + folder);
    }
    m_dummy = new DummyObject;
    m_loginManager = new FakeLoginManager;
    m_app.SetInstanceHandler(m_dummy);
    m_app.SetLoginManager(m_loginManager);
    SetAppServices(&m_app);
    m_layout.m_pIniFileHandle = &m_ini;
  }
  void TearDown() override {
    SetAppServices(nullptr);
    m_loginManager->Release();
    m_dummy->Release();
  }

  void LogIn(std::map<QString, int> levels = {}) {
    m_app.loggedIn = TRUE;
    m_loginManager->levels = std::move(levels);
    // The user's settings file exists once the user has logged in before.
    Write(UserIni(), u"INI_INDEX", u"CorvaneIniFileRunningIndex", u"114");
  }

  CString Write(const CString& file, const CString& section, const CString& key, const CString& value) {
    EXPECT_TRUE(m_ini.WriteIniString(section, key, value, file, TRUE)) << file.ToUtf8();
    return file;
  }
  CString Read(const CString& file, const CString& section, const CString& key) {
    if (!m_ini.IniKeyExists(file, section, key)) return CString(u"<missing>");
    return m_ini.GetIniString(file, section, key);
  }
  bool SectionExists(const CString& file, const CString& section) { return m_ini.IniSectionExists(file, section); }

  // "AutoZoom" of "FILEVIEW" in the logged-in user's settings file, taken in by the settings pass as every
  // start and login does.
  void SetAutoZoomSetting(const char16_t* value) {
    Write(DefaultIni(), u"INI_INDEX", u"CorvaneIniFileRunningIndex", u"114");
    Write(UserIni(), u"FILEVIEW", u"AutoZoom", value);
    CString startDisplay;
    ASSERT_TRUE(m_layout.GetIniFileHandling().MakeINIFileHandling(startDisplay, CString()));
  }

  // Files of the installation (the application and user files exist only while logged in).
  CString AppIni() const { return u"C:\\kn\\apl\\APL1\\par\\apl\\Corvane.ini"; }
  CString UserIni() const { return u"C:\\kn\\apl\\APL1\\par\\op1\\Corvane.ini"; }
  CString DefaultIni() const { return u"C:\\kn\\sa_pax\\defaults\\misc\\default_Corvane.ini"; }
  CString MainDisplay() const { return u"C:\\kn\\apl\\APL1\\PICT\\Main.sd"; }
  CString MainFolderFile(const char16_t* name) const { return CString(u"C:\\kn\\apl\\APL1\\PICT\\Main\\") + name; }
  QString Native(const CString& file) const { return platform::fs::ToNative(file); }

  QString m_root;
  FakeApp m_app;
  DummyObject* m_dummy = nullptr;
  FakeLoginManager* m_loginManager = nullptr;
  CIniFileHandle m_ini;
  CLayoutHandling m_layout;
};

}  // namespace defs_test
