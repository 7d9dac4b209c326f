// Tool icons: the product's icon definition ("SKYLICONS"), the tools' own icon files, state pictures.

#include "layout/ActbarUtils.h"

#include "commandbar/IconHandler.h"
#include "commandbar/ToolIconStates.h"
#include "controls/ActiveBar3.h"
#include "layout/CustCmdManager.h"
#include "foundation/CommonUtils.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Picture.h"
#include "protocol/BarIds.h"

#include <algorithm>
#include <cstdint>

namespace {

using barctl::kToolControlType;
using barctl::kToolPictureHandle;
// A state number is also the index into the result of GetIconStatePaths: 0 plain, 1 pressed, 2
// hover, 3 disabled. Keep the two in step.
constexpr LONG kLastPictureState = 3;
constexpr int kMaxDefinitionItems = 101;
// These two markers are stored where a tool's own icon file would otherwise be named, so code
// reading GetIconToolInfo has to tell them apart from a path.
const CString kProductIcon(u"PROD_ICON");
const CString kPastedIcon(u"PASTED_ICON");
const CString kLogoSize(u"32x16");

using fileutil::FileExists;

LONG ToolIdOf(LPDISPATCH tool) {
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return driver.GetLongProperty19();
}

bool Contains(const std::vector<LONG>& ids, LONG id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A tool named in a definition value: by id (a positive number) or by name.
struct DefinitionItem {
  CString text;
  bool isId;
};

// The items of a definition value: at most 101, blanks removed, split at ","; empty items and names of 1500
// characters or more are passed over.
std::vector<DefinitionItem> DefinitionItems(const CString& keyValue) {
  std::vector<DefinitionItem> result;
  CString value(keyValue);
  value.Remove(u' ');
  int start = 0;
  // The counter also counts items that are passed over. "101, Zoom,,205" yields the id 101, the
  // name Zoom and the id 205, but uses four of the 101 turns.
  for (int items = 0; items < kMaxDefinitionItems && start < value.GetLength(); ++items) {
    int comma = value.Find(u',', start);
    if (comma < 0) comma = value.GetLength();
    const CString item = value.Mid(start, comma - start);
    start = comma + 1;
    // The length limit doubles as the classification: a limit of 12 marks the item as an id, any
    // other as a name. An item as long as its limit is skipped.
    const int limit = CCommonUtils::GetMaxIniValueLength(item);
    if (item.IsEmpty() || item.GetLength() >= limit) continue;
    result.push_back({item, limit == 12});
  }
  return result;
}

// The file of a definition key: in the application's icon folder when it is there, else in the default one.
CString IconFileOfKey(const CString& defaultIconFolder, const CString& appIconFolder, const CString& keyName) {
  // Folder and key are joined directly, so both folders must end with a separator. The default
  // path is returned unchecked; GetIconStatePaths finds out whether the file exists.
  const CString inApplication = appIconFolder + keyName;
  return !appIconFolder.IsEmpty() && FileExists(inApplication) ? inApplication : defaultIconFolder + keyName;
}

// The picture handle of a state (a new bitmap the caller deletes); null when the tool has none.
HBITMAP PictureHandle(LPDISPATCH tool, LONG state) {
  // A state the control refuses with a dispatch exception is treated like one without a picture,
  // so callers need only test for null.
  LONG handle = 0;
  try {
    COleDispatchDriver(tool, FALSE).InvokeHelper(kToolPictureHandle, DISPATCH_PROPERTYGET, VT_I4, &handle, VTS_I4,
                                                 state);
  } catch (const COleDispatchException&) {
    TRACE(u"COleDispatchException handled!\n");
    return nullptr;
  }
  return reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(handle)));
}

// Lets dispatch exceptions through; SetIconStatesFromTool catches them for each state.
void PutPictureHandle(LPDISPATCH tool, LONG state, HBITMAP handle) {
  const auto value = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(handle));
  COleDispatchDriver(tool, FALSE).InvokeHelper(kToolPictureHandle, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr,
                                               VTS_I4 VTS_I4, state, value);
}

}  // namespace

// Null when there is no layout handling. A non-null result therefore also tells the caller that
// m_pLayoutHandling can be used.
CIconHandler* CActbarUtils::IconHandler() const {
  return m_pLayoutHandling ? &m_pLayoutHandling->GetCustCmdManager().GetIconHandler() : nullptr;
}

