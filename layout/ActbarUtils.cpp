// Tool and band states, band flags, the bar's version, colours and fonts, and a few queries.

#include "layout/ActbarUtils.h"

#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActiveBar3.h"
#include "foundation/CommandTable.h"
#include "foundation/IniFileHandle.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/com/OleException.h"
#include "platform/com/OleFont.h"
#include "platform/com/OleVariant.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "platform/ui/DialogTemplate.h"
#include "protocol/BarIds.h"

#include <array>

namespace {

using barctl::kBarVersion;
using barctl::kBarForeColor;
using barctl::kBarBackColor;
using barctl::kBarStyle;
using barctl::kBarNamedColor;
using barctl::kBarFont;
using barctl::kBarToolFont;
using barctl::kBarDropToolFont;
using barctl::kBarToolAtPoint;
using barctl::kBarBandAtPoint;
using barctl::kToolControlType;
// The other band types stand as plain numbers below: 0 for toolbars, 1 for menu bars and 2 for
// popup menus.
constexpr LONG kBandStatusBar = 3;

constexpr const char16_t* kMinimumVersion = u"10.0.0.0";
constexpr const char16_t* kFullScreenBand = u"tbFullScreen";
constexpr const char16_t* kPicFilesBand = u"tbPicFiles";
// Joined with the next text by a line break into one format string, which receives the installed
// version, the minimum version and the control's path, in that order; translations have to suit
// these three arguments.
constexpr UINT kOlderVersionText = 450;
constexpr UINT kRegisterTheRightOneText = 453;
constexpr LONG kSemiGraphicsToolIds[] = {32793};

// Bands that menu customization never opens, nor their child bands.
constexpr const char16_t* kReservedBands[] = {u"tbFullScreen",   u"miRTrends",       u"tbPicFiles",
                                              u"miREventList",   u"miRAlarmList",    u"miRAlarmListTemplate1",
                                              u"miRAlarmListTemplate2", u"miRBlockingList", u"miRUalList",
                                              u"miRMeasReports", u"miRMeasPreconfs"};

constexpr const char16_t* kRunModeAndBusbarTools[] = {u"tbNTCRunMode",          u"tbBusbarExecute",
                                                      u"tbBusbarStop",          u"tbBusbarIndicateLoops",
                                                      u"tbBusbarSettings",      u"lbBusbarLabel",
                                                      u"miTBusbarColoring"};
constexpr const char16_t* kHistoryTools[] = {u"miMBack", u"miMForward", u"tbMBack", u"tbMForward"};

// The array is taken by reference so that its length is deduced; a name added to one of the lists
// above is covered without a count to maintain.
template <size_t N>
bool IsOneOf(const CString& name, const char16_t* const (&names)[N]) {
  for (const char16_t* candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

// Compares truth values, not numbers: 1 and -1 both mean TRUE here, while a plain == would call
// them different and cause a needless write to the bar.
bool SameState(BOOL a, BOOL b) { return (a != 0) == (b != 0); }

// Whether the tool of the bar's Tools collection and every instance of it in the bands and their child bands
// show the enabled state. The walks over whole bands set the instances alone, so an instance may show
// another state than the bar's own tool; the bar answers for all of them in one call.
bool EnabledEverywhereAs(const COleDispatchDriver& tool, BOOL enabled) {
  COleVariant shared;
  tool.InvokeHelper(barctl::kToolEnabledEverywhere, DISPATCH_PROPERTYGET, VT_VARIANT, &shared, nullptr);
  // An answer that is not a VT_BOOL counts as "not everywhere", so EnableActbarItem writes the
  // state instead of skipping it. VARIANT_TRUE is -1, hence the comparison with VARIANT_FALSE.
  return shared.vt == VT_BOOL && SameState(shared.boolVal != VARIANT_FALSE, enabled);
}

// Up to four numbers of a dotted version; splitting stops at the first empty part, missing ones are 0.
std::array<int, 4> VersionNumbers(const CString& version) {
  // The braces zero all four numbers, so "10.2" gives 10, 2, 0, 0.
  std::array<int, 4> numbers{};
  int start = 0;
  for (int i = 0; i < 4; ++i) {
    const int dot = version.Find(u'.', start);
    const CString part = dot < 0 ? version.Mid(start) : version.Mid(start, dot - start);
    // With "10..5" the second part is empty: the loop ends with 10, 0, 0, 0 and the 5 is not read.
    if (part.IsEmpty()) break;
    // _wtoi reads leading digits and gives 0 for text without any, so "3b" counts as 3 and "beta"
    // as 0.
    numbers[static_cast<size_t>(i)] = _wtoi(part);
    if (dot < 0) break;
    start = dot + 1;
  }
  return numbers;
}

// An OLE_COLOR may carry a system colour index, such as 0x8000000F, in place of red, green and
// blue; callers need the plain RGB value.
COLORREF Translated(OLE_COLOR color) {
  COLORREF plain = 0;
  OleTranslateColor(color, nullptr, &plain);
  return plain;
}

}  // namespace

CActbarUtils::CActbarUtils() = default;

// The layout handling owns this object, not the other way round, so the pointer is dropped and
// nothing is deleted.
CActbarUtils::~CActbarUtils() { m_pLayoutHandling = nullptr; }

// The gate for most methods here. A non-null result also proves that m_pLayoutHandling is set,
// which is why callers use that pointer without a check of their own once they have the bar.
CActiveBar3* CActbarUtils::MainBar() const {
  if (!m_pLayoutHandling) return nullptr;
  CActiveBar3* bar = m_pLayoutHandling->GetActBarPtr();
  return bar->GetSafeHwnd() ? bar : nullptr;
}

CActiveBar3* CActbarUtils::BarOrMain(CActiveBar3* bar) const {
  if (!bar) return MainBar();
  // A given bar without a window yields null and does not fall back to the main bar, so work meant
  // for one bar cannot land on another.
  return bar->GetSafeHwnd() ? bar : nullptr;
}

// --- Single tools ---

void CActbarUtils::EnableActbarItem(LONG toolId, BOOL enable, BOOL checkRights) {
  if (!MainBar()) return;
  TRACE(u"CActbarUtils::EnableActbarItem, lToolID=%ld, bEnable=%d\n", toolId, enable);
  // This wrapper holds the reference to the found tool and releases it at the end of the scope;
  // the driver attached below with FALSE merely borrows the pointer. Attaching with TRUE would
  // release the tool twice.
  const COleDispatchDriver tool(m_pLayoutHandling->GetToolById(toolId, MainBar()));
  if (!tool.m_lpDispatch) return;
  // A command's tool asked for by its id is enabled only while the command can run; the walks over whole
  // bands set every tool alike and leave the commands' tools to their own updates.
  const BOOL wanted = WantedEnabled(tool.m_lpDispatch, CommandToolEnabled(m_commandTable, toolId, enable), checkRights);
  // The bar's tool carries its state to every instance; it is written also when only an instance shows
  // another state, so that what the user sees follows.
  if (!EnabledEverywhereAs(tool, wanted)) {
    CActBarTool driver;
    driver.AttachDispatch(tool.m_lpDispatch, FALSE);
    driver.SetEnabled(wanted);
  }
}

BOOL CActbarUtils::WantedEnabled(LPDISPATCH tool, BOOL enable, BOOL checkRights) {
  // Only enabling asks the rights: a tool the user may not use stays disabled.
  if (!enable || !checkRights) return enable;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  // GetLongProperty19 supplies the tool's id, the same value GetCurrentCursorBandAndTool reports
  // as toolId. The back pointer is not tested here: both EnableActbarItem forms check it before
  // they call.
  return m_pLayoutHandling->GetAuthGroupHandle().CheckCanEnableToolById(driver.GetLongProperty19());
}

// Unlike the id form, this one neither consults the command table nor asks about other instances:
// it compares and writes the state of the given tool alone. The walks over whole bands rely on
// that.
void CActbarUtils::EnableActbarItem(LPDISPATCH tool, BOOL enable, BOOL checkRights) {
  if (!tool || !m_pLayoutHandling) return;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  const BOOL wanted = WantedEnabled(tool, enable, checkRights);
  if (!SameState(driver.GetEnabled(), wanted)) driver.SetEnabled(wanted);
}

void CActbarUtils::CheckActbarItem(LONG toolId, BOOL check) {
  if (!MainBar()) return;
  TRACE(u"CActbarUtils::CheckActbarItem, lToolID=%ld, bCheck=%d\n", toolId, check);
  CActBarTool tool(m_pLayoutHandling->GetToolById(toolId, MainBar()));
  // The state is read first so that a tool already showing it is not written again.
  if (tool.IsEmpty() || SameState(tool.GetChecked(), check)) return;
  barprops::SetBool(tool, barprops::kToolChecked, check);
}

void CActbarUtils::MakeVisibleActbarItem(LONG toolId, BOOL visible) {
  if (!MainBar()) return;
  TRACE(u"CActbarUtils::MakeVisibleActbarItem, lToolID=%ld, bVisible=%d\n", toolId, visible);
  const COleDispatchDriver tool(m_pLayoutHandling->GetToolById(toolId, MainBar()));
  // A tool that was not found arrives as null, and the pointer form returns at once.
  MakeVisibleActbarItem(tool.m_lpDispatch, visible);
}

void CActbarUtils::MakeVisibleActbarItem(LPDISPATCH tool, BOOL visible) {
  if (!tool) return;
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  if (!SameState(driver.GetVisible(), visible)) driver.SetVisible(visible);
}

// --- All tools and bands ---

void CActbarUtils::EnableAllActivebarTools(BOOL enable, BOOL keepBlinking, BOOL keepRunModeAndBusbar,
                                           BOOL keepHistory) {
  // Answers whether a tool is to be left as it is. Each keep flag switches its own names on, so
  // with all three FALSE no tool is exempt.
  auto keeps = [&](const CString& name) {
    if (keepBlinking && name == u"tbBlinkingInfo") return true;
    if (keepRunModeAndBusbar && IsOneOf(name, kRunModeAndBusbarTools)) return true;
    return keepHistory && IsOneOf(name, kHistoryTools);
  };
  barwalk::Bands(MainBar(), [&](CActBarBand& band) {
    barwalk::BandTools(band, [&](CActBarTool& tool, LONG) {
      // The exemptions count only when enabling: with keepHistory TRUE, "tbMBack" is skipped for
      // enable TRUE but still disabled for enable FALSE. The final FALSE leaves the user's rights
      // out of the walk.
      if (!enable || !keeps(tool.GetName())) EnableActbarItem(tool, enable, FALSE);
      // Returning false lets the walk go on to the next tool; a search, as in
      // GetBandIncludesAlarmOrBlinkTool, returns true for a hit.
      return false;
    });
    // The name exceptions hold for top-level bands only.
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      barwalk::BandTools(child, [&](CActBarTool& tool, LONG) {
        EnableActbarItem(tool, enable, FALSE);
        return false;
      });
      return false;
    });
    return false;
  });
}

