// User-created bands and tools (their ids, names and marks), writing a moved published band back to its
// layout file, and restoring one band from the default layout.

#include "layout/ActbarUtils.h"

#include "services/AppServices.h"
#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "commandbar/ToolDefRecord.h"
#include "controls/ActiveBar3.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleException.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <set>

namespace {

using barctl::kAdd;
using barctl::kRemove;
using barctl::kToolCopy;
using barctl::kRemoveAll;
using barctl::kInsertAt;
using barctl::kBandType;
using barctl::kToolCaption;
using barctl::kToolTip;
using barctl::kToolDescription;
using barctl::kToolControlType;
using barctl::kToolStyle;
using barctl::kToolSubBand;
using barctl::kToolEnabled;
using barctl::kToolVisible;
using barctl::kToolProperty15;
using barctl::kBandProperty75;
constexpr LONG kPopupType = 2;
constexpr const char16_t* kMenuBar = u"Menu Bar";
constexpr const char16_t* kNoUser = u"<NOUSER>";

// The current local time as an OLE date written with "%f"; -1 when it cannot be read.
CString NowAsOleDate() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  DATE date = -1;
  // A failed conversion is forced back to -1, whatever was left in the variable. Noon on 1 January
  // 2000 gives "36526.500000". The conversion works in whole seconds, so two calls within a second
  // can give the same text, and names built on it need a further part to differ.
  if (!SystemTimeToVariantTime(&now, &date)) date = -1;
  return CString::Formatted(u"%f", date);
}

// The logged-in user's name; empty while nobody is logged in.
CString LoggedInUser() {
  CString name;
  CAppServices* app = GetAppServices();
  if (!IsUserLoggedIn() || !app || FAILED(app->GetSessionUserName(name))) return CString();
  return name;
}

// FALSE keeps the wrapper from releasing the collection, whose reference stays with the caller.
void RemoveAt(LPDISPATCH collection, LONG index) {
  COleDispatchDriver(collection, FALSE)
      .InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT, static_cast<const VARIANT&>(COleVariant(index)));
}

// Copies of the band's tools in order, to put back when a restore fails.
std::vector<COleDispatchDriver> CopiesOfTools(LPDISPATCH tools) {
  std::vector<COleDispatchDriver> copies;
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG) {
    LPDISPATCH copy = nullptr;
    tool.InvokeHelper(kToolCopy, DISPATCH_METHOD, VT_DISPATCH, &copy, nullptr);
    // The wrapper in the vector takes over the reference, so the copies live until the vector
    // goes.
    if (copy) copies.emplace_back(copy);
    return false;
  });
  return copies;
}

// Empties the collection first, so that tools a failed restore has already added do not stay among
// the old ones.
void PutBack(LPDISPATCH tools, const std::vector<COleDispatchDriver>& copies) {
  const COleDispatchDriver collection(tools, FALSE);
  collection.InvokeHelper(kRemoveAll, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  for (const COleDispatchDriver& copy : copies) {
    collection.InvokeHelper(kInsertAt, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, LONG{-1},
                            copy.m_lpDispatch);
  }
}

}  // namespace

// --- User-created tools and bands ---

CString CActbarUtils::GetUserCustUniqueToolIdAndName(LONG& toolId, CActiveBar3* bar) {
  // Takes the lowest id in the user range that is not in use and builds a name from it. With id N,
  // at noon on 1 January 2000 and user "op", the name is mCustomItem_N_36526.500000_op; with
  // nobody logged in the last part is left off. An id of -1 with an empty name means there is no
  // main bar or no free id.
  TRACE(u"CActbarUtils::GetUserCustUniqueToolIdAndName(...)\n");
  toolId = -1;
  TRACE(u"CActbarUtils::GetUserCustUniqueToolId(...)\n");
  if (MainBar()) {
    std::set<LONG> used;
    GetTheToolIdsHelper(used, bar, 102);
    for (LONG id = kFirstUserToolId; id <= kLastUserToolId; ++id) {
      if (used.count(id) == 0) {
        toolId = id;
        break;
      }
    }
  }
  if (toolId == -1) return CString();
  CString name = CString::Formatted(u"mCustomItem_%d_", static_cast<int>(toolId)) + NowAsOleDate();
  const CString user = LoggedInUser();
  if (!user.IsEmpty()) name += u"_" + user;
  return name;
}

