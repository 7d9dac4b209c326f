// Run-time bar content: the toolbars menu, the names of the main menus, the picture-files toolbar and its
// display combo box, and combo-box selection and width.

#include "layout/ActbarUtils.h"

#include "services/AppServices.h"
#include "commandbar/BarCollection.h"
#include "commandbar/BarProps.h"
#include "commandbar/BarWalk.h"
#include "controls/ActiveBar3.h"
#include "foundation/NLSResourceLoader.h"
#include "layout/LayoutHandling.h"
#include "platform/trace/Trace.h"
#include "platform/ui/DC.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

using barctl::kAdd;
using barctl::kRemove;
using barctl::kToolDescription;
using barctl::kToolControlType;
using barctl::kToolStyle;
using barctl::kToolComboList;
using barctl::kComboListCount;
using barctl::kItem;
using barctl::kToolListIndex;
using barctl::kComboClear;
constexpr UINT kToolbarsMenuItemTip = 62116;
constexpr int kTwipsPerInch = 1440;

// Attached with FALSE, so the driver does not release the tool at the end; the reference stays the
// caller's.
LONG IdOf(LPDISPATCH tool) {
  CActBarTool driver;
  driver.AttachDispatch(tool, FALSE);
  return driver.GetLongProperty19();
}

// The texts of a combo tool's item list, in order; the count is asked again after every item.
std::vector<CString> ComboItems(LPDISPATCH combo) {
  std::vector<CString> items;
  LPDISPATCH listObject = nullptr;
  COleDispatchDriver(combo, FALSE).InvokeHelper(kToolComboList, DISPATCH_PROPERTYGET, VT_DISPATCH, &listObject, nullptr);
  // Takes over the reference the property returned and releases it on leaving; a missing list
  // yields an empty vector.
  const COleDispatchDriver list(listObject);
  if (list.IsEmpty()) return items;
  auto count = [&list] {
    short n = 0;
    list.InvokeHelper(kComboListCount, DISPATCH_METHOD, VT_I2, &n, nullptr);
    return static_cast<int>(n);
  };
  for (int i = 0; i < count(); ++i) {
    CString text;
    list.InvokeHelper(kItem, DISPATCH_METHOD, VT_BSTR, &text, VTS_VARIANT,
                      static_cast<const VARIANT&>(COleVariant(static_cast<LONG>(i))));
    items.push_back(text);
  }
  return items;
}

// Writes the index as a 16-bit value without touching m_bComboChangeByProgram; SetComboBoxIndex is
// the wrapper that raises that flag around the write.
void SelectComboIndex(LPDISPATCH combo, int index) {
  COleDispatchDriver(combo, FALSE).SetProperty(kToolListIndex, VT_I2, static_cast<short>(index));
}

// The display's file name as the combo list keeps it.
CString DisplayFileName(const CString& display) {
  if (CAppServices* app = GetAppServices()) return app->ParsePDFileName(display, TRUE, FALSE);
  // ReverseFind gives -1 when there is no backslash, so Mid(0) returns the whole text; for
  // "a\b.sd" it gives 1, and Mid(2) returns "b.sd".
  return display.Mid(display.ReverseFind(u'\\') + 1);
}

}  // namespace

// --- Toolbars menu ---

void CActbarUtils::CreateMenuToolbarItems() {
  CActiveBar3* bar = MainBar();
  if (!bar) return;
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  if (!cache.InitMenuToolbarItemBand()) return;
  const COleDispatchDriver tools(cache.m_miToolbars.GetTools());
  if (tools.IsEmpty()) return;
  // The old items go first, so the ids can start again at kFirstToolbarsMenuItemId without meeting
  // leftovers of an earlier build.
  EmptyMenuToolbarItems();
  const std::vector<LPDISPATCH> listed = m_pLayoutHandling->GetToolbarBandsWithFlag40(bar);
  const CString tip = CNLSResourceLoader::LoadLocalizedString(kToolbarsMenuItemTip);
  LONG id = kFirstToolbarsMenuItemId;
  for (LPDISPATCH listedBand : listed) {
    CActBarBand band;
    band.AttachDispatch(listedBand, FALSE);
    const CString name = band.GetName();
    // The range ends below the menu bar's own switch: a further toolbar gets no item.
    if (id >= kMenuBarSwitchId) {
      TRACE(u"CActbarUtils::CreateMenuToolbarItems, no item id left for band %s\n", name);
      continue;
    }
    const CString caption = band.GetCaptionProperty();
    LPDISPATCH added = nullptr;
    // The id is used up even if the bar returns no tool, so it follows the band's position in the
    // list: the third band gets the first id plus 2.
    tools.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, id++,
                       name + u"_MenuToolbarItem");
    CActBarTool item(added);
    if (item.IsEmpty()) continue;
    item.SetCaption(caption);
    barprops::SetLong(item, kToolControlType, 0);
    barprops::SetLong(item, kToolStyle, 1);
    // The tool's name has a suffix and its caption is display text, so the category is the field
    // that holds the band's name unchanged.
    barprops::SetText(item, barprops::kToolCategory, name);
    item.SetToolTipText(tip);
    item.SetDescription(tip);
    if (barprops::BandVisible(band)) barprops::SetBool(item, barprops::kToolChecked, TRUE);
  }
}

