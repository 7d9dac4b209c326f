// CMainFrame: the tools that belong to the process display: zoom, pan and step tools, Current, Back and
// Forward, the display's own menu built from its folders, and the busbar colouring tools. They follow the
// shown view and the busbar colouring state; every write is skipped when the tool already has the state.

#include "frame/MainFrame.h"

#include "app/CorvaneApp.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarTool.h"
#include "foundation/FileSysUtils.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/com/OleDispatchException.h"
#include "platform/fs/FileApi.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Picture.h"
#include "protocol/BaseSystemIds.h"

#include <cstdint>

namespace {

// The process display's tools in the order they are walked; a twin is walked right after its command while
// the layout is of the new type.
struct DisplayTool {
  LONG id;
  LONG twin;  // 0: none
};
// The order is significant: DVplayerSpecificMIsPass adds steps after certain rows, such as
// disabling the select mode tools right after the row with twin 62250.
constexpr DisplayTool kDisplayTools[] = {
    {40016, 62235}, {40013, 62236}, {32780, 62237}, {32765, 62238}, {32782, 62240},
    {33035, 0},     {33038, 62239}, {33041, 0},     {33044, 0},     {33047, 0},
    {33050, 0},     {61744, 0},     {61751, 62250}, {33071, 0},     {40006, 0},
};
constexpr LONG kFindTool = 61744;
constexpr LONG kZoomControlMenu = 32762;
constexpr LONG kMousePanningTwin = 62250;
constexpr LONG kSelectModeTools[] = {62252, 62253};
constexpr LONG kColorSettingTool = 40006;
constexpr LONG kCurrentTool = 32769;
constexpr LONG kPicSpecificMenuTool = 32761;
constexpr LONG kCurrentTwin = 62234;

// Busbar colouring tools.
constexpr LONG kBusbarStart = 30996;
constexpr LONG kBusbarStop = 30997;
constexpr LONG kBusbarLoops = 30998;
constexpr LONG kBusbarSettings = 30999;
constexpr LONG kBusbarMenuItem = 32796;
constexpr LONG kBusbarToggle = 62271;
constexpr LONG kBusbarLabel = 35612;
constexpr LONG kImageStates[] = {0, 1, 3};

// The busbar colouring count of the signal connector; 0 without one or when it does not answer.
LONG BusbarColoringCount(IDispatch* connector) {
  if (connector == nullptr) return 0;
  LONG count = 0;
  try {
    // FALSE keeps the driver from releasing the connector when the temporary is destroyed, so the
    // reference stays with the caller. The count comes back through the pointer argument, not as a
    // return value.
    COleDispatchDriver(connector, FALSE)
        .InvokeHelper(basesys::sigconn::kBusbarColoringCount, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &count);
  } catch (const COleDispatchException&) {
    return 0;
  }
  return count;
}

// Returns null when the tool has no picture for the state or the call throws.
// UpdateBusbarColoringTools collects the handles and deletes them once they have been used.
HBITMAP ReadImage(CActBarTool& tool, LONG state) {
  LONG handle = 0;
  try {
    tool.InvokeHelper(barctl::kToolPictureHandle, DISPATCH_PROPERTYGET, VT_I4, &handle, VTS_I4, state);
  } catch (const COleDispatchException&) {
    TRACE(u"COleDispatchException, toolname=%s\n", tool.GetName());
    return nullptr;
  }
  // The control passes the handle as a signed 32-bit number. Going through uint32_t fills the
  // upper half with zeros in a 64-bit build: -2 becomes 0x00000000FFFFFFFE, where a direct
  // widening would give 0xFFFFFFFFFFFFFFFE.
  return reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(handle)));
}

}  // namespace

// ---- process display tools ----