// Prefers the layout's file handle and otherwise creates one on first use, which this object owns
// and keeps for later calls.
CIniFileHandle& CActbarUtils::Ini() {
  if (m_pLayoutHandling && m_pLayoutHandling->GetIniFileHandle()) return *m_pLayoutHandling->GetIniFileHandle();
  if (!m_ownIni) m_ownIni = std::make_unique<CIniFileHandle>();
  return *m_ownIni;
}

void CActbarUtils::ClearToolPictures(LPDISPATCH tool) {
  if (!tool) return;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  // The try block is inside the loop, so a state that cannot be cleared does not keep the
  // following ones from being cleared.
  for (LONG state = 0; state <= kLastPictureState; ++state) {
    try {
      driver.ClearPicture(state);
    } catch (const COleDispatchException&) {
      TRACE(u"COleDispatchException handled!\n");
    }
  }
}

// Finds the definition file and fills in the folders its keys refer to. An empty result means
// there is no definition. Without layout handling only section is set and the folders stay as the
// caller passed them.
CString CActbarUtils::GetIconDefinitionFile(CString& defaultIconFolder, CString& appIconFolder, CString& section) {
  section = kIconSection;
  if (!m_pLayoutHandling) return CString();
  CFilePathGen& paths = m_pLayoutHandling->GetFilePathGen();
  defaultIconFolder = paths.GetDefaultIconFolderFullPath();
  appIconFolder = paths.GetAppDefaultIconFolderFullPath();
  // The application's file comes first; the default one is used when that is missing or lacks the
  // section. The two are not merged.
  for (const CString& file : {paths.GetAppIconDefFile(), paths.GetDefaultIconDefFile()}) {
    if (FileExists(file) && Ini().IniSectionExists(file, section, FALSE)) return file;
  }
  return CString();
}

// Gives four paths in state order, or none when the name is empty or has no dot. "Save.png" leads
// to Save.png, SavePressed.png, SaveHover.png and SaveDisabled.png; a missing file leaves an empty
// string in its place, so the indexes still match the states.
std::vector<CString> CActbarUtils::GetIconStatePaths(const CString& iconFile) {
  const int dot = iconFile.ReverseFind(u'.');
  if (iconFile.IsEmpty() || dot < 0) return {};
  const CString stem = iconFile.Left(dot);
  const CString extension = iconFile.Mid(dot);
  std::vector<CString> paths;
  for (const CString& variant : {CString(), CString(u"Pressed"), CString(u"Hover"), CString(u"Disabled")}) {
    const CString path = stem + variant + extension;
    paths.push_back(FileExists(path) ? path : CString());
  }
  return paths;
}

// Chooses the icon file for a tool named in the definition. An empty result tells the caller to
// leave the tool alone, as for a pasted picture with keepOwnIcons. A tool's own file wins only
// with keepOwnIcons; otherwise the file of the key is used.
CString CActbarUtils::CheckIconForToolUpdate(LPDISPATCH tool, const CString& defaultIconFolder,
                                             const CString& appIconFolder, const CString& keyName, BOOL keepOwnIcons) {
  if (!tool || !m_pLayoutHandling) return CString();
  if (keepOwnIcons) {
    const CString own = m_pLayoutHandling->GetIconToolInfo(tool);
    if (own == kPastedIcon) return CString();
    if (!own.IsEmpty() && own != kProductIcon) return own;
  }
  const LONG id = ToolIdOf(tool);
  // Tools in the user range are not marked as carrying the product icon. For the others the mark
  // is set here, before anyone knows whether the file exists; CheckEmptyIconActions handles marked
  // tools that got no picture.
  if (id < cmd::kFirstUserTool || id > cmd::kLastUserTool) m_pLayoutHandling->SetIconToolInfo(tool, kProductIcon);
  return IconFileOfKey(defaultIconFolder, appIconFolder, keyName);
}

