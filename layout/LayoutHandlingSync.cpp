// Synchronising the user's bar with the bands published in the project and application layout files, and
// carrying the user's own bands over from the ".sync" copies of the user's layout.

#include "layout/LayoutHandling.h"

#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "layout/WorkBar.h"
#include "platform/com/OleException.h"
#include "platform/core/ThreadCheck.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

// Brings the user's bar in line with the project and application layout files, and separately
// carries the user's own bands over from ".sync" copies. Each file is loaded into a work bar, and
// its bands replace or join those of the user's bar when their time stamps differ or the band is
// absent. The names met on the way are collected in one PublishedNames, together with a mark for a
// file that could not be read. After both files are done, user bands that still bear a level or
// stamp but are in none of those lists lose these tags.
constexpr const char16_t* kTimeStampKey = u"TSP:";
constexpr const char16_t* kLevelKey = u"VFLAG:";
// A band whose tag holds "Custom" under this key is one the user created;
// SyncCustomCreatedUserBandsToUserSpec carries over no others.
constexpr const char16_t* kUserBandKey = u"CPX:";
constexpr const char16_t* kUserBandValue = u"Custom";
constexpr const char16_t* kMenuBar = u"Menu Bar";
constexpr const char16_t* kSyncSuffix = u".sync";
using barctl::kBandProperty75;
constexpr LONG kToolbar = 0;
constexpr LONG kPopup = 2;

bool Holds(const std::vector<CString>& names, const CString& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

void Append(std::vector<CString>& to, const std::vector<CString>& from) { to.insert(to.end(), from.begin(), from.end()); }

// By band type: toolbars to the first list, popups to the second, other types nowhere.
void ByType(LONG type, const CString& name, std::vector<CString>& toolbars, std::vector<CString>& menus) {
  if (type == kToolbar) toolbars.push_back(name);
  if (type == kPopup) menus.push_back(name);
}

// A time stamp as written with "%f"; read back as a number it gives the same text again.
double StampValue(const CString& text) { return text.qstr().trimmed().toDouble(); }

using fileutil::FileExists;

}  // namespace

// Returns TRUE when bands were added, updated or reverted, whereas fileLoaded tells only that at
// least one file was read. Both levels must be applied before the reverting walk: a band that
// moved from the project file to the application file is missing from the first lists and is found
// only in the second.
BOOL CLayoutHandling::SyncPrjAndAplLayoutsToUserSpec(CWnd* parent, SyncReport& report, const CString& prjFile,
                                                     const CString& aplFile, BOOL& fileLoaded) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CLayoutHandling::SyncPrjAndAplLayoutsToUserSpec(...)\n");
  report = SyncReport();
  fileLoaded = FALSE;
  PublishedNames published;
  auto applyLevel = [&](const CString& file, int level, std::vector<CString>& toolbarsAdded,
                        std::vector<CString>& toolbarsUpdated, std::vector<CString>& menusAdded,
                        std::vector<CString>& menusUpdated) {
    // A missing file is not an unreadable one: its level then publishes nothing, and user bands
    // still marked with that level are reverted below.
    if (!FileExists(file)) return;
    // Until the file is read, its level's bands are not known to be published or not.
    bool& unreadable = level == 1 ? published.prjUnreadable : published.aplUnreadable;
    // Set before the work bar is created, so that both early exits below leave it TRUE and
    // ClearNoLongerSpecificBand spares the bands of this level.
    unreadable = true;
    CWorkBar work(*this, parent);
    if (!work.Bar()) return;
    try {
      work.Load(file);
    } catch (const COleException&) {
      TRACE(u"CLayoutHandling::SyncPrjAndAplLayoutsToUserSpec(...), cannot read %s\n", file);
      return;
    }
    unreadable = false;
    fileLoaded = TRUE;
    DoTheLayoutSyncing(work.Bar(), level, published, toolbarsAdded, toolbarsUpdated, menusAdded, menusUpdated, TRUE);
  };
  applyLevel(prjFile, 1, report.prjToolbarsAdded, report.prjToolbarsUpdated, report.prjMenusAdded,
             report.prjMenusUpdated);
  applyLevel(aplFile, 2, report.aplToolbarsAdded, report.aplToolbarsUpdated, report.aplMenusAdded,
             report.aplMenusUpdated);

  // Despite its name this covers updated bands as well as added ones.
  const bool added = !(report.prjToolbarsAdded.empty() && report.prjToolbarsUpdated.empty() &&
                       report.prjMenusAdded.empty() && report.prjMenusUpdated.empty() &&
                       report.aplToolbarsAdded.empty() && report.aplToolbarsUpdated.empty() &&
                       report.aplMenusAdded.empty() && report.aplMenusUpdated.empty());
  BOOL changed = FALSE;
  auto revert = [&](CActBarBand& band) {
    CString stamp, level;
    return ClearNoLongerSpecificBand(band, published, report.prjToolbarsReverted, report.prjMenusReverted,
                                     report.aplToolbarsReverted, report.aplMenusReverted, stamp, level);
  };
  barwalk::Bands(GetActBarPtr(), [&](CActBarBand& band) {
    // The call to revert stands first on purpose: with the operands swapped, a true "added" would
    // skip it and outdated tags would stay on the bands.
    if (revert(band) || added) changed = TRUE;
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      if (revert(child)) changed = TRUE;
      return false;
    });
    return false;
  });
  return changed;
}

