#pragma once
// CDisplayInfoHelper: the application's display-information object, which the document attaches to the
// process display control before each load and the view feeds while the display loads. This stand-in keeps
// only what the application reads back: the file names (ending in ".v") of the embedded displays met in the
// loaded display's object tree. UI thread only.

#include "platform/text/String.h"

#include <vector>

class CDisplayInfoHelper {
 public:
  // Forgets what the previous display left; called before every load.
  void Reset();
  void AddEmbeddedDisplayFile(const CString& file);
  const std::vector<CString>& GetEmbeddedDisplayFiles() const { return m_embeddedDisplayFiles; }

 private:
  std::vector<CString> m_embeddedDisplayFiles;
};