// Answers from the definition alone and changes nothing on the tool. The plain picture must exist;
// a pressed or disabled variant by itself is not enough.
BOOL CActbarUtils::HasProductIconFile(LPDISPATCH tool) {
  if (!tool) return FALSE;
  CString defaultFolder, appFolder, section;
  const CString definition = GetIconDefinitionFile(defaultFolder, appFolder, section);
  if (definition.IsEmpty()) return FALSE;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  const LONG id = driver.GetLongProperty19();
  const CString name = driver.GetName();
  for (const CString& key : Ini().GetIniSectionKeyList(definition, section)) {
    for (const DefinitionItem& item : DefinitionItems(Ini().GetIniString(definition, section, key))) {
      // Ids are compared as numbers, names exactly. A match whose file is missing does not end the
      // search, since another key may name the same tool.
      if (item.isId ? _wtoi(item.text) != id : item.text != name) continue;
      const std::vector<CString> states = GetIconStatePaths(IconFileOfKey(defaultFolder, appFolder, key));
      if (!states.empty() && !states.front().IsEmpty()) return TRUE;
    }
  }
  return FALSE;
}

void CActbarUtils::GetIniToolIDs(const CString& defaultIconFolder, const CString& appIconFolder,
                                 const CString& keyName, const CString& keyValue, BOOL keepOwnIcons,
                                 std::vector<ToolIconStates>& entries, CActiveBar3* bar,
                                 const std::vector<LONG>& filter) {
  if (!m_pLayoutHandling) return;
  // With a filter, items that cannot name one of its tools are passed over without a walk of the bar.
  std::vector<CString> filterNames;
  // Names are collected beforehand because a definition may refer to a filtered tool by name
  // instead of by id.
  for (const LONG id : filter) {
    // A tool copied into a band need not be in the bar's own collection.
    CActBarTool tool(m_pLayoutHandling->GetToolById(id, bar));
    if (tool.IsEmpty()) tool.AttachDispatch(m_pLayoutHandling->FindBandToolById(id, -1, bar));
    if (!tool.IsEmpty()) filterNames.push_back(tool.GetName());
  }
  // A cheap check on the item's text before any lookup in the bar; an empty filter lets everything
  // pass.
  auto outsideFilter = [&](const CString& item, bool isId) {
    if (filter.empty()) return false;
    if (isId) return !Contains(filter, _wtoi(item));
    return std::find(filterNames.begin(), filterNames.end(), item) == filterNames.end();
  };
  for (const DefinitionItem& definitionItem : DefinitionItems(keyValue)) {
    const CString& item = definitionItem.text;
    if (outsideFilter(item, definitionItem.isId)) continue;
    CActBarTool tool;
    if (definitionItem.isId) {
      tool.AttachDispatch(m_pLayoutHandling->FindToolById(_wtoi(item), bar));
    } else if (m_indexToolsByName) {
      // An icon update looks up many names: the bands are walked once for all of them.
      if (!m_toolsByName)
        m_toolsByName = std::make_unique<std::map<CString, LPDISPATCH>>(m_pLayoutHandling->FirstToolOfEachName(bar));
      const auto named = m_toolsByName->find(item);
      if (named != m_toolsByName->end()) {
        // The index holds its own reference to each tool until the update ends. The driver
        // releases the one it is given, so it needs a reference of its own.
        named->second->AddRef();
        tool.AttachDispatch(named->second);
      }
    } else {
      CString bandName;
      tool.AttachDispatch(m_pLayoutHandling->FindToolBySubBand(item, bandName, -1, CString(), bar));
    }
    if (tool.IsEmpty()) continue;
    // Marking a tool outside the filter "PROD_ICON" would take over a tool whose picture is its own.
    if (!filter.empty() && !Contains(filter, tool.GetLongProperty19())) continue;
    const CString iconFile = CheckIconForToolUpdate(tool, defaultIconFolder, appIconFolder, keyName, keepOwnIcons);
    if (iconFile.IsEmpty()) continue;
    const std::vector<CString> states = GetIconStatePaths(iconFile);
    ToolIconStates entry;
    entry.tool = tool;
    const LONG applied[] = {0, 1, 3};  // the hover picture is not part of the definition
    for (const LONG state : applied) {
      // The paths may be an empty list when the icon file has no extension, hence the size check
      // before indexing.
      if (states.size() > static_cast<size_t>(state) && !states[static_cast<size_t>(state)].IsEmpty()) {
        entry.states.push_back(state);
        entry.paths.push_back(states[static_cast<size_t>(state)]);
      }
    }
    // The entry is added even with no picture found. UpdateIconsForTools can then still clear the
    // tool when initializing, and does not count it as updated.
    entries.push_back(entry);
  }
}