void CActbarUtils::EnableBands(BOOL show, BOOL exceptStatusBars) {
  barwalk::Bands(MainBar(), [&](CActBarBand& band) {
    // Leaving before the child walk below is what keeps the status bar's child bands unchanged
    // too.
    if (exceptStatusBars && band.GetBandType() == kBandStatusBar) return false;
    barprops::ShowBand(band, show);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      // Tested again for the child, since a status bar may also sit below a band of another type.
      if (exceptStatusBars && child.GetBandType() == kBandStatusBar) return false;
      barprops::ShowBand(child, show);
      return false;
    });
    return false;
  });
}

LONG CActbarUtils::GetFreezeBandFlags(BOOL lock, LONG flags) {
  // Locking 0x7F gives 0x60, and unlocking that gives 0x7F again. Unlocking sets all five
  // placement bits and does not remember an earlier mix: 0x03 locked is 0x00, and unlocked it
  // becomes 0x1F.
  return lock ? (flags & ~kPlacementBits) : (flags | kPlacementBits);
}

void CActbarUtils::SetBandFlagsIfType(LPDISPATCH band, BOOL lock) {
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  const LONG type = driver.GetBandType();
  // Toolbars and menu bars pass; popup menus and status bars keep their flags, whatever the lock
  // state.
  if (type != 0 && type != 1) return;
  barprops::SetBandFlags(band, GetFreezeBandFlags(lock, barprops::BandFlags(band)));
}

