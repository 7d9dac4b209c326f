/*
 * Gathers the custom displays that up to three settings files configure and numbers them with one
 * counter that runs on across the files. Each file is read into its own member list, and the lists
 * are then appended to the caller's vectors in the same order. The files are reached through the
 * layout owner, so SetLayoutHandling has to come first; without it nothing is found. The macro
 * conversions are passed on to CCustomDisplayName.
 */
#include "definitions/GenericDisplay.h"

#include "services/AppServices.h"
#include "definitions/DefinitionAccess.h"
#include "foundation/CustomDisplayName.h"
#include "foundation/IniFileHandle.h"
#include "foundation/FilePathGen.h"
#include "foundation/LayoutAccess.h"
#include "platform/fs/FileApi.h"

#include <string>

namespace {

const CString kSection(u"DISPLAYSADDS");
const CString kDisplayKey(u"_DisplayProgID");

void Append(CGenericDisplay::DisplayList& into, std::vector<LONG>& viewSlots, std::vector<CString>& identifiers) {
  viewSlots.insert(viewSlots.end(), into.slotNumbers.begin(), into.slotNumbers.end());
  identifiers.insert(identifiers.end(), into.identifiers.begin(), into.identifiers.end());
}

}  // namespace

// The member lists start afresh on each call, but the output vectors are only appended to, so a
// caller that reuses them keeps the earlier entries in front.
void CGenericDisplay::GetCustomDisplayDefs(std::vector<LONG>& viewSlots, std::vector<CString>& identifiers) {
  m_defaultDisplays = DisplayList();
  m_appDisplays = DisplayList();
  m_userDisplays = DisplayList();
  LONG nextSlot = kFirstCustomSlot;
  if (m_layoutHandling) {
    CFilePathGen& paths = m_layoutHandling->GetFilePathGen();
    CollectFile(paths.GetGlobalDefaultIniFileFullPathFileName(), m_defaultDisplays, nextSlot);
    if (IsUserLoggedIn()) {
      // The counter carries on from the default file: with two default displays in slots 8 and 9,
      // the first application display gets slot 10.
      CollectFile(paths.GetAppSpecificIniFileName(), m_appDisplays, nextSlot);
      CollectFile(paths.GetIniFileFullPathFileName(), m_userDisplays, nextSlot);
    }
  }
  Append(m_defaultDisplays, viewSlots, identifiers);
  Append(m_appDisplays, viewSlots, identifiers);
  Append(m_userDisplays, viewSlots, identifiers);
}

void CGenericDisplay::CollectFile(const CString& file, DisplayList& into, LONG& nextSlot) {
  if (file.IsEmpty() || GetFileAttributes(file) == INVALID_FILE_ATTRIBUTES) return;
  std::vector<CString> keys;
  std::vector<CString> values;
  GetAllCustomDisplayIniKeys(kSection, file, keys, values);
  for (size_t i = 0; i < keys.size(); ++i) {
    // The key only has to contain the text, and a key without it uses up no slot. The value is not
    // tested, so an empty one still takes a slot.
    if (keys[i].Find(kDisplayKey) < 0) continue;
    into.slotNumbers.push_back(nextSlot++);
    into.identifiers.push_back(values[i]);
  }
}

void CGenericDisplay::GetAllCustomDisplayIniKeys(const CString& section, const CString& file,
                                                 std::vector<CString>& keys, std::vector<CString>& values) {
  CIniFileHandle* ini = m_layoutHandling ? m_layoutHandling->GetIniFileHandle() : nullptr;
  if (!ini || section.IsEmpty() || !ini->IniSectionExists(file, section, FALSE)) return;
  for (const CString& name : ini->GetIniSectionKeyList(file, section)) {
    if (name.IsEmpty() || name == u"NONE") continue;
    keys.push_back(name);
    values.push_back(ini->GetIniString(file, section, name, TRUE));
  }
}

CString CGenericDisplay::GetCustomDisplayMacro(LONG number, BOOL fromSlot) {
  return CCustomDisplayName::Macro(number, fromSlot);
}

int CGenericDisplay::GetCustomDisplayIndex(const CString& name, BOOL toSlot) {
  return CCustomDisplayName::Index(name, toSlot);
}