// Deals with a tool that got no picture from the definition. A tool without icon info is left as
// it is. One marked with the product icon is cleared, one with its own file is reloaded from it if
// own icons are kept, and otherwise its info and pictures are both removed.
void CActbarUtils::CheckEmptyIconActions(LONG toolId, const CString& sizeText, BOOL keepOwnIcons,
                                         std::vector<LONG>& updatedIds, std::vector<CActBarTool>& updatedTools,
                                         CActiveBar3* bar) {
  if (toolId == -1 || !m_pLayoutHandling) return;
  CActBarTool tool(m_pLayoutHandling->GetToolById(toolId, bar));
  if (tool.IsEmpty() || !CIconHandler::CarriesPictures(tool)) return;
  const CString own = m_pLayoutHandling->GetIconToolInfo(tool);
  if (own.IsEmpty()) return;
  if (own == kProductIcon) {
    ClearToolPictures(tool);
  } else if (keepOwnIcons) {
    // A pasted picture names no file: it stays as it is.
    CIconHandler* icons = IconHandler();
    // Only the plain state is loaded again. If that fails, the tool is not reported as updated.
    if (!icons || !icons->SetToolIconFromFile(tool, own, sizeText, 0)) return;
  } else {
    m_pLayoutHandling->SetIconToolInfo(tool, CString());
    ClearToolPictures(tool);
  }
  updatedIds.push_back(toolId);
  updatedTools.push_back(tool);
  m_pLayoutHandling->DoTheApplyAll(tool, bar);
}

// Works in two passes: first the tools named in the definition, then those that got nothing from
// it. An empty filter means all tools. The returned ids can repeat when several keys name the same
// tool.
std::vector<LONG> CActbarUtils::UpdateIconsForTools(const std::vector<LONG>& filter, const CString& sizeText,
                                                    BOOL keepOwnIcons, BOOL initialize, CActiveBar3* bar) {
  std::vector<LONG> updatedIds;
  std::vector<CActBarTool> updatedTools;
  CIconHandler* icons = IconHandler();
  if (!icons) return updatedIds;
  CString defaultFolder;
  CString appFolder;
  CString section;
  const CString definition = GetIconDefinitionFile(defaultFolder, appFolder, section);
  // The index of tools by name lives for this update only (an update nested in it keeps it).
  struct NameIndexScope {
    CActbarUtils& owner;
    const bool outer;
    // Only the outermost update sees the flag unset and becomes the owner of the index. A nested
    // one finds it set, shares the index and leaves the cleanup to the owner.
    explicit NameIndexScope(CActbarUtils& o) : owner(o), outer(!o.m_indexToolsByName) { owner.m_indexToolsByName = true; }
    ~NameIndexScope() {
      if (!outer) return;
      if (owner.m_toolsByName)
        for (const auto& named : *owner.m_toolsByName) named.second->Release();
      // Runs after the references are released, on every way out of the update, so that no tool
      // pointer is carried into the next one, when the bands may have changed.
      owner.m_toolsByName.reset();
      owner.m_indexToolsByName = false;
    }
  } nameIndex(*this);
  if (!definition.IsEmpty()) {
    for (const CString& key : Ini().GetIniSectionKeyList(definition, section)) {
      const CString value = Ini().GetIniString(definition, section, key);
      std::vector<ToolIconStates> entries;
      GetIniToolIDs(defaultFolder, appFolder, key, value, keepOwnIcons, entries, bar, filter);
      for (ToolIconStates& entry : entries) {
        if (entry.tool.IsEmpty()) continue;
        const LONG id = entry.tool.GetLongProperty19();
        if (!filter.empty() && !Contains(filter, id)) continue;
        // Cleared only before the tool's first successful update. A second key naming the same
        // tool would otherwise wipe the pictures set for the first.
        if (initialize && !Contains(updatedIds, id)) ClearToolPictures(entry.tool);
        BOOL set = FALSE;
        if (entry.tool.GetName() == kLogoToolName) {
          // The logo takes just the first path found, in its fixed size and as the plain state;
          // sizeText does not apply to it.
          if (!entry.paths.empty()) set = icons->SetToolIconFromFile(entry.tool, entry.paths.front(), kLogoSize, 0);
        } else {
          // The lists states and paths run in parallel. One picture that loads is enough for the
          // tool to count as updated.
          for (size_t i = 0; i < entry.states.size(); ++i)
            set |= icons->SetToolIconFromFile(entry.tool, entry.paths[i], sizeText, entry.states[i]);
        }
        if (!set) continue;
        updatedIds.push_back(id);
        updatedTools.push_back(entry.tool);
        m_pLayoutHandling->DoTheApplyAll(entry.tool, bar);
      }
    }
  }
  // A full update visits every listed tool the definition left out. With a filter this happens
  // only when none of its tools was updated; if even one was, the rest are left as they are.
  if (filter.empty()) {
    for (const auto& tool : m_pLayoutHandling->GetToolIdTextMap(BarOrMain(bar), 100, -1, -1)) {
      if (!Contains(updatedIds, tool.first))
        CheckEmptyIconActions(tool.first, sizeText, keepOwnIcons, updatedIds, updatedTools, bar);
    }
  } else if (updatedIds.empty()) {
    for (const LONG id : filter) CheckEmptyIconActions(id, sizeText, keepOwnIcons, updatedIds, updatedTools, bar);
  }
  return updatedIds;
}