void CActbarUtils::FreezeToolbars(BOOL lock) {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  barwalk::Bands(bar, [&](CActBarBand& band) {
    // Returning here, before the child walk, exempts the band's children along with the band
    // itself.
    if (band.GetName() == kFullScreenBand) return false;
    SetBandFlagsIfType(band, lock);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      if (child.GetName() != kFullScreenBand) SetBandFlagsIfType(child, lock);
      return false;
    });
    return false;
  });
  // One layout pass after all flags are written, instead of one for each band.
  bar->RecalcLayout();
}

void CActbarUtils::SetBandDockFlags(LPDISPATCH band, BOOL dock, BOOL keepCustomizeBit) {
  if (!band) return;
  // With keepCustomizeBit the customize bit is left out of the mask and so stays as it was in both
  // directions: undocking 0x3F leaves 0x20, and docking 0x00 gives 0x1F. Without it the results
  // are 0x00 and 0x3F.
  const LONG bits = keepCustomizeBit ? kPlacementBits : (kPlacementBits | kCustomizeBit);
  const LONG flags = barprops::BandFlags(band);
  barprops::SetBandFlags(band, dock ? (flags | bits) : (flags & ~bits));
}

void CActbarUtils::SwitchToolbarsDocking(BOOL dock) {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  barwalk::Bands(bar, [&](CActBarBand& band) {
    const CString name = band.GetName();
    // The type test guards just the band's own flags. Menu bars and other bands keep theirs, but
    // their child bands are still walked, because a toolbar may be among them.
    if (band.GetBandType() == 0) {
      if (name == kFullScreenBand) return false;
      SetBandDockFlags(band, dock, name == kPicFilesBand);
    }
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      const CString childName = child.GetName();
      if (child.GetBandType() == 0 && childName != kFullScreenBand)
        SetBandDockFlags(child, dock, childName == kPicFilesBand);
      return false;
    });
    return false;
  });
  bar->RecalcLayout();
}