// Runs the syncing of single bands over the bands of the work bar and their child bands. The four
// result lists are emptied first, but the names in "published" are added to what is there, since
// the same object serves both levels. Bands that needed no update are recorded there too;
// otherwise they would be reverted as no longer published.
std::vector<CString> CLayoutHandling::DoTheLayoutSyncing(CActiveBar3* workBar, int level, PublishedNames& published,
                                                         std::vector<CString>& toolbarsAdded,
                                                         std::vector<CString>& toolbarsUpdated,
                                                         std::vector<CString>& menusAdded,
                                                         std::vector<CString>& menusUpdated, BOOL setFlag) {
  TRACE(u"CLayoutHandling::DoTheLayoutSyncing(...)\n");
  std::vector<CString> considered;
  toolbarsAdded.clear();
  toolbarsUpdated.clear();
  menusAdded.clear();
  menusUpdated.clear();
  std::vector<CString>& toolbarSet = level == 1 ? published.prjToolbars : published.aplToolbars;
  std::vector<CString>& menuSet = level == 1 ? published.prjMenus : published.aplMenus;
  auto syncOne = [&](CActBarBand& band) {
    std::vector<CString> ta, tu, ma, mu;
    const CString name = DoTheLayoutSyncing(workBar, band, setFlag, level, ta, tu, ma, mu);
    // An empty name means the band was passed over, so it does not count as published.
    if (name.IsEmpty()) return;
    considered.push_back(name);
    ByType(band.GetBandType(), name, toolbarSet, menuSet);
    Append(toolbarsAdded, ta);
    Append(toolbarsUpdated, tu);
    Append(menusAdded, ma);
    Append(menusUpdated, mu);
  };
  barwalk::Bands(workBar, [&](CActBarBand& band) {
    syncOne(band);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      syncOne(child);
      return false;
    });
    return false;
  });
  return considered;
}