std::vector<LONG> CActbarUtils::UpdateIconsForTool(LONG toolId, const CString& sizeText, BOOL keepOwnIcons,
                                                   BOOL initialize, CActiveBar3* bar) {
  std::vector<LONG> filter;
  // The id -1 leaves the filter empty, which makes this an update of all tools.
  if (toolId != -1) filter.push_back(toolId);
  return UpdateIconsForTools(filter, sizeText, keepOwnIcons, initialize, bar);
}

// Copies the plain, pressed and disabled pictures, not the hover one. A state the source lacks
// stays as it was on the target, because the target is not cleared first.
BOOL CActbarUtils::SetIconStatesFromTool(LPDISPATCH source, LPDISPATCH target, BOOL throughBandInstance) {
  if (!source || !target || !m_pLayoutHandling) return FALSE;
  if (!CIconHandler::CarriesPictures(source) || !CIconHandler::CarriesPictures(target)) return FALSE;
  BOOL copied = FALSE;
  for (const LONG state : {0L, 1L, 3L}) {
    HBITMAP handle = PictureHandle(source, state);
    if (handle == nullptr) continue;
    try {
      PutPictureHandle(target, state, handle);
      copied = TRUE;
    } catch (const COleDispatchException&) {
      TRACE(u"COleDispatchException handled!\n");
    }
    // PictureHandle hands over a bitmap this method must delete. Since the exception is caught
    // above, this line is also reached when the target refuses the picture.
    DeleteObject(handle);
  }
  if (!copied) return FALSE;
  if (throughBandInstance) {
    // The change is applied through the equal tool found in the bands. If there is none, this step
    // is skipped and the result is still TRUE, as the target has its pictures.
    CActBarTool instance(m_pLayoutHandling->FindEqualToolInBands(target));
    if (!instance.IsEmpty()) m_pLayoutHandling->DoTheApplyAll(instance);
  } else {
    m_pLayoutHandling->DoTheApplyAll(target);
  }
  return TRUE;
}

// Unlike the update from the definition, this one also sets the hover picture. TRUE means at least
// one state was loaded.
BOOL CActbarUtils::SetToolIconFromFileWithStates(LPDISPATCH tool, const CString& iconFile) {
  CIconHandler* icons = IconHandler();
  if (!tool || !icons || !CIconHandler::CarriesPictures(tool)) return FALSE;
  const std::vector<CString> states = GetIconStatePaths(iconFile);
  if (states.empty()) return FALSE;
  // Clearing waits until the name has proved to have an extension, so a name without one leaves
  // the old pictures alone. If the extension is there but no file exists, the tool ends up without
  // pictures and the result is FALSE.
  ClearToolPictures(tool);
  CString size;
  int width = 0;
  int height = 0;
  int colorBits = 0;
  // Only the size text is used further on; the other values are there because the call fills them
  // in.
  m_pLayoutHandling->GetIconSizeInfo(size, width, height, colorBits);
  BOOL set = FALSE;
  for (LONG state = 0; state <= kLastPictureState; ++state) {
    // The index is in range because a non-empty list from GetIconStatePaths has four entries, one
    // for each state from 0 to kLastPictureState.
    const CString& file = states[static_cast<size_t>(state)];
    if (!file.IsEmpty()) set |= icons->SetToolIconFromFile(tool, file, size, state);
  }
  return set;
}