// The 40 in the name is hexadecimal: the bit is 0x40, kListingBit. The other flags are read and
// written back unchanged.
void CActbarUtils::SetBandFlag40(BOOL set, LPDISPATCH band) {
  if (!band) return;
  const LONG flags = barprops::BandFlags(band);
  barprops::SetBandFlags(band, set ? (flags | kListingBit) : (flags & ~kListingBit));
}

// The 20 in the name is hexadecimal as well: 0x20, the customize bit, set or cleared without
// touching placement or listing.
void CActbarUtils::SetToolbarBandFlag20(BOOL set, LPDISPATCH band) {
  if (!band) return;
  const LONG flags = barprops::BandFlags(band);
  barprops::SetBandFlags(band, set ? (flags | kCustomizeBit) : (flags & ~kCustomizeBit));
}

void CActbarUtils::EnableToolbarsFlag40(BOOL set) {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  barwalk::Bands(bar, [&](CActBarBand& band) {
    // The name is tested before the type, so a band of this name is skipped with its children
    // whatever its type is.
    if (band.GetName() == kFullScreenBand) return false;
    if (band.GetBandType() == 0) SetBandFlag40(set, band);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      if (child.GetBandType() == 0 && child.GetName() != kFullScreenBand) SetBandFlag40(set, child);
      return false;
    });
    return false;
  });
  bar->RecalcLayout();
}

// The result tells MenusCustomizationEnable whether to go on into the child bands, not whether
// anything changed: a null band or a band of another type also gives TRUE.
BOOL CActbarUtils::SetMenuBandCustomizable(LPDISPATCH band, BOOL enable) {
  if (!band) return TRUE;
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  if (IsOneOf(driver.GetName(), kReservedBands)) return FALSE;
  const LONG type = driver.GetBandType();
  // A toolbar is left alone but answers TRUE, so that popup menus below it are still reached.
  if (type != 2 && type != 1) return TRUE;
  const LONG bits = kPlacementBits | kCustomizeBit;
  const LONG flags = barprops::BandFlags(band);
  barprops::SetBandFlags(band, enable ? (flags | bits) : (flags & ~bits));
  // Runs after the write above because it reads the flags afresh and adds to them: enabling 0x00
  // first stores 0x3F, then 0x7F. With the flags read earlier, one write would undo the other.
  SetBandFlag40(enable, band);
  return TRUE;
}

