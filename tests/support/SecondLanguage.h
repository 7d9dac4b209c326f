#pragma once
// A second language for tests: a language library of the given code with the given texts, written beside a
// scratch program folder and loaded as the current language until the object goes (English, the program's
// own table, stays the fall-back). One at a time per test program.
//
//   testenv::SecondLanguage german("DE", {{3999, "Menüleiste"}, {4000, "&Haupt"}});

#include "platform/core/Types.h"

#include <QString>

#include <map>
#include <memory>

class CNLSResourceLoader;

namespace testenv {

class SecondLanguage {
 public:
  SecondLanguage(const QString& code, const std::map<UINT, QString>& texts);
  ~SecondLanguage();
  SecondLanguage(const SecondLanguage&) = delete;
  SecondLanguage& operator=(const SecondLanguage&) = delete;

  bool Loaded() const { return m_loaded; }

 private:
  std::unique_ptr<CNLSResourceLoader> m_loader;
  bool m_loaded = false;
};

}  // namespace testenv