// Adds one user-created tool to a band and, with addSubMenu, a popup band for it to open. The
// checks up to the choice of the band come before the first change, so a refusal there leaves the
// bar as it was.
BOOL CActbarUtils::CreateNewItemHelper(BOOL createMenu, const CString& caption, BOOL addSubMenu,
                                       const CString& bandName, const CString& customCommand, BOOL rememberFocus,
                                       int categoryMode, CActiveBar3* bar) {
  TRACE(u"CActbarUtils::CreateNewItemHelper(...)\n");
  if (!m_pLayoutHandling) return FALSE;
  CActiveBar3* target = BarOrMain(bar);
  if (!target) return FALSE;
  LONG id = -1;
  const CString name = GetUserCustUniqueToolIdAndName(id, bar);
  if (id == -1) return FALSE;

  SettingCustInfoRecord& info = m_pLayoutHandling->m_settingCustInfo;
  CString category;
  CActBarBand band;
  // The band is chosen in three steps: the one named by the caller, else the band opened by the
  // remembered tool, else the band that holds the remembered tool.
  if (!bandName.IsEmpty()) {
    band.AttachDispatch(m_pLayoutHandling->FindBand(bandName, target));
    category = bandName;
  } else {
    // -1001 stands for no remembered tool; it is stored further down when the new tool's running
    // index cannot be found.
    if (info.iCustToolId == -1001) return FALSE;
    CActBarTool focus(m_pLayoutHandling->GetToolByRunningIndex(info.iCustToolId, target));
    if (focus.IsEmpty()) return FALSE;
    const CString subBand = focus.GetSubBand();
    if (!subBand.IsEmpty()) {
      band.AttachDispatch(m_pLayoutHandling->FindBand(subBand, target));
      category = subBand;
    } else {
      int inChildBand = 0;
      band.AttachDispatch(m_pLayoutHandling->FindBandOfTool(focus, inChildBand, target));
    }
  }
  if (band.IsEmpty()) return FALSE;
  const COleDispatchDriver tools(band.GetTools());
  LPDISPATCH added = nullptr;
  tools.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, id, name);
  CActBarTool tool(added);
  if (tool.IsEmpty()) return FALSE;

  // Still empty only when the band was found through the tool it holds; the other two ways have
  // set a name.
  if (category.IsEmpty()) category = band.GetName();
  tool.SetCaption(caption);
  barprops::SetLong(tool, kToolControlType, 0);
  barprops::SetLong(tool, kToolStyle, 1);
  barprops::SetText(tool, barprops::kToolCategory, category);
  barprops::SetText(tool, kToolTip, CString());
  barprops::SetText(tool, kToolDescription, CString());
  if (!customCommand.IsEmpty()) m_pLayoutHandling->GetCustCmdManager().SetCustToolText(customCommand, tool);
  MakeCategoryUpdate(TRUE, category, tool, categoryMode, bar);
  // Remembering the new tool makes it the reference point for a later call without a band name,
  // which then lands in the band it opens or in the band it sits in.
  if (rememberFocus) {
    LONG index = -1;
    info.iCustToolId = m_pLayoutHandling->GetToolRunningIndex(tool, index, target) ? index : -1001;
  }
  if (addSubMenu) {
    const COleDispatchDriver bands(target->GetBands());
    if (!bands.IsEmpty()) {
      LPDISPATCH newBand = nullptr;
      // The popup band gets the tool's own unique name, and the tool's sub-band property refers to
      // it by that name. The two must stay equal or the tool no longer opens its popup.
      bands.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &newBand, VTS_BSTR, name);
      const COleDispatchDriver popup(newBand);
      if (!popup.IsEmpty()) {
        barprops::SetText(popup, kToolCaption, caption);
        barprops::SetLong(popup, kBandType, kPopupType);
        if (createMenu) SetToolbarOrMenuAsCustomCreated(popup);
      }
      barprops::SetText(tool, kToolSubBand, name);
    }
  }
  if (CActiveBar3* main = MainBar()) main->RecalcLayout();
  return TRUE;
}