// Syncs one published band into the user's bar. It returns an empty string for a band that is not
// to be considered, and the name in the other cases, even when nothing was copied, because the
// band is published all the same.
CString CLayoutHandling::DoTheLayoutSyncing(CActiveBar3* workBar, LPDISPATCH band, BOOL setFlag, int level,
                                            std::vector<CString>& toolbarsAdded, std::vector<CString>& toolbarsUpdated,
                                            std::vector<CString>& menusAdded, std::vector<CString>& menusUpdated) {
  if (!workBar || !band) return CString();
  CActBarBand work;
  work.AttachDispatch(band, FALSE);
  const LONG type = work.GetBandType();
  const CString name = work.GetName();
  if (name == kMenuBar) return CString();
  // Popups below other menus travel with their parents.
  if (type == kPopup && COleDispatchDriver(FindToolInBand(kMenuBar, name, workBar)).IsEmpty()) return CString();

  const CString stamp = GetBandTagValue(band, kTimeStampKey);
  int bandIndex = -1, childIndex = -1;
  const COleDispatchDriver userBand(FindBandEx(name, bandIndex, childIndex, -1, GetActBarPtr()));
  BOOL synced = FALSE;
  if (!userBand.IsEmpty()) {
    // The stamps are compared as text and for equality only, so an older stamp in the file
    // replaces the user's band just as a newer one does. If both are empty they are equal and the
    // user's band stays.
    if (GetBandTagValue(userBand, kTimeStampKey) == stamp) {
      TRACE(u"CLayoutHandling::DoTheLayoutSyncing(), update _not_ needed for %s (same time stamp), visibility=%d\n",
            name, level);
      return name;
    }
    TRACE(u"CLayoutHandling::DoTheLayoutSyncing(), update needed for %s (time stamp differs), visibility=%d\n", name,
          level);
    if (SyncBands(TRUE, band, userBand, workBar)) {
      ByType(type, name, toolbarsUpdated, menusUpdated);
      synced = TRUE;
    }
  } else {
    TRACE(u"CLayoutHandling::DoTheLayoutSyncing(), update needed for %s (does not exist in user specific layout "
          u"file), visibility=%d\n",
          name, level);
    CopyBandAndTools(TRUE, band, TRUE, workBar);
    ByType(type, name, toolbarsAdded, menusAdded);
    synced = TRUE;
  }
  if (!synced) return name;

  // Looked up afresh, because SyncBands removes the user's former band and copies a new one in its
  // place.
  CActBarBand synchronised(FindBand(name, GetActBarPtr()));
  if (synchronised.IsEmpty()) return name;
  if (setFlag && barprops::GetLong(synchronised, kBandProperty75) != 1) barprops::SetLong(synchronised, kBandProperty75, 1);
  // Taking over the file's stamp is what lets the next run stop at the comparison above. Stamps
  // are days with six decimals, steps of about 0.09 seconds, so two published a second apart still
  // differ.
  if (!stamp.IsEmpty()) WriteXXXSpecificInfoToBand(synchronised, StampValue(stamp), FALSE);
  // The level comes from which file was read, as publishing writes level 0 into the file's copy of
  // the band.
  WriteVisibilityInfoToBand(synchronised, level, FALSE);
  barwalk::BandTools(synchronised, [&](CActBarTool& tool, LONG) {
    RelocalizeTool(tool);
    return false;
  });
  return name;
}

// Replaces the destination band by a copy of the source band. The bar passed in is the work bar in
// both directions: the source with intoUserBar set, the destination without it. The other side is
// the user's bar.
BOOL CLayoutHandling::SyncBands(BOOL intoUserBar, LPDISPATCH source, LPDISPATCH destination, CActiveBar3* bar) {
  TRACE(u"CLayoutHandling::SyncBands(...)\n");
  if (!source || !destination || !bar) return FALSE;
  CActBarBand from, to;
  from.AttachDispatch(source, FALSE);
  to.AttachDispatch(destination, FALSE);
  const CString sourceName = from.GetName();
  std::vector<CString> removed;
  // The old band goes before the copy is made, so that tools no longer in the source do not
  // linger.
  RemoveBandAndTools(to.GetName(), FALSE, removed, intoUserBar ? GetActBarPtr() : bar);
  CActiveBar3* sourceBar = intoUserBar ? bar : GetActBarPtr();
  const COleDispatchDriver found(FindBand(sourceName, sourceBar));
  if (found.IsEmpty()) return FALSE;
  const BOOL copied = CopyBandAndTools(intoUserBar, found, TRUE, bar);
  TRACE(u"CLayoutHandling::SyncBands(...), band synced=%s\n", sourceName);
  return copied;
}

// Takes the level and stamp off a user band that is published at neither level any more; the band
// itself stays. For example, a toolbar with level "2" that is in none of the lists goes to
// aplToolbars and loses both tags, provided the application file was not unreadable. Returns TRUE
// if a tag was cleared. The two text parameters receive the values from before the clearing, and
// are left untouched when the band is still published.
BOOL CLayoutHandling::ClearNoLongerSpecificBand(LPDISPATCH userBand, const PublishedNames& published,
                                                std::vector<CString>& prjToolbars, std::vector<CString>& prjMenus,
                                                std::vector<CString>& aplToolbars, std::vector<CString>& aplMenus,
                                                CString& timeStamp, CString& levelText) {
  if (!userBand) return FALSE;
  CActBarBand band;
  band.AttachDispatch(userBand, FALSE);
  const CString name = band.GetName();
  if (Holds(published.prjToolbars, name) || Holds(published.prjMenus, name) || Holds(published.aplToolbars, name) ||
      Holds(published.aplMenus, name))
    return FALSE;
  timeStamp = GetBandTagValue(userBand, kTimeStampKey);
  levelText = GetBandTagValue(userBand, kLevelKey);
  if (timeStamp.IsEmpty() && levelText.IsEmpty()) return FALSE;
  // An empty text gives 0, so a band with a stamp but no level is reported in no list, yet its
  // stamp is still cleared.
  const int level = _wtoi(levelText);
  if ((level == 1 && published.prjUnreadable) || (level == 2 && published.aplUnreadable)) return FALSE;
  const LONG type = band.GetBandType();
  if (level == 1) ByType(type, name, prjToolbars, prjMenus);
  if (level == 2) ByType(type, name, aplToolbars, aplMenus);
  BOOL cleared = FALSE;
  if (!levelText.IsEmpty()) {
    WriteVisibilityInfoToBand(userBand, 0, TRUE);
    cleared = TRUE;
  }
  if (!timeStamp.IsEmpty()) {
    WriteXXXSpecificInfoToBand(userBand, 0, TRUE);
    cleared = TRUE;
  }
  return cleared;
}

