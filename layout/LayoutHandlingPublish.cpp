// Publishing a band of the user's bar at project or application level (or taking it back to the user), and
// publishing again the published bands the user changed during a customization.
//
// The project and application layout files are read by every workplace without "mtxSaveLayout", so each
// is only ever replaced whole: the new file is built in a work bar, saved under a temporary name beside the
// file and renamed over it in one step.

#include "layout/LayoutHandling.h"

#include "services/AppServices.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "layout/WorkBar.h"
#include "platform/core/ThreadCheck.h"
#include "platform/fs/FileApi.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "platform/ui/WinApi.h"
#include "protocol/BarIds.h"

#include <atomic>

namespace {

constexpr const char16_t* kTimeStampKey = u"TSP:";
constexpr const char16_t* kLevelKey = u"VFLAG:";
using barctl::kToolTag;

// A name beside `file` that no other process and no earlier call of this one uses.
CString TemporaryBeside(const CString& file) {
  static std::atomic<unsigned> counter{0};
  return CString::Formatted(u"%s.%lu.%u.tmp", file, static_cast<unsigned long>(GetCurrentProcessId()),
                            counter.fetch_add(1));
}

// A file that is there only for the length of a scope.
class TemporaryFile {
 public:
  explicit TemporaryFile(const CString& path) : m_path(path) {}
  ~TemporaryFile() {
    if (PathFileExists(m_path)) DeleteFile(m_path);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const CString& Path() const { return m_path; }

 private:
  CString m_path;
};

using fileutil::FileExists;

// The current local time in whole seconds as an OLE date; FALSE when it cannot be converted.
BOOL NowInWholeSeconds(DATE& date) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  now.wMilliseconds = 0;
  return SystemTimeToVariantTime(&now, &date);
}

CString ToolTagText(LPDISPATCH tool) {
  COleVariant tag;
  COleDispatchDriver(tool, FALSE).InvokeHelper(kToolTag, DISPATCH_PROPERTYGET, VT_VARIANT, &tag, nullptr);
  return tag.vt == VT_BSTR ? tag.ToString() : CString();
}

constexpr const char16_t* kMenuBar = u"Menu Bar";

// The items the bar builds at run time (toolbars menu, history, note symbols) are this session's only; they
// never go into a shared file.
void RemoveRunTimeItems(CActbarUtils& utils, CActiveBar3* bar) {
  auto clear = [&](CActBarBand& band) {
    utils.RemoveTools(band, CActbarUtils::kFirstToolbarsMenuItemId, CActbarUtils::kLastCustomNoteId);
    return false;
  };
  barwalk::Bands(bar, [&](CActBarBand& band) {
    clear(band);
    barwalk::ChildBands(band, clear);
    return false;
  });
}

}  // namespace

BOOL CLayoutHandling::CheckLayoutFileItemsExist(CActiveBar3* bar) {
  if (!bar || !bar->GetSafeHwnd()) return FALSE;
  bool any = false;
  barwalk::Bands(bar, [&](CActBarBand&) {
    any = true;
    return true;
  });
  return any ? TRUE : FALSE;
}

BOOL CLayoutHandling::SaveLayoutFileWhole(CActiveBar3* bar, const CString& file) {
  TemporaryFile temporary(TemporaryBeside(file));
  bar->SaveLayout(u"", temporary.Path(), 1);
  if (MoveFileEx(temporary.Path(), file, MOVEFILE_REPLACE_EXISTING)) return TRUE;
  TRACE(u"CLayoutHandling::SaveLayoutFileWhole(...), cannot replace %s\n", file);
  return FALSE;
}

void CLayoutHandling::RemoveBandFromLayoutFile(CWnd* parent, const CString& bandName, const CString& file) {
  CWorkBar work(*this, parent);
  if (!work.Bar()) return;
  work.Load(file);
  std::vector<CString> names;
  RemoveBandAndTools(bandName, FALSE, names, work.Bar());
  // A "Menu Bar" is there only to open published popups: once it opens none, it goes as well.
  CActBarBand menuBar(FindBand(kMenuBar, work.Bar()));
  if (!menuBar.IsEmpty() && !barwalk::BandTools(menuBar, [](CActBarTool&, LONG) { return true; }))
    RemoveBandByName(kMenuBar, work.Bar());
  if (CheckLayoutFileItemsExist(work.Bar())) {
    SaveLayoutFileWhole(work.Bar(), file);
    return;
  }
  CFileSysUtils own;
  CFileSysUtils& files =
      m_pIniFileHandle && m_pIniFileHandle->GetFileSysUtils() ? *m_pIniFileHandle->GetFileSysUtils() : own;
  files.DeleteFileOrDelegate(file, FALSE);
}

