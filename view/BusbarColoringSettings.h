#pragma once
// CBusbarColoringSettings: the busbar colouring settings the application keeps for its property pages.
// So far it holds the language their texts are shown in; the pages and their values come with the busbar
// colouring settings dialog. UI thread only.

#include "platform/text/String.h"

class CBusbarColoringSettings {
 public:
  CBusbarColoringSettings() = default;

  // The language code (upper case, "EN" until set) of the property pages.
  void SetLanguage(const CString& code) { m_language = code; }
  const CString& GetLanguage() const { return m_language; }

 private:
  CString m_language = CString(u"EN");
};