void CActbarUtils::MenusCustomizationEnable(BOOL enable) {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  barwalk::Bands(bar, [&](CActBarBand& band) {
    // FALSE marks a reserved band; returning here spares its child bands as well.
    if (!SetMenuBandCustomizable(band, enable)) return false;
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      // The result is ignored because a reserved child changes nothing and no deeper level is
      // walked.
      SetMenuBandCustomizable(child, enable);
      return false;
    });
    return false;
  });
  bar->RecalcLayout();
}

// --- Version ---

CString CActbarUtils::CheckActBarVersion(BOOL& ok, BOOL showMessage) {
  // Stays TRUE when there is no bar to ask; the caller can tell that case by the empty version
  // text.
  ok = TRUE;
  CActiveBar3* bar = MainBar();
  if (!bar) return CString();
  CString version;
  bar->InvokeHelper(kBarVersion, DISPATCH_PROPERTYGET, VT_BSTR, &version, nullptr);
  const CString minimum(kMinimumVersion);
  if (version == minimum) return version;
  if (VersionNumbers(version) >= VersionNumbers(minimum)) return version;
  ok = FALSE;
  const CString control = m_pLayoutHandling->GetCommonUtils().GetSysStartupPath() + u"\\kn\\prog\\sa_pax\\Actbar3.ocx";
  const CString format = CNLSResourceLoader::LoadLocalizedString(kOlderVersionText) + u"\n" +
                         CNLSResourceLoader::LoadLocalizedString(kRegisterTheRightOneText);
  const CString text = CString::Formatted(format, version, minimum, control);
  // Only the message depends on showMessage; ok is already FALSE for a silent check.
  if (showMessage) m_pLayoutHandling->DoMessageBox(text, MB_ICONSTOP);
  return version;
}

// --- Colours and fonts ---

LPDISPATCH CActbarUtils::GetDlgColorsAndFont(COLORREF& fore, COLORREF& back, COLORREF& selection, HFONT& font,
                                            int& pointSize, BOOL wanted) {
  // All outputs are set before the first return, so callers may read them even when nothing was
  // fetched.
  fore = back = selection = 0;
  font = nullptr;
  pointSize = -1;
  CActiveBar3* bar = MainBar();
  if (!wanted || !bar) return nullptr;
  OLE_COLOR color = 0;
  bar->InvokeHelper(kBarForeColor, DISPATCH_PROPERTYGET, VT_UI4, &color, nullptr);
  fore = Translated(color);
  back = Translated(bar->GetBackColor());
  LONG style = 0;
  bar->InvokeHelper(kBarStyle, DISPATCH_PROPERTYGET, VT_I4, &style, nullptr);
  // In this style the bar is asked for its own colour by name; in other styles the system's
  // highlight colour is used, which GetSysColor already gives as RGB and which needs no
  // translation.
  if (style == 4) {
    bar->InvokeHelper(kBarNamedColor, DISPATCH_PROPERTYGET, VT_UI4, &color, VTS_BSTR, u"SELECTED");
    selection = Translated(color);
  } else {
    selection = GetSysColor(COLOR_HIGHLIGHT);
  }
  LPDISPATCH fontObject = nullptr;
  bar->InvokeHelper(kBarFont, DISPATCH_PROPERTYGET, VT_DISPATCH, &fontObject, nullptr);
  // The handle comes from the font object, so a caller that goes on using it should hold the
  // returned object meanwhile, as IncreaseToolFontSize does.
  font = COleFont::HandleOf(fontObject);
  if (font) pointSize = GetPointSizeFromLogFont(CFont::LogFontOf(*CFont::ToQFont(font)));
  return fontObject;
}