// A new menu is a tool in the band "Menu Bar" with a popup band of its own, and that popup is
// marked as custom-created.
BOOL CActbarUtils::CreateNewMenu(const CString& caption, BOOL rememberFocus, int categoryMode, CActiveBar3* bar) {
  TRACE(u"CActbarUtils::CreateNewMenu(...)\n");
  return CreateNewItemHelper(TRUE, caption, TRUE, kMenuBar, CString(), rememberFocus, categoryMode, bar);
}

// Adds a plain tool without a popup band. An empty bandName makes the remembered tool decide where
// it goes.
BOOL CActbarUtils::CreateNewToolbarButtonOrMenuItem(const CString& caption, const CString& bandName,
                                                    const CString& customCommand, BOOL rememberFocus,
                                                    int categoryMode, CActiveBar3* bar) {
  TRACE(u"CActbarUtils::CreateNewToolbarButtonOrMenuItem(...)\n");
  return CreateNewItemHelper(FALSE, caption, FALSE, bandName, customCommand, rememberFocus, categoryMode, bar);
}

// Renames the given bands and returns the new names. Band "Edit" at position 1, stamped
// 36526.500000 with nobody logged in, becomes Edit_36526.500000_<NOUSER>_1. Bands that are not
// found are skipped, so the result can be shorter than the input and its positions need not match.
std::vector<CString> CActbarUtils::SetToolbarsUniqueName(const std::vector<CString>& bandNames, BOOL remember,
                                                         BOOL mark) {
  TRACE(u"CActbarUtils::SetToolbarsUniqueName(...)\n");
  std::vector<CString> renamed;
  if (bandNames.empty() || !m_pLayoutHandling) return renamed;
  const CString user = LoggedInUser();
  // Read once for the whole batch, so it is the position at the end of the name that separates two
  // bands of the same old name.
  const CString stamp = NowAsOleDate();
  for (size_t i = 0; i < bandNames.size(); ++i) {
    CActBarBand band(m_pLayoutHandling->GetBand(bandNames[i], MainBar()));
    if (band.IsEmpty()) continue;
    // Read before SetName, since the new name is built from it and the trace reports both.
    const CString oldName = band.GetName();
    const CString newName = CString::Formatted(u"%s_%s_", oldName, stamp) + (user.IsEmpty() ? CString(kNoUser) : user) +
                            CString::Formatted(u"_%d", static_cast<int>(i));
    renamed.push_back(newName);
    if (remember) m_pLayoutHandling->m_settingCustInfo.m_prevBandsInfo.push_back(newName);
    band.SetName(newName);
    if (mark) {
      const CString tag = SetToolbarOrMenuAsCustomCreated(band);
      TRACE(u"CActbarUtils::SetToolbarOrMenuAsCustomCreated(...), SET...band name=%s, new band name=%s, value "
            u"string=%s\n",
            oldName, newName, tag);
    }
    if (barprops::GetLong(band, kBandProperty75) != 1) barprops::SetLong(band, kBandProperty75, 1);
  }
  return renamed;
}

// Puts the value "Custom" under the key "CPX:" into the band's tag and hands on the text
// SetBandTagValue returns; empty without a band or layout handling.
CString CActbarUtils::SetToolbarOrMenuAsCustomCreated(LPDISPATCH band) {
  if (!band || !m_pLayoutHandling) return CString();
  return m_pLayoutHandling->SetBandTagValue(band, u"CPX:", u"Custom");
}

// --- Band save and restore ---

void CActbarUtils::SaveBandInfo(CWnd* parent, LPDISPATCH band, BOOL& plainBand) {
  // Stays TRUE on each early return. It turns FALSE only for a custom-created band whose stored
  // visibility is 1 or 2, the case in which the band is handed over for writing to a layout file.
  plainBand = TRUE;
  if (!band || !m_pLayoutHandling) return;
  if (GetBandCustomCreatedName(band).IsEmpty()) return;
  const int level = m_pLayoutHandling->GetStoredVisibility(band, FALSE);
  if (level != 1 && level != 2) return;
  plainBand = FALSE;
  CFilePathGen& paths = m_pLayoutHandling->GetFilePathGen();
  m_pLayoutHandling->SetAsXXXSpecificLayout(parent, band, level, paths.GetPrjSpecLayoutFile(FALSE),
                                            paths.GetAppSpecLayoutFile(FALSE));
}

