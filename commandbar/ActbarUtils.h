#pragma once
// CActbarUtils: helpers over the whole bar. This is the part the tool authorization uses. UI thread only.

#include "platform/core/Types.h"

#include <set>

class CActBarHelper;

class CActbarUtils {
 public:
  void SetActBarHelper(CActBarHelper* owner) { m_owner = owner; }

  // Fills the set with the ids of all tools of the bar (nothing when the bar is not created).
  void GetTheToolIdsHelper(std::set<LONG>& toolIds, int reserved, int kind);

 private:
  CActBarHelper* m_owner = nullptr;
};
