#pragma once
// ToolIdCache: the bar's tool ids with their tool texts, kept while a login runs so that the many id
// look-ups of the login's steps walk the bar once. Enabled only from the start of a login to the end of
// its post-login actions; filled by the first look-up while enabled.

#include "platform/core/Types.h"
#include "platform/text/String.h"

#include <map>

struct ToolIdCache {
  BOOL bEnabled = FALSE;
  BOOL bFilled = FALSE;
  std::map<LONG, CString> toolTexts;
};