// Refills the target band from the source band and then gives the tools that were there before
// their old state back. Custom-created bands are refused. On success the user's own tools of the
// band are gone from the bar as well; on a failed copy the band gets its former tools back.
BOOL CActbarUtils::RestoreBand(LPDISPATCH source, LPDISPATCH target, std::vector<LONG>& newIds) {
  TRACE(u"CActbarUtils::RestoreBand(...)\n");
  if (!source || !target || !m_pLayoutHandling) return FALSE;
  if (!GetBandCustomCreatedName(target).IsEmpty()) return FALSE;
  CActiveBar3* main = MainBar();
  if (!main) return FALSE;

  CActBarBand band;
  // FALSE, because the target's reference belongs to the caller.
  band.AttachDispatch(target, FALSE);
  const COleDispatchDriver bandTools(band.GetTools());
  const COleDispatchDriver barTools(main->GetTools());
  std::vector<ToolDefRecord> saved;
  std::vector<std::pair<LONG, CString>> usersOwn;
  if (!bandTools.IsEmpty() && !barTools.IsEmpty()) {
    barwalk::Tools(bandTools, [&](CActBarTool& tool, LONG) {
      ToolDefRecord record;
      record.strName = tool.GetName();
      record.lId = tool.GetLongProperty19();
      // Of the user's own tools only id and name are kept: they are to be removed, so there is no
      // state to give back.
      if (GetToolIsCustomCreated(record.strName)) {
        usersOwn.emplace_back(record.lId, record.strName);
        return false;
      }
      record.lControlType = tool.GetControlType();
      record.bEnabled = tool.GetEnabled();
      record.bVisible = tool.GetVisible();
      record.bChecked = tool.GetChecked();
      record.lLong15 = barprops::GetLong(tool, kToolProperty15);
      saved.push_back(record);
      return false;
    });
  }

  // The band is emptied and filled again; a copy that fails leaves the band with the tools it had.
  const std::vector<COleDispatchDriver> before = CopiesOfTools(bandTools);
  // The copies must exist by now, as they are the sole source for PutBack after this.
  bandTools.InvokeHelper(kRemoveAll, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  BOOL copied = FALSE;
  try {
    copied = m_pLayoutHandling->CopyTools(source, target, TRUE, 3, FALSE, newIds, main);
  } catch (const COleException&) {
    // The band is put back before the exception travels on, so the caller still learns of the
    // failure.
    PutBack(bandTools, before);
    throw;
  }
  if (!copied) {
    TRACE(u"CActbarUtils::RestoreBand(...), nothing copied, the band keeps its tools\n");
    PutBack(bandTools, before);
    // Ids gathered by the failed copy belong to tools that PutBack has just removed, so the caller
    // must not see them.
    newIds.clear();
    return FALSE;
  }

  // The user's own tools of the band leave the bar.
  for (const auto& own : usersOwn) {
    // Done only after a successful copy. The index is found first and the tool removed once the
    // walk has ended; id and name must both match, so another tool with the same id is spared.
    LONG at = -1;
    barwalk::Tools(barTools, [&](CActBarTool& tool, LONG index) {
      if (tool.GetLongProperty19() != own.first || tool.GetName() != own.second) return false;
      at = index;
      return true;
    });
    if (at >= 0) RemoveAt(barTools, at);
  }

  barwalk::Tools(bandTools, [&](CActBarTool& tool, LONG) {
    const LONG id = tool.GetLongProperty19();
    const CString name = tool.GetName();
    // Tools that were not in the band before match no record and keep the state they came with.
    for (const ToolDefRecord& record : saved) {
      if (record.lId != id || record.strName != name) continue;
      barprops::SetBool(tool, barprops::kToolChecked, record.bChecked);
      barprops::SetBool(tool, kToolEnabled, record.bEnabled);
      barprops::SetBool(tool, kToolVisible, record.bVisible);
      // The saved control type decides how much is given back: type 0 gets the three flags, type 2
      // also property 15 and DoTheApplyAll, type 5 the flags and DoTheApplyAll.
      if (record.lControlType >= 1 && record.lControlType <= 3) barprops::SetLong(tool, kToolProperty15, record.lLong15);
      if (record.lControlType != 0) m_pLayoutHandling->DoTheApplyAll(tool);
    }
    return false;
  });
  return TRUE;
}
