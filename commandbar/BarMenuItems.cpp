/*
 * Creates a tool from id and name in a band's Tools collection, then sends the rest of the Item as
 * separate property calls, so a put that throws leaves a tool that is only partly set up.
 */
#include "commandbar/BarMenuItems.h"

#include "commandbar/BarProps.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "protocol/BarIds.h"

namespace {

using barctl::kAdd;
using barctl::kToolStyle;
using barctl::kToolControlType;
using barctl::kToolSubBand;

}  // namespace

namespace barmenu {

LPDISPATCH ToolsOf(LPDISPATCH band) {
  if (!band) return nullptr;
  CActBarBand driver;
  // FALSE leaves the caller's reference alone when the driver goes.
  driver.AttachDispatch(band, FALSE);
  return driver.GetTools();
}

BOOL Add(LPDISPATCH tools, const Item& item) {
  if (!tools) return FALSE;
  LPDISPATCH added = nullptr;
  COleDispatchDriver(tools, FALSE)
      .InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, item.id, static_cast<LPCTSTR>(item.name));
  // The driver owns the returned reference and releases it on each way out, a throwing put
  // included; the tool itself stays in the collection.
  CActBarTool tool(added);
  if (tool.IsEmpty()) return FALSE;
  tool.SetCaption(item.caption);
  barprops::SetLong(tool, kToolControlType, item.controlType);
  barprops::SetLong(tool, kToolStyle, item.style);
  if (!item.text.IsEmpty()) tool.SetText(item.text);
  tool.SetToolTipText(item.tip);
  tool.SetDescription(item.tip);
  barprops::SetText(tool, barprops::kToolCategory, item.category);
  if (!item.subBand.IsEmpty()) barprops::SetText(tool, kToolSubBand, item.subBand);
  if (item.setEnabled) tool.SetEnabled(TRUE);
  return TRUE;
}

Item Separator(LONG id, const CString& category) {
  Item item;
  item.id = id;
  item.name = u"miSeparator";
  item.controlType = 5;
  item.style = 0;
  item.category = category;
  item.setEnabled = FALSE;
  return item;
}

}  // namespace barmenu