int CMainFrame::DVplayerSpecificMIsPass(BOOL enable, BOOL updateBackForward, BOOL checkRights) {
  CActbarUtils& utils = GetActbarUtils();
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitFullScreenMI();
  // Full screen is enabled in both directions, since it is not tied to the process display.
  if (!cache.m_miVFullScreen.IsEmpty()) utils.EnableActbarItem(cache.m_miVFullScreen.m_lpDispatch, TRUE, FALSE);
  if (updateBackForward) {
    // With the display navigation on, list views are in the history too: Back and Forward keep their state.
    if (enable) {
      EnableBackandForwardButtons(TRUE);
    } else if (m_iDisplayNavigate != 1) {
      EnableBackandForwardButtons(FALSE);
    }
  }
  const BOOL newLayout = m_newLayoutType;
  auto setTool = [&](LONG id) {
    // Rights can only take a tool away: they are asked for when enable and checkRights are both
    // set. When disabling, each tool is switched off without a query.
    const BOOL allowed = enable && (!checkRights || GetAuthGroupHandle().CheckCanEnableToolById(id));
    utils.EnableActbarItem(id, allowed, FALSE);
  };
  for (const DisplayTool& tool : kDisplayTools) {
    // Under the new layout these two rows are skipped whole, so the zoom control menu further down
    // is enabled only in the old layout.
    if ((tool.id == kFindTool || tool.id == kColorSettingTool) && newLayout) continue;
    setTool(tool.id);
    if (newLayout && tool.twin != 0) setTool(tool.twin);
    if (tool.id == kFindTool && enable) utils.EnableActbarItem(kZoomControlMenu, TRUE, FALSE);
    if (tool.twin == kMousePanningTwin && newLayout) {
      for (LONG id : kSelectModeTools) utils.EnableActbarItem(id, FALSE, FALSE);
    }
  }
  // Disabling the note marker items needs no condition, while enabling them needs a logged-in
  // user. Without one, an enabling pass leaves them as they are.
  if (!enable) {
    EnableDisableNoteMarkerItems(FALSE);
  } else if (IsUserLoggedIn()) {
    EnableDisableNoteMarkerItems(TRUE);
  }
  return mEnableCurrentMI(enable);
}

int CMainFrame::mEnableCurrentMI(BOOL enable) {
  // Current leads back to the process display: usable exactly while another view is shown.
  const int result = enable ? 0 : 1;
  if (HasBarWindow()) {
    GetActbarUtils().EnableActbarItem(kCurrentTool, result, FALSE);
    if (m_newLayoutType) GetActbarUtils().EnableActbarItem(kCurrentTwin, result, FALSE);
    GetActBarPtr()->RecalcLayout();
  }
  return result;
}

void CMainFrame::CommonPartForEnablingDVplayerSpecificMIs(BOOL enable, BOOL updateBackForward, BOOL checkRights) {
  DVplayerSpecificMIsPass(enable, updateBackForward, checkRights);
}

int CMainFrame::mShowDVplayerSpecificMIs(BOOL updateBackForward) {
  return DVplayerSpecificMIsPass(TRUE, updateBackForward, FALSE);
}

// Hides the display's own menu before the tools are disabled. Back and Forward are part of the
// pass, so they are disabled too unless m_iDisplayNavigate is 1.
int CMainFrame::mHideDVplayerSpecificMIs() {
  CActBarTool& menu = m_toolInitializations.m_miPictureSpecific;
  if (!menu.IsEmpty() && menu.GetVisible()) menu.SetVisible(FALSE);
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
  return DVplayerSpecificMIsPass(FALSE, TRUE, FALSE);
}

// Stops with FALSE at the first menu tool that is missing; those later in the list then keep their
// visibility. TRUE means all seven are hidden.
BOOL CMainFrame::HideListsMenus() {
  CtoolInitializations& c = m_toolInitializations;
  CActBarTool* const menus[] = {&c.m_miAlarmListTemplate1,
                                &c.m_miAlarmListTemplate2,
                                &c.m_miEventList,
                                &c.m_miBlockingList,
                                &c.m_miUalList,
                                &c.m_miTrends,
                                &c.m_miMeasReports};
  for (CActBarTool* menu : menus) {
    if (menu->IsEmpty()) return FALSE;
    if (menu->GetVisible()) menu->SetVisible(FALSE);
  }
  return TRUE;
}

// ---- the display's own menu ----

BOOL CMainFrame::HidePicSpecificMenu() {
  CActBarTool& menu = m_toolInitializations.m_miPictureSpecific;
  if (menu.IsEmpty()) return FALSE;
  if (menu.GetVisible()) menu.SetVisible(FALSE);
  return TRUE;
}

// Clearing both remembered file names makes the next BuildPicSpecificMenu call with
// onlyWhenChanged build again instead of taking the menu for current.
void CMainFrame::PicSpecMenuNotAvailable() {
  GetFSMenu().Clear(true);
  m_sPicMenuDisplayFile.Empty();
  m_sPicMenuLayoutFile.Empty();
  CActBarTool& menu = m_toolInitializations.m_miPictureSpecific;
  if (menu.IsEmpty()) return;
  // An emptied sub-band keeps the entry from opening a stale menu.
  SetPicMenuSubBand(CString());
  if (menu.GetVisible()) menu.SetVisible(FALSE);
  if (HasBarWindow()) GetActBarPtr()->RefreshTool(menu.m_lpDispatch);
}

