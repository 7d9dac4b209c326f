#pragma once
// A small base-system installation for tests: a scratch folder mapped as drive C:, the base system's
// folder layout below it, applications, users and displays, and a fake of the application services that
// answers the install root and the display engine root through a fake instance handler, tells who is
// logged in and records shadowing requests.
//
//   testenv::InstallFixture install("settings");
//   install.AddUser("APL1", "USER1");                 // C:\kn\apl\APL1\par\USER1\ (folders created)
//   install.app.LogIn("APL1", "USER1");
//   install.WriteAnsi(u"C:\\kn\\sa_pax\\defaults\\misc\\Corvane.ini", "...");
//
// Installs its application services on construction and removes them on destruction; one fixture at a
// time per test program.

#include "services/AppServices.h"
#include "platform/text/String.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace testenv {

// Application services of a test: every answer is a public field.
class FakeAppServices : public CAppServices {
 public:
  FakeAppServices();
  ~FakeAppServices() override;

  BOOL IsUserLoggedIn() const override { return loggedIn; }
  HRESULT DoTheFileShadowingForIniFile(const CString& file, BOOL takeMutex) override;
  HRESULT DoTheFileShadowingForNoteMarkerIniFile(const CString& file, BOOL takeMutex) override;
  HRESULT DoTheFileShadowingForKeplFile(const CString& file, BOOL takeMutex) override;
  HRESULT DoTheFileShadowing(const CString& file) override;
  HRESULT GetCurrentUserDir(CString& folder) override;
  HRESULT GetSessionUserName(CString& name) override;
  BOOL IsSessionWithoutStartupSettings() const override { return withoutStartupSettings; }
  CString GetLayoutName() const override { return layoutName; }
  BOOL IsLightMode() const override { return lightMode; }
  CString GetCommandLineStartDisplay() const override { return commandLineDisplay; }
  CString GetLoadedViewFile() const override { return loadedView; }
  void CheckIfOneOfTheListViews(const CString& name, int& viewKind, int& alarmTemplate) const override;
  HRESULT CheckTimeFormat(const CString& format) override;
  CString GetSessionInfoText() const override { return sessionInfoText; }
  CString GetCorvaneLang() const override { return language; }

  // Logs the user in to the application of the fixture's layout (user folder C:\kn\apl\<app>\par\<user>\).
  void LogIn(const CString& application, const CString& user);
  void LogOut();

  BOOL loggedIn = FALSE;
  CString userFolder;  // with a trailing backslash
  CString sessionUser;
  BOOL withoutStartupSettings = FALSE;
  CString layoutName;
  BOOL lightMode = FALSE;
  CString commandLineDisplay;
  CString loadedView;
  HRESULT timeFormatResult = E_NOINTERFACE;
  CString sessionInfoText;
  CString language = u"EN";
  std::vector<CString> checkedTimeFormats;
  std::vector<CString> shadowedIniFiles;
  std::vector<CString> shadowedNoteMarkerFiles;
  std::vector<CString> shadowedKeplFiles;
  std::vector<CString> shadowedFiles;  // requests without a mutex (layout files)
};

class InstallFixture {
 public:
  // Maps a fresh scratch folder as drive C: and creates the base system's folders below it. The install
  // root is "C:" and the display engine root "C:\kn\prog\graphicsEngine".
  explicit InstallFixture(const QString& hint = QString());
  ~InstallFixture();
  InstallFixture(const InstallFixture&) = delete;
  InstallFixture& operator=(const InstallFixture&) = delete;

  static constexpr const char16_t* kConfigFolder = u"C:\\kn\\sa_pax\\defaults\\misc\\";
  static constexpr const char16_t* kTempFolder = u"C:\\kn\\temp\\";
  static constexpr const char16_t* kViewsFolder = u"C:\\kn\\prog\\graphicsEngine\\lib\\views\\";

  // The native path of a program path on drive C:.
  QString Native(const CString& programPath) const;
  bool Exists(const CString& programPath) const;
  // Whole-file writes and reads (missing folders are created); Read gives "<missing>" for no file.
  void Write(const CString& programPath, const QByteArray& bytes) const;
  void WriteAnsi(const CString& programPath, const QString& text) const;    // Windows-1252, CRLF as given
  void WriteUtf16(const CString& programPath, const QString& text) const;   // FF FE + UTF-16LE
  QByteArray Read(const CString& programPath) const;
  // The text of a file written by the profile functions (UTF-16LE with mark, else 8-bit).
  QString ReadText(const CString& programPath) const;
  void MakeFolder(const CString& programPath) const;

  // Folders of an application (home, par\apl, PICT) and a user; the results end with a backslash.
  CString AddApplication(const CString& application) const;
  CString AddUser(const CString& application, const CString& user) const;
  // An empty display file in the application's picture folder; returns its program path.
  CString AddDisplay(const CString& application, const CString& fileName) const;

  // Named values the fake instance handler answers ("SYS_STARTUP_PATH", "DV_REG_PATH", ...); a removed
  // name makes the call fail.
  void SetNamedValue(const CString& name, const CString& value);
  void RemoveNamedValue(const CString& name);
  // Drops the instance handler altogether (every named value missing).
  void RemoveInstanceHandler();

  FakeAppServices app;

 private:
  QString m_root;
  IDispatch* m_instanceHandler = nullptr;
  std::map<CString, CString>* m_namedValues;
};

}  // namespace testenv
