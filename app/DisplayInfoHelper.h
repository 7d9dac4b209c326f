#pragma once
// CDisplayInfoHelper: the application's display-information object. The document attaches it to the process
// display control before each load; it keeps the variables of the loaded display's "DisplayInfo" data
// source current (user language and name, visibility priority, visible world area), prepares the
// display's measurement values after the load (the decimals of their value text come from their fourth
// variable mapping), and collects the file names of the embedded displays (".v") it meets on the way,
// which the application reads to watch those files too.
//
// Visibility and area are written only when they changed. A display without "DisplayInfo" is not written
// to again until the next attach. Embedded displays are entered whatever their depth, but a display that is
// already on the path from the loaded display down to it is not entered again, so a display that embeds
// itself, directly or through others, is walked once.
//
// Every call of the control goes through the display object model; a missing control, view, data source
// or variable skips the write. UI thread only.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <vector>

class CDVDataSource;
class CDVObject;
class CDVObjects;
class CDVPlayer;
class CDVView;
class COleVariant;

class CDisplayInfoHelper {
 public:
  static constexpr const char16_t* kDataSourceName = u"DisplayInfo";
  // The text of the message box shown when preparing the objects fails.
  static constexpr const char16_t* kPrepareFailedText = u"Fatal error when preparing objects.";

  CDisplayInfoHelper();
  ~CDisplayInfoHelper();
  CDisplayInfoHelper(const CDisplayInfoHelper&) = delete;
  CDisplayInfoHelper& operator=(const CDisplayInfoHelper&) = delete;

  // Forgets the control and every remembered value (and the embedded displays met so far).
  void Reset();
  // Reset, then remembers the control (not owned).
  void Attach(CDVPlayer* control);
  CDVPlayer* GetControl() const { return m_control; }

  // Remember the value and write it; both are written every time.
  void SetUserLanguage(LONG language);
  // The session's language as the document reads it (a language code text), and the one handed last.
  void SetUserLanguage(const CString& language);
  const CString& GetUserLanguage() const { return m_userLanguageText; }
  void SetUserName(const CString& name);
  // Writes the control's visibility priority and visible world area when they changed.
  void UpdateVisibilityAndZoom();
  // Prepares the objects of the loaded view: decimals of the measurement values (with `decimalsEnabled`),
  // embedded displays entered. A failure of the walk is shown in a message box.
  void PrepareObjects(BOOL decimalsEnabled);

  // The loaded view's "DisplayInfo" data source, empty when there is none (the writes then stop until the
  // next attach).
  CDVDataSource GetDisplayInfoDataSource();
  // Sets the variable of the data source when it has one of that name.
  void SetDataSourceVariable(CDVDataSource& source, const CString& name, const COleVariant& value);

  BOOL IsEnabled() const { return m_enabled; }
  // The embedded display files (".v", as the subdrawings name them) met while preparing the objects, each
  // once (letter case ignored).
  void AddEmbeddedDisplayFile(const CString& file);
  const std::vector<CString>& GetEmbeddedDisplayFiles() const { return m_embeddedDisplayFiles; }

 private:
  void Write(const CString& name, const COleVariant& value);
  void WalkObjects(CDVObjects& objects, std::vector<CString>& path);
  void PrepareSubdrawing(CDVObject& object, std::vector<CString>& path);
  static BOOL IsMeasurementValue(CDVView& inner);
  void SetDecimals(CDVObject& object, CDVView& inner);
  static HRESULT SetValueTextFormat(CDVObject& valueText, const CString& format);

  CDVPlayer* m_control = nullptr;
  LONG m_visibilityPriority = -1;
  LONG m_visibleArea[4] = {-1, -1, -1, -1};
  LONG m_userLanguage = 0;
  CString m_userLanguageText;
  BOOL m_enabled = TRUE;
  CString m_userName;
  BOOL m_decimalsEnabled = TRUE;
  std::vector<CString> m_embeddedDisplayFiles;
};