BOOL CLayoutHandling::SetAsXXXSpecificLayout(CWnd* parent, LPDISPATCH band, int level, const CString& prjFile,
                                             const CString& aplFile) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CLayoutHandling::SetAsXXXSpecificLayout(...), iXXXSpecific=%d\n", level);
  if (!band) return FALSE;
  SettingCustInfoRecord& info = m_settingCustInfo;
  const BOOL customizing = info.bCustomizing;
  BOOL result = FALSE;
  BOOL shadowPrj = FALSE, shadowApl = FALSE;
  CString removeFrom;  // the file of the former level the band leaves, at most one
  {
    const CMtxHandle::Lock lock = LockSavingLayout();
    CActBarBand userBand;
    userBand.AttachDispatch(band, FALSE);
    const CString name = userBand.GetName();
    const int former = GetStoredVisibility(band, FALSE);
    const CString& target = level == 1 ? prjFile : aplFile;

    if ((level == 1 || level == 2) && !target.IsEmpty()) {
      CWorkBar work(*this, parent);
      if (!work.Bar()) return FALSE;
      if (!FileExists(target)) {
        // The whole user layout goes into a private file only; the shared file appears with the band alone.
        TemporaryFile whole(TemporaryBeside(target));
        GetActBarPtr()->SaveLayout(u"", whole.Path(), 1);
        work.Load(whole.Path());
        std::vector<CString> kept;
        RemoveBandAndTools(name, TRUE, kept, work.Bar());
        // A popup keeps the tool that opens it, in a "Menu Bar" of that tool alone: other workplaces take
        // only the popups their "Menu Bar" opens.
        CopyOpeningTool(FALSE, name, FALSE, work.Bar());
      } else {
        work.Load(target);
        const COleDispatchDriver published(FindBand(name, work.Bar()));
        if (!published.IsEmpty())
          SyncBands(FALSE, band, published, work.Bar());
        else
          CopyBandAndTools(FALSE, band, FALSE, work.Bar());
      }
      const COleDispatchDriver copy(FindBand(name, work.Bar()));
      DATE now = 0;
      const bool stamped = !copy.IsEmpty() && NowInWholeSeconds(now);
      if (!copy.IsEmpty()) {
        if (stamped) WriteXXXSpecificInfoToBand(copy, now, FALSE);
        WriteVisibilityInfoToBand(copy, 0, TRUE);
        result = TRUE;
      }
      RemoveRunTimeItems(GetActbarUtils(), work.Bar());
      // The user's band takes the new stamp and level only once the shared file holds them: after a file
      // that could not be replaced, the band, and the file of its former level, stay as they were.
      if (!SaveLayoutFileWhole(work.Bar(), target)) return FALSE;
      if (stamped) WriteXXXSpecificInfoToBand(band, now, FALSE);
      WriteVisibilityInfoToBand(band, level, FALSE);
      if (level == 1) {
        if (customizing) info.bPrjSpecChanged = 1;
        shadowPrj = !customizing;
        if (former == 2 && FileExists(aplFile)) removeFrom = aplFile;
      } else {
        if (customizing) info.bAppSpecChanged = 1;
        shadowApl = !customizing;
        if (former == 1 && FileExists(prjFile)) removeFrom = prjFile;
      }
      if (customizing) info.bSpecChanged = 1;
    } else if (level == 0) {
      WriteVisibilityInfoToBand(band, 0, FALSE);
      result = TRUE;
      if (customizing) info.bSpecChanged = 1;
      if (former == 1 && FileExists(prjFile)) removeFrom = prjFile;
      if (former == 2 && FileExists(aplFile)) removeFrom = aplFile;
    }

    if (!removeFrom.IsEmpty()) {
      const bool fromPrj = removeFrom == prjFile;
      if (customizing) {
        (fromPrj ? info.bPrjSpecChanged : info.bAppSpecChanged) = 1;
      } else {
        (fromPrj ? shadowPrj : shadowApl) = TRUE;
      }
      RemoveBandFromLayoutFile(parent, name, removeFrom);
      // A deleted file is not handed on to the other nodes.
      if (!FileExists(removeFrom)) (fromPrj ? shadowPrj : shadowApl) = FALSE;
    }
  }

  CAppServices* app = GetAppServices();
  auto shadow = [&](BOOL wanted, const CString& file) {
    if (wanted && !file.IsEmpty() && app && IsUserLoggedIn()) app->DoTheFileShadowing(file);
  };
  shadow(shadowPrj, prjFile);
  shadow(shadowApl, aplFile);
  return result;
}

// --- Customization change detection ---

