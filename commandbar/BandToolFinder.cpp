#include "commandbar/BandToolFinder.h"

#include "commandbar/ActBarHelper.h"
#include "commandbar/BarCollection.h"
#include "platform/com/OleDispatchException.h"

namespace {

constexpr DISPID kToolId = 19;
constexpr DISPID kBandType = 13;
constexpr DISPID kBandTools = 36;
constexpr DISPID kBandChildBands = 281;

LONG LongProperty(LPDISPATCH object, DISPID id) {
  LONG value = 0;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_I4, &value, nullptr);
  return value;
}

LPDISPATCH DispatchProperty(LPDISPATCH object, DISPID id) {
  LPDISPATCH value = nullptr;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &value, nullptr);
  return value;
}

// The first tool of the collection with the id, as a new reference.
LPDISPATCH FindInTools(LPDISPATCH tools, LONG toolId) {
  const CBarCollection list(tools);
  for (LONG i = 0, n = list.Count(); i < n; ++i) {
    LPDISPATCH tool = list.Item(i);
    if (tool && LongProperty(tool, kToolId) == toolId) return tool;
    if (tool) tool->Release();
  }
  return nullptr;
}

}  // namespace

LPDISPATCH CBandToolFinder::GetToolById(LONG toolId, int /*reserved*/) {
  if (!m_owner) return nullptr;
  try {
    LPDISPATCH tools = m_owner->GetActBarPtr()->GetTools();
    if (!tools) return nullptr;
    LPDISPATCH tool = FindInTools(tools, toolId);
    tools->Release();
    return tool;
  } catch (const COleException&) {
    return nullptr;
  }
}

LPDISPATCH CBandToolFinder::FindBandToolById(LONG toolId, LONG bandType, int /*reserved*/) {
  if (!m_owner) return nullptr;
  LPDISPATCH bands = m_owner->GetActBarPtr()->GetBands();
  if (!bands) return nullptr;
  LPDISPATCH tool = FindInBands(bands, toolId, bandType);
  bands->Release();
  return tool;
}

LPDISPATCH CBandToolFinder::FindInBands(LPDISPATCH bands, LONG toolId, LONG bandType) {
  const CBarCollection list(bands);
  LPDISPATCH found = nullptr;
  for (LONG i = 0, n = list.Count(); i < n && !found; ++i) {
    LPDISPATCH band = list.Item(i);
    if (!band) continue;
    if (bandType == -1 || LongProperty(band, kBandType) == bandType) {
      LPDISPATCH tools = DispatchProperty(band, kBandTools);
      if (tools) {
        found = FindInTools(tools, toolId);
        tools->Release();
      }
    }
    LPDISPATCH children = found ? nullptr : DispatchProperty(band, kBandChildBands);
    if (children) {
      found = FindInBands(children, toolId, bandType);
      children->Release();
    }
    band->Release();
  }
  return found;
}
