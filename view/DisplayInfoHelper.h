#pragma once
// CDisplayInfoHelper: the application's display-information object, which the document attaches to the
// process display control before each load and the view feeds while the display loads. This stand-in keeps
// only what the application reads back: the file names (ending in ".v") of the embedded displays met in the
// loaded display's object tree, the control it is attached to, the user's language and how often the
// visible area was refreshed. UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/text/String.h"

#include <vector>

class CDisplayInfoHelper {
 public:
  // Forgets what the previous display left; called before every load.
  void Reset();
  // Resets and attaches the object to the display control (borrowed; null detaches).
  void Attach(IDispatch* control);
  IDispatch* GetAttachedControl() const { return m_control; }
  // The language the display information carries.
  void SetUserLanguage(const CString& language) { m_userLanguage = language; }
  const CString& GetUserLanguage() const { return m_userLanguage; }
  // Refreshes the visibility priority and the visible world rectangle of the display information.
  void UpdateVisibilityAndZoom() { ++m_zoomUpdates; }
  int GetZoomUpdateCount() const { return m_zoomUpdates; }
  void AddEmbeddedDisplayFile(const CString& file);
  const std::vector<CString>& GetEmbeddedDisplayFiles() const { return m_embeddedDisplayFiles; }

 private:
  std::vector<CString> m_embeddedDisplayFiles;
  IDispatch* m_control = nullptr;
  CString m_userLanguage;
  int m_zoomUpdates = 0;
};