void CActbarUtils::EmptyMenuToolbarItems() {
  if (!MainBar()) return;
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  if (!cache.InitMenuToolbarItemBand()) return;
  const COleDispatchDriver tools(cache.m_miToolbars.GetTools());
  if (tools.IsEmpty()) return;
  for (;;) {
    LONG found = -1;
    // A removal shifts the later indexes, so an index is used once and the search then starts
    // over. With matches at 2 and 3, removing 2 moves the other one to 2, where the next pass
    // finds it.
    barwalk::Tools(tools, [&](CActBarTool& tool, LONG index) {
      const LONG id = tool.GetLongProperty19();
      if (id < kFirstToolbarsMenuItemId || id > kLastToolbarsMenuRangeId) return false;
      found = index;
      return true;
    });
    if (found < 0) return;
    tools.InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                       static_cast<const VARIANT&>(COleVariant(found)));
  }
}

// --- Main menus ---

void CActbarUtils::GetAllMainMenuBarNamesToVector() {
  if (!m_pLayoutHandling) return;
  std::vector<CString>& names = m_pLayoutHandling->m_mainMenuBarNames;
  // Cleared before the menu bar is looked up, so a failed initialization leaves an empty list and
  // not the names of an earlier call.
  names.clear();
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  if (!cache.InitBandMenuBar() || cache.m_menuBar.IsEmpty()) return;
  barwalk::BandTools(cache.m_menuBar, [&](CActBarTool& tool, LONG) {
    names.push_back(tool.GetName());
    return false;
  });
}

// Compares whole names, ignoring case, with the list that GetAllMainMenuBarNamesToVector fills; an
// empty list gives FALSE.
BOOL CActbarUtils::IsOneOfMainMenuBarNames(const CString& name) {
  if (!m_pLayoutHandling) return FALSE;
  const std::vector<CString>& names = m_pLayoutHandling->m_mainMenuBarNames;
  return std::any_of(names.begin(), names.end(), [&](const CString& n) { return n.CompareNoCase(name) == 0; });
}

// --- Picture files ---

void CActbarUtils::EmptyPicSpecificMenuItems(int mode) {
  if (!m_pLayoutHandling) return;
  // A mode of -1 stands for the current setting; 1 is the combo box, and other values are handled
  // as the toolbar.
  if (mode == -1) mode = m_pLayoutHandling->m_iPDCombobox;
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  if (mode == 1) {
    if (cache.InitPicFilesComboBox()) {
      cache.m_cmbProcessDisplays.InvokeHelper(kComboClear, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
      // Both arrays describe the combo's entries by index, so they are cleared along with the
      // list; otherwise a later selection would search for captions that are gone.
      m_picFiles.clear();
      m_picCaptions.clear();
    }
  } else if (!cache.m_tbPicFiles.IsEmpty()) {
    const COleDispatchDriver tools(cache.m_tbPicFiles.GetTools());
    if (!tools.IsEmpty()) {
      // Runs from the end because a removal shifts the indexes above it. With four tools, removing
      // index 2 moves only the former 3, which has already been handled.
      for (LONG i = CBarCollection(tools).Count() - 1; i >= 0; --i) {
        const COleDispatchDriver tool(CBarCollection(tools).Item(i));
        if (tool.IsEmpty()) continue;
        const LONG id = IdOf(tool);
        if (id < cmd::kFirstPictureTool || id > cmd::kLastPictureTool) continue;
        tools.InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                           static_cast<const VARIANT&>(COleVariant(i)));
      }
    }
  }
  // The next browsing of the picture-specific folders fills the toolbar again.
  m_pLayoutHandling->m_bPicFilesCollected = FALSE;
}

