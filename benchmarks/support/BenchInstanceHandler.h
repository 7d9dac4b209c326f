#pragma once
// The instance handler's named values for a benchmark, answered through the object model as the real
// server does; a name it does not hold leaves the answer empty.

#include "platform/com/DispatchObject.h"

#include <map>
#include <utility>

class BenchInstanceHandler : public CDispatchObject {
 public:
  explicit BenchInstanceHandler(std::map<CString, CString> values) : m_values(std::move(values)) {
    AddMethod(1, u"NamedValue", [this](CDispArgs& args, COleVariant&) {
      const auto found = m_values.find(args.String(0));
      if (found != m_values.end()) args.SetVariant(1, COleVariant(found->second));
    });
  }

 private:
  std::map<CString, CString> m_values;
};