void CMainFrame::BuildPicSpecificMenu(BOOL showTool, BOOL clearMode, BOOL applyAccess, BOOL onlyWhenChanged, BOOL popUp,
                                      const CString& displayFile) {
  BuildPicSpecificMenuHelper(showTool, clearMode, applyAccess, onlyWhenChanged, popUp, displayFile);
}

// TRUE means a build was carried out, even if it found no entries. FALSE means there was no
// display, no window, or no change since the last build. The menu takes the common folder's
// entries first, then those of the display's own folder.
BOOL CMainFrame::BuildPicSpecificMenuHelper(BOOL showTool, BOOL clearMode, BOOL applyAccess, BOOL onlyWhenChanged,
                                            BOOL popUp, const CString& displayFile) {
  CtoolInitializations& cache = m_toolInitializations;
  cache.InitPicSpecificMenu();
  CActBarTool& menu = cache.m_miPictureSpecific;
  CCorvaneApp* app = App();
  CString display = displayFile;
  if (display.IsEmpty() && GetSafeHwnd() && app && app->HasDisplayControlWindow()) display = app->GetLoadedViewFile();
  if (display.IsEmpty()) {
    PicSpecMenuNotAvailable();
    return FALSE;
  }
  // Done ahead of the change test, so a menu hidden while another view was shown reappears even
  // when no build is needed. The sub-band test keeps an entry that would open nothing hidden.
  if (showTool && !menu.IsEmpty() && !menu.GetVisible() && !menu.GetSubBand().IsEmpty()) menu.SetVisible(TRUE);
  if (onlyWhenChanged) {
    const BOOL displayChanged = m_sPicMenuDisplayFile.IsEmpty() || m_sPicMenuDisplayFile.CompareNoCase(display) != 0;
    // The layout file stands for the user here. While m_sLayoutFile is empty the remembered name
    // is empty too, which counts as changed, so each such call builds again.
    const BOOL userChanged = m_sPicMenuLayoutFile.IsEmpty() || m_sPicMenuLayoutFile.CompareNoCase(m_sLayoutFile) != 0;
    if (!displayChanged && !userChanged) {
      TRACE(u"CMainFrame::BuildPicSpecificMenu(...), build not needed\n");
      // The earlier entries are still valid, so a requested popup is shown from them although
      // nothing is built.
      if (popUp) GetFSMenu().Show(CPoint(-1, -1), true);
      return FALSE;
    }
  }
  if (GetSafeHwnd() == nullptr) return FALSE;
  CFilePathGen& paths = GetFilePathGen();
  const CString menuFolder = paths.GetPicSpecMenuFolderPath(FALSE, display);
  const CString oldFolder = paths.GetPicSpecMenuFolderPathOld(FALSE, display);
  if (menuFolder.IsEmpty() || oldFolder.IsEmpty()) {
    PicSpecMenuNotAvailable();
  } else {
    CFileSysUtils* files = m_pIniFileHandle ? m_pIniFileHandle->GetFileSysUtils() : nullptr;
    // Menus kept under the folder's former name are taken over once.
    if (files && GetFileAttributes(menuFolder) == INVALID_FILE_ATTRIBUTES) {
      files->MoveFolderContents(oldFolder, menuFolder, FALSE);
    }
    CString common = paths.GetProcessGraphicsPictureUserCommonFolder(TRUE);
    // The user's common folder is preferred; the general one replaces it when the path is empty or
    // the folder holds nothing. Without file utilities the emptiness cannot be tested, and any
    // nonempty path is accepted.
    if (common.IsEmpty() || (files && files->IsFolderEmpty(common)))
      common = paths.GetProcessGraphicsPictureCommonFolder(TRUE);
    CFSMenu& fsMenu = GetFSMenu();
    fsMenu.SetAttached(!popUp);
    // Has to come before both fills, because the common entries and the display's entries are
    // added to the same menu.
    fsMenu.Clear(clearMode != FALSE);
    const CString arguments = GetArgsForMenus();
    // The display's menus are walked as they lie: they have no localized sub-folders.
    constexpr int kWholeFolder = -1;
    auto fill = [&](const CString& folder) {
      if (arguments.IsEmpty()) return fsMenu.InsertMenuItemsFromDirectory(folder, kWholeFolder);
      return fsMenu.InsertMenuItemsFromDirectory(folder, arguments, {}, {}, CString(), CString(), CString(), CString(),
                                                 CString(), CString(), CString(), kWholeFolder);
    };
    bool inserted = false;
    if (!common.IsEmpty() && fill(common)) {
      fsMenu.InsertSeparator(0);
      inserted = true;
    }
    // fill stands on the left so that it runs in any case. With the operands swapped, entries from
    // the common folder would make inserted true and the display's own folder would be skipped.
    inserted = fill(menuFolder) || inserted;
    if (inserted && !menu.IsEmpty()) {
      SetPicMenuSubBand(fsMenu.GetBandName());
      // Needed besides the earlier showing: on a first build the sub-band was still empty there,
      // so the tool stayed hidden until entries existed.
      if (showTool && !menu.GetVisible()) menu.SetVisible(TRUE);
      if (HasBarWindow()) GetActBarPtr()->RefreshTool(menu.m_lpDispatch);
      // Comes after the fills because the access rights apply to menu entries, which must exist by
      // then.
      if (applyAccess && IsUserLoggedIn()) GetAuthGroupHandle().SetMenuAccessItemsByAuthLevel(101);
      if (popUp) fsMenu.Show(CPoint(-1, -1), true);
    } else if (!inserted) {
      PicSpecMenuNotAvailable();
    }
  }
  // Remembered also when the folders gave no entries, after PicSpecMenuNotAvailable has cleared
  // the names. A display without a menu is therefore not searched again until the display or the
  // layout file changes.
  m_sPicMenuDisplayFile = display;
  m_sPicMenuLayoutFile = m_sLayoutFile;
  if (HasBarWindow()) GetActBarPtr()->RecalcLayout();
  return TRUE;
}