int CActbarUtils::GetPointSizeFromLogFont(const LOGFONT& font) {
  CActiveBar3* bar = MainBar();
  CDC* dc = bar ? bar->GetDC() : nullptr;
  if (!dc) return -1;
  // A negative lfHeight is the character height in pixels, hence the minus sign; 72 points make an
  // inch. At 96 dots per inch, -16 gives 16 * 72 / 96 = 12 points, and -13 gives 9.75, which
  // MulDiv rounds to 10.
  const int size = MulDiv(-font.lfHeight, 72, dc->GetDeviceCaps(LOGPIXELSY));
  bar->ReleaseDC(dc);
  return size;
}

void CActbarUtils::IncreaseToolFontSize(LONG toolId, int sizeStep, int weightStep, BOOL relayout) {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  // A size step of 0 means "reset": the tool's own font is dropped and weightStep has no effect.
  if (sizeStep == 0) {
    bar->InvokeHelper(kBarDropToolFont, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4, toolId);
    if (relayout) bar->RecalcLayout();
    return;
  }
  COLORREF fore = 0, back = 0, selection = 0;
  HFONT handle = nullptr;
  int pointSize = -1;
  // Holds the returned font object until the end of the function, so the handle read below stays
  // backed by a live object, and releases it on every way out.
  const COleDispatchDriver barFont(GetDlgColorsAndFont(fore, back, selection, handle, pointSize, TRUE));
  if (!handle) return;
  LOGFONT lf = CFont::LogFontOf(*CFont::ToQFont(handle));
  CDC* dc = bar->GetDC();
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  bar->ReleaseDC(dc);
  // The reverse of GetPointSizeFromLogFont. A 12-point bar font with a step of 4 at 96 dots per
  // inch gives -MulDiv(16, 96, 72) = -21.
  lf.lfHeight = -MulDiv(pointSize + sizeStep, dpi, 72);
  // A width of 0 lets the font mapper choose one that fits the new height; the old width would
  // distort the characters.
  lf.lfWidth = 0;
  // The step is added to the bar font's weight, so normal text at 400 with a step of 200 becomes
  // 600.
  lf.lfWeight += weightStep;
  const COleDispatchDriver toolFont(COleFont::Create(lf));
  try {
    bar->InvokeHelper(kBarToolFont, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, toolId,
                      toolFont.m_lpDispatch);
  } catch (const COleException&) {
    // A tool the bar cannot give a font of its own keeps the bar's font.
  }
  // Also reached after a refused font, so the layout is renewed in either case.
  if (relayout) bar->RecalcLayout();
}

void CActbarUtils::SetViewInfoFieldPropFont(BOOL writeDefault) {
  if (!m_pLayoutHandling) return;
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  if (!cache.InitViewInfo()) return;
  CCustCmdManager& commands = m_pLayoutHandling->GetCustCmdManager();
  const CString stored = commands.GetTFSToolText(cache.m_tbViewInfoField);
  // Used when no entry is stored, and written back as "4" if writeDefault asks for it.
  LONG step = 4;
  if (stored.IsEmpty()) {
    if (writeDefault) commands.SetTFSToolText(cache.m_tbViewInfoField, CString::Formatted(u"%ld", step));
  } else {
    // Text without a leading number gives 0, which IncreaseToolFontSize takes as the request to
    // return to the bar's font; a negative number makes the font smaller.
    step = _wtoi(stored);
  }
  IncreaseToolFontSize(cache.GetViewInfoToolId(), step, 200, TRUE);
}

// --- Queries ---

BOOL CActbarUtils::GetSomeInstancesOfToolVisible(int which) {
  if (!m_pLayoutHandling) return FALSE;
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  // The cached tools are filled on demand. Both alarm tools are tested because one call sets them
  // up, even though only the alarm row is queried here.
  if (cache.m_cbAlarmRow.IsEmpty() || cache.m_tbAck.IsEmpty()) cache.AlarmRowToolInit();
  cache.InitBlinkingTool();
  // The tool may still be empty after the set-up, so that is tested before its visibility is read.
  if (which == 100) return !cache.m_cbAlarmRow.IsEmpty() && cache.m_cbAlarmRow.GetVisible();
  if (which == 101) return !cache.m_tbBlinkingInfo.IsEmpty() && cache.m_tbBlinkingInfo.GetVisible();
  return FALSE;
}

