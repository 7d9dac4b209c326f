#pragma once
// Menu items the bar utilities add to a band at run time (preconfiguration and report menus): one Add
// (2: id, name) on the band's Tools collection, then the item's properties. UI thread only.

#include "platform/com/Dispatch.h"
#include "platform/core/Types.h"
#include "platform/text/String.h"

namespace barmenu {

struct Item {
  LONG id = 0;
  CString name;
  CString caption;
  LONG controlType = 0;  // 0 a command, 5 a separator
  LONG style = 1;        // tool property 27
  CString text;          // tool property 100; not set when empty
  CString tip;           // tooltip (22) and description (30)
  CString category;      // 49
  CString subBand;       // 35; not set when empty
  BOOL setEnabled = TRUE;
};

// The band's Tools collection (a new reference); null for a null band.
LPDISPATCH ToolsOf(LPDISPATCH band);
// Adds the item to `tools`; FALSE (nothing added) when the bar gave no tool. A failing put passes on as the
// bar's dispatch exception.
BOOL Add(LPDISPATCH tools, const Item& item);
// A separator item.
Item Separator(LONG id, const CString& category);

}  // namespace barmenu