void CMainFrame::SetPicMenuSubBand(const CString& band) {
  CActBarTool& menu = m_toolInitializations.m_miPictureSpecific;
  if (!menu.IsEmpty() && menu.GetSubBand() != band) barprops::SetText(menu.m_lpDispatch, barctl::kToolSubBand, band);
  // The menu entries placed in the bands are tools of their own: each opens the same menu.
  auto setPlaced = [&](CActBarTool& tool, LONG) {
    // Placed entries are recognised by this property, not by the cached tool object. Both the
    // bands and their child bands are searched, and a tool that already has the band is not
    // written.
    if (tool.GetLongProperty19() == kPicSpecificMenuTool && tool.GetSubBand() != band) {
      barprops::SetText(tool.m_lpDispatch, barctl::kToolSubBand, band);
    }
    return false;
  };
  barwalk::Bands(GetActBarPtr(), [&](CActBarBand& placed) {
    barwalk::BandTools(placed, setPlaced);
    barwalk::ChildBands(placed, [&](CActBarBand& child) { return barwalk::BandTools(child, setPlaced); });
    return false;
  });
}

// ---- busbar colouring tools ----

CString CMainFrame::BusbarColoringModeText(int mode) {
  switch (mode) {
    case 0:
      return CNLSResourceLoader::LoadLocalizedString(330);
    case 1:
      return CNLSResourceLoader::LoadLocalizedString(332);
    case 2:
      return CNLSResourceLoader::LoadLocalizedString(331);
    case 3:
    case 4:
      return CNLSResourceLoader::LoadLocalizedString(101);
    // An unknown mode gives an empty text, which UpdateBusbarColoringTools does not write over an
    // existing caption unless forceLabel is set.
    default:
      return CString();
  }
}

BOOL CMainFrame::IsBusbarColoringActive(LONG& count) {
  CCorvaneApp* app = App();
  // Filled in before the login and state tests, so the caller gets the true count even when the
  // result is FALSE. UpdateBusbarColoringTools relies on this to tell "not active" from "nothing
  // to colour".
  count = app ? BusbarColoringCount(app->GetSignalConnector()) : 0;
  return IsUserLoggedIn() && GetBusbarColoringState().enabled && count > 0;
}