BOOL CLayoutHandling::CheckPrjAplBandsChanged(CWnd* parent, BOOL storeValues, BOOL& prjNeedsUpdating,
                                              BOOL& aplNeedsUpdating, const CString& prjFile,
                                              const CString& aplFile) {
  TRACE(u"CLayoutHandling::CheckPrjAplBandsChanged(...), bStoreValues=%d\n", storeValues);
  prjNeedsUpdating = FALSE;
  aplNeedsUpdating = FALSE;
  std::vector<CString> prjBands, aplBands;
  auto check = [&](CActBarBand& band) {
    std::vector<LONG> ids;
    CString stamp, level;
    CheckPrjAplBandsChangedHelper(band, storeValues, ids, prjBands, aplBands, stamp, level);
  };
  barwalk::Bands(GetActBarPtr(), [&](CActBarBand& band) {
    check(band);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      check(child);
      return false;
    });
    return false;
  });
  if (storeValues) {
    TRACE(u"CLayoutHandling::CheckPrjAplBandsChanged(...), storing values\n");
    return FALSE;
  }
  prjNeedsUpdating = prjBands.empty() ? FALSE : TRUE;
  aplNeedsUpdating = aplBands.empty() ? FALSE : TRUE;
  TRACE(u"CLayoutHandling::CheckPrjAplBandsChanged(...), bPrjSpecLayoutNeedsUpdating=%d\n", prjNeedsUpdating);
  TRACE(u"CLayoutHandling::CheckPrjAplBandsChanged(...), bAppSpecLayoutNeedsUpdating=%d\n", aplNeedsUpdating);
  if (!prjNeedsUpdating && !aplNeedsUpdating) {
    TRACE(u"CLayoutHandling::CheckPrjAplBandsChanged(...), no update needed at all\n");
    return FALSE;
  }
  auto publish = [&](const std::vector<CString>& names, int level) {
    for (const CString& name : names) {
      const COleDispatchDriver band(GetBand(name, GetActBarPtr()));
      if (!band.IsEmpty()) SetAsXXXSpecificLayout(parent, band, level, prjFile, aplFile);
    }
  };
  publish(prjBands, 1);
  publish(aplBands, 2);
  return TRUE;
}

void CLayoutHandling::CheckPrjAplBandsChangedHelper(LPDISPATCH band, BOOL storeValues, std::vector<LONG>& toolIds,
                                                    std::vector<CString>& prjBands, std::vector<CString>& aplBands,
                                                    CString& timeStamp, CString& levelText) {
  TRACE(u"CLayoutHandling::CheckPrjAplBandsChangedHelper(...)\n");
  if (!band) return;
  timeStamp = GetBandTagValue(band, kTimeStampKey);
  levelText = GetBandTagValue(band, kLevelKey);
  if (levelText.IsEmpty()) return;
  const int level = _wtoi(levelText);
  if (level == -1) return;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const CString name = driver.GetName();

  BandToolsSnapshot now;
  barwalk::BandTools(driver, [&](CActBarTool& tool, LONG) {
    now.bandLevels.push_back(level);
    now.bandNames.push_back(name);
    now.toolIds.push_back(tool.GetLongProperty19());
    now.captions.push_back(tool.GetCaptionProperty());
    now.toolTips.push_back(tool.GetToolTipText());
    now.styles.push_back(tool.GetLongProperty27());
    now.tags.push_back(ToolTagText(tool));
    now.texts.push_back(tool.GetText());
    toolIds.push_back(now.toolIds.back());
    return false;
  });
  BandToolsSnapshot& stored = m_settingCustInfo.tagSnapshot;
  if (storeValues) {
    for (size_t i = 0; i < now.toolIds.size(); ++i) {
      stored.bandLevels.push_back(now.bandLevels[i]);
      stored.bandNames.push_back(now.bandNames[i]);
      stored.toolIds.push_back(now.toolIds[i]);
      stored.captions.push_back(now.captions[i]);
      stored.toolTips.push_back(now.toolTips[i]);
      stored.styles.push_back(now.styles[i]);
      stored.tags.push_back(now.tags[i]);
      stored.texts.push_back(now.texts[i]);
    }
    return;
  }
  std::vector<size_t> rows;
  for (size_t i = 0; i < stored.toolIds.size(); ++i) {
    if (stored.bandLevels[i] == level && stored.bandNames[i] == name) rows.push_back(i);
  }
  bool changed = rows.size() != now.toolIds.size();
  for (size_t k = 0; !changed && k < rows.size(); ++k) {
    const size_t i = rows[k];
    changed = stored.toolIds[i] != now.toolIds[k] || stored.captions[i] != now.captions[k] ||
              stored.toolTips[i] != now.toolTips[k] || stored.styles[i] != now.styles[k] ||
              stored.tags[i] != now.tags[k] || stored.texts[i] != now.texts[k];
  }
  if (!changed) return;
  TRACE(u"CLayoutHandling::CheckPrjAplBandsChangedHelper(...), update needed for band=%s\n", name);
  if (level == 1) prjBands.push_back(name);
  if (level == 2) aplBands.push_back(name);
}