// Returns TRUE once a band of the user's own is found in the copies, even if it was not copied
// because the bar holds it already; the two lists name just those copied. A missing or unreadable
// copy gives FALSE, and these exits come before the deletion, so the ".sync" files remain for
// another attempt.
BOOL CLayoutHandling::SyncCustomCreatedUserBandsToUserSpec(CWnd* parent, std::vector<CString>& toolbarsAdded,
                                                           std::vector<CString>& menusAdded, BOOL deleteSyncFiles) {
  TRACE(u"CLayoutHandling::SyncCustomCreatedUserBandsToUserSpec(...)\n");
  if (m_sLayoutFile.IsEmpty()) return FALSE;
  const CString layoutCopy = m_sLayoutFile + kSyncSuffix;
  const CString changesCopy = m_sChangesFile.IsEmpty() ? CString() : m_sChangesFile + kSyncSuffix;
  if (!FileExists(layoutCopy)) return FALSE;
  BOOL found = FALSE;
  {
    CWorkBar work(*this, parent);
    if (!work.Bar()) return FALSE;
    try {
      work.Load(layoutCopy);
      // The changes are applied on top of the layout, so they must be loaded second.
      if (FileExists(changesCopy)) work.Bar()->LoadChanges(changesCopy, 1);
    } catch (const COleException&) {
      TRACE(u"CLayoutHandling::SyncCustomCreatedUserBandsToUserSpec(...), cannot read %s\n", layoutCopy);
      return FALSE;
    }
    auto isUsersOwn = [&](CActBarBand& band) {
      if (GetBandTagValue(band, kUserBandKey) != kUserBandValue) return false;
      const int level = GetStoredVisibility(band, FALSE);
      // Bands at level 1 or 2 are left out here, since they reach the user's bar from the
      // published files.
      return level == -1 || level == 0;
    };
    auto carry = [&](CActBarBand& band, bool child) {
      if (!isUsersOwn(band)) return;
      found = TRUE;
      const CString name = band.GetName();
      const LONG type = band.GetBandType();
      BOOL copied = FALSE;
      // Popups and child bands are copied without a look at the user's bar; the check for an
      // existing name is for toolbars at the top level.
      if (type == kPopup || child) {
        copied = CopyBandAndTools(TRUE, band, TRUE, work.Bar());
      } else if (COleDispatchDriver(FindBand(name, GetActBarPtr())).IsEmpty()) {
        // A toolbar the user's bar holds already is not added a second time.
        copied = CopyBand(band, TRUE, TRUE, nullptr);
      }
      if (!copied) return;
      (type == kPopup ? menusAdded : toolbarsAdded).push_back(name);
    };
    barwalk::Bands(work.Bar(), [&](CActBarBand& band) {
      carry(band, false);
      barwalk::ChildBands(band, [&](CActBarBand& child) {
        carry(child, true);
        return false;
      });
      return false;
    });
  }
  // Reached after the scope above has ended, so the work bar that loaded the copies is already
  // destroyed when they are deleted.
  if (deleteSyncFiles) {
    CFileSysUtils own;
    CFileSysUtils& files = m_pIniFileHandle && m_pIniFileHandle->GetFileSysUtils() ? *m_pIniFileHandle->GetFileSysUtils() : own;
    files.DeleteFileOrDelegate(layoutCopy, FALSE);
    if (!changesCopy.IsEmpty()) files.DeleteFileOrDelegate(changesCopy, FALSE);
  }
  return found;
}