void CActbarUtils::GetBandIncludesAlarmOrBlinkTool(const CString& bandName, BOOL& hasAlarmRowTool,
                                                   BOOL& hasBlinkingTool) {
  hasAlarmRowTool = FALSE;
  hasBlinkingTool = FALSE;
  if (!MainBar()) return;
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  if (cache.m_cbAlarmRow.IsEmpty() || cache.m_tbAck.IsEmpty()) cache.AlarmRowToolInit();
  cache.InitBlinkingTool();
  // Both tools have to exist: if either is missing, both outputs stay FALSE, even when the band
  // holds the other one.
  if (cache.m_cbAlarmRow.IsEmpty() || cache.m_tbBlinkingInfo.IsEmpty()) return;
  CActBarBand band;
  try {
    band.AttachDispatch(m_pLayoutHandling->GetBand(bandName, MainBar()));
  } catch (const COleException&) {
    TRACE(u"CActbarUtils::GetBandIncludesAlarmOrBlinkTool(...) for BandName=%s failed using GetBandByName(...), "
          u"exception handled.\n",
          bandName);
    return;
  }
  if (band.IsEmpty()) return;
  auto holds = [&band](const CString& toolName) {
    // Tools are matched by name, not by pointer, since a band holds its own instance of a tool.
    return barwalk::BandTools(band, [&](CActBarTool& tool, LONG) { return tool.GetName() == toolName; });
  };
  hasAlarmRowTool = holds(cache.m_cbAlarmRow.GetName());
  hasBlinkingTool = holds(cache.m_tbBlinkingInfo.GetName());
}

void CActbarUtils::GetCurrentCursorBandAndTool(CDC* dc, CString& bandName, LONG& bandType, CString& toolName,
                                               LONG& toolId, LONG& controlType, CString& category) {
  bandName.Empty();
  toolName.Empty();
  category.Empty();
  bandType = toolId = controlType = -1;
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  long x = -1;
  long y = -1;
  m_pLayoutHandling->GetCommonUtils().GetCurrentCursorTwips(dc, x, y);
  // The coordinates start at -1 and are taken as unknown if either still has that value; the
  // outputs then keep their empty texts and -1.
  if (x == -1 || y == -1) return;
  LPDISPATCH found = nullptr;
  bar->InvokeHelper(kBarBandAtPoint, DISPATCH_METHOD, VT_DISPATCH, &found, VTS_I4 VTS_I4, LONG(x), LONG(y));
  CActBarBand band(found);
  // Cleared because the band wrapper now holds the first pointer. If the next call delivered
  // nothing, a leftover value would be taken for a tool and released a second time.
  found = nullptr;
  bar->InvokeHelper(kBarToolAtPoint, DISPATCH_METHOD, VT_DISPATCH, &found, VTS_I4 VTS_I4, LONG(x), LONG(y));
  CActBarTool tool(found);
  if (!band.IsEmpty()) {
    bandType = band.GetBandType();
    bandName = band.GetName();
  }
  // Judged apart from the band: over a part of a band without a tool, the band's outputs are
  // filled while the tool's stay at -1 and empty.
  if (!tool.IsEmpty()) {
    toolId = tool.GetLongProperty19();
    controlType = barprops::GetLong(tool, kToolControlType);
    category = tool.GetCategory();
    toolName = tool.GetName();
  }
}

BOOL CActbarUtils::CheckSemiGraphicsTools(LONG toolId) {
  for (const LONG id : kSemiGraphicsToolIds) {
    if (id == toolId) return TRUE;
  }
  return FALSE;
}

CString CActbarUtils::MakeDoubleBackslashes(const CString& text) {
  CString doubled;
  for (int i = 0; i < text.GetLength(); ++i) {
    doubled += text[i];
    // A single backslash becomes two, and two become four, so text that has been through here once
    // should not be passed again.
    if (text[i] == u'\\') doubled += u'\\';
  }
  return doubled;
}