// Sets the colouring tools from login, settings and connector count. enable is only a request: a
// count of 0 clears it, so with enable TRUE and count 0 the settings tool is disabled and the
// label is emptied.
void CMainFrame::UpdateBusbarColoringTools(BOOL enable, BOOL forceLabel, BOOL noRelayout) {
  if (GetSafeHwnd() == nullptr) return;
  CActbarUtils& utils = GetActbarUtils();
  const BusbarColoringState settings = GetBusbarColoringState();
  const BOOL loggedIn = IsUserLoggedIn();
  const BOOL below = settings.below;
  BOOL active = FALSE;
  if (enable) {
    LONG count = 0;
    active = IsBusbarColoringActive(count);
    if (count == 0) enable = FALSE;
  }
  // The toggle tool shows the images of whichever of Start and Stop is the next action.
  std::vector<std::pair<LONG, HBITMAP>> images;
  auto takeImages = [&](LONG id) {
    CActBarTool tool(GetToolById(id, GetActBarPtr()));
    if (tool.IsEmpty()) return;
    for (LONG state : kImageStates) {
      if (HBITMAP image = ReadImage(tool, state)) images.emplace_back(state, image);
    }
  };
  // Start and Stop exclude each other through active, and below switches off both, along with the
  // loops tool. Images are taken from the same tool that active selects, independent of below.
  utils.EnableActbarItem(kBusbarStart, !active && !below, FALSE);
  if (!active) takeImages(kBusbarStart);
  utils.EnableActbarItem(kBusbarStop, active && !below, FALSE);
  if (active) takeImages(kBusbarStop);
  utils.EnableActbarItem(kBusbarLoops, active && !below, FALSE);
  CActBarTool loops(GetToolById(kBusbarLoops, GetActBarPtr()));
  const BOOL loopsChecked = settings.loops && loggedIn && enable;
  if (!loops.IsEmpty() && loops.GetChecked() != loopsChecked) {
    barprops::SetBool(loops.m_lpDispatch, barctl::kToolChecked, loopsChecked);
  }
  utils.EnableActbarItem(kBusbarSettings, loggedIn && enable, FALSE);
  utils.EnableActbarItem(kBusbarMenuItem, loggedIn && enable, FALSE);
  if (m_newLayoutType) {
    CActBarTool toggle(GetToolById(kBusbarToggle, GetActBarPtr()));
    if (!toggle.IsEmpty()) {
      bool written = false;
      for (const auto& [state, image] : images) {
        try {
          // An indexed property: the image state goes first, then the handle as the new value. A
          // failure for one state does not keep the others from being written.
          toggle.InvokeHelper(barctl::kToolPictureHandle, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_I4, state,
                              static_cast<LONG>(reinterpret_cast<std::uintptr_t>(image)));
          written = true;
        } catch (const COleDispatchException&) {
          TRACE(u"COleDispatchException, toolname=%s\n", toggle.GetName());
        }
      }
      // Applied once after all the states, and only if at least one image was accepted.
      if (written) DoTheApplyAll(toggle.m_lpDispatch);
      utils.EnableActbarItem(toggle.m_lpDispatch, loggedIn && enable && !below, FALSE);
      SetSelectedToolMode(toggle.m_lpDispatch, active);
    }
  }
  // Must follow the writes above, which pass the raw handles. It also covers the old layout, where
  // the images were read but no toggle tool takes them.
  for (const auto& image : images) DeleteObject(image.second);

  utils.EnableActbarItem(kBusbarLabel, active, FALSE);
  BOOL captionWritten = FALSE;
  CActBarTool label(GetToolById(kBusbarLabel, GetActBarPtr()));
  if (!label.IsEmpty()) {
    const CString current = label.GetCaptionProperty();
    const CString wanted = loggedIn && enable ? BusbarColoringModeText(settings.mode) : CString();
    // The conditional spans the whole expression. Logged in and enabled, the caption is written
    // when forced or when a nonempty text differs from the current one; otherwise it is cleared,
    // but only if it still holds text. With mode 7 and no force, for example, the old caption
    // stays.
    const BOOL write = loggedIn && enable ? forceLabel || (wanted != current && !wanted.IsEmpty()) : !current.IsEmpty();
    if (write) {
      label.SetCaption(wanted);
      if (HasBarWindow()) GetActBarPtr()->RefreshTool(label.m_lpDispatch);
      captionWritten = TRUE;
    }
  }
  // A new caption can change the label's width, so the layout is recalculated only after a write.
  // noRelayout lets the caller leave that step out.
  if (HasBarWindow() && captionWritten && !noRelayout) GetActBarPtr()->RecalcLayout();
}