std::vector<CString> CActbarUtils::GetApplicationToolbarFiles() {
  std::vector<CString> files;
  if (!m_pLayoutHandling) return files;
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  // If the combo box cannot be set up, the code falls through and reads the names from the toolbar
  // instead.
  if (m_pLayoutHandling->m_iPDCombobox == 1 && cache.InitPicFilesComboBox()) return m_picFiles;
  if (!cache.InitPicFilesToolbar()) return files;
  barwalk::BandTools(cache.m_tbPicFiles, [&](CActBarTool& tool, LONG) {
    const CString name = tool.GetName();
    int position = -1;
    // The tool's name doubles as the file name, and the suffix check drops tools that stand for no
    // file. The position is needed for the call but not used.
    if (CAppServices::CheckVOrSDSuffixesFound(name, position)) files.push_back(name);
    return false;
  });
  return files;
}

void CActbarUtils::SelectProcessDisplayComboboxFileName(const CString& displayFile) {
  if (!m_pLayoutHandling || m_bComboOpening || m_picFiles.empty() || m_pLayoutHandling->m_iPDCombobox != 1) return;
  const CString file = DisplayFileName(displayFile);
  CString caption;
  for (size_t i = 0; i < m_picFiles.size(); ++i) {
    if (m_picFiles[i].CompareNoCase(file) != 0) continue;
    // The caption sits at the file's own index. The bounds check covers a shorter caption array;
    // the caption then stays empty and the selection ends at -1.
    if (i < m_picCaptions.size()) caption = m_picCaptions[i];
    break;
  }
  CtoolInitializations& cache = m_pLayoutHandling->m_toolInitializations;
  if (!cache.InitPicFilesComboBox()) return;
  if (!caption.IsEmpty()) {
    // The entry is searched by caption in the combo's own list, so its position there need not
    // match the position in m_picFiles.
    const std::vector<CString> items = ComboItems(cache.m_cmbProcessDisplays);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].CompareNoCase(caption) != 0) continue;
      SetComboBoxIndex(cache.m_cmbProcessDisplays, static_cast<int>(i));
      return;
    }
  }
  // Reached when the file is unknown, has no caption, or its caption is not listed; the box then
  // stops pointing at some other display.
  SelectComboIndex(cache.m_cmbProcessDisplays, -1);
}

// --- Combo boxes ---

void CActbarUtils::SetComboBoxIndex(LPDISPATCH comboTool, int index) {
  if (!comboTool || !m_pLayoutHandling) return;
  // The frame's combo-change handler must not take the program's own change for the user's.
  m_pLayoutHandling->m_bComboChangeByProgram = TRUE;
  SelectComboIndex(comboTool, index);
  m_pLayoutHandling->m_bComboChangeByProgram = FALSE;
}

// Returns a width in twips, or -1 without a tool, window, device context, list entry or usable
// resolution.
int CActbarUtils::GetComboBoxWidth(LPDISPATCH comboTool, CWnd* window) {
  if (!comboTool || !window) return -1;
  CDC* dc = window->GetDC();
  if (!dc) return -1;
  // Text is measured in the window's own font, since another font would give other widths. The old
  // font must go back in before the context is released.
  const HFONT old = dc->SelectFontHandle(reinterpret_cast<HFONT>(window->SendMessage(WM_GETFONT)));
  TEXTMETRIC metrics;
  dc->GetTextMetrics(&metrics);
  int widest = -1;
  for (const CString& item : ComboItems(comboTool))
    widest = std::max(widest, static_cast<int>(dc->GetTextExtent(item).cx + metrics.tmAveCharWidth));
  const int pixelsPerInch = dc->GetDeviceCaps(LOGPIXELSX);
  dc->SelectFontHandle(old);
  window->ReleaseDC(dc);
  if (widest < 0 || pixelsPerInch <= 0) return -1;
  // The division is in whole numbers: 96 pixels per inch give 15 twips per pixel, so a widest
  // entry of 120 pixels yields 120 * 15 + 100 = 1900.
  return widest * (kTwipsPerInch / pixelsPerInch) + 100;
}
