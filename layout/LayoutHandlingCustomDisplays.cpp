// The custom displays band: one button per configured custom display in the toolbar "tbCustomDisplays".

#include "layout/LayoutHandling.h"

#include "controls/ActiveBar3.h"
#include "platform/core/ThreadCheck.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

using barctl::kAdd;
using barctl::kToolCaption;
using barctl::kBandType;
using barctl::kBandName;
using barctl::kBandProperty41;
// Removal in CreateCustomDisplaysBand sweeps this whole range, while creation fills it from the
// first id upward, so an id used for another tool of this band would be deleted there.
constexpr LONG kFirstButtonId = 40500;
constexpr LONG kLastButtonId = 40999;
// Ids 40500 to 40998: the range's last id is never a button.
constexpr size_t kMaxButtons = 499;
constexpr LONG kBandCaption = 62031;
constexpr LONG kButtonCaption = 62032;
constexpr LONG kButtonTooltip = 62033;
const CString kBandName_(u"tbCustomDisplays");

}  // namespace

BOOL CLayoutHandling::CreateCustomDisplaysBand(BOOL loggedIn, const std::vector<LONG>& viewSlots) {
  CORVANE_CHECK_THREAD(m_barThreadChecker);
  TRACE(u"CLayoutHandling::CreateCustomDisplaysBand(...)\n");
  if (!loggedIn || !GetActBarPtr()->GetSafeHwnd()) return FALSE;
  BOOL changed = FALSE;
  CActBarBand band;
  if (!viewSlots.empty()) {
    // The band is created just when there is something to show; an empty slot list never adds one.
    band.AttachDispatch(FindBand(kBandName_));
    if (band.IsEmpty()) {
      const COleDispatchDriver bands(GetActBarPtr()->GetBands());
      LPDISPATCH added = nullptr;
      if (!bands.IsEmpty())
        bands.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, kBandName_);
      CActBarBand created(added);
      if (!created.IsEmpty()) {
        changed = TRUE;
        // The caption is first written as the number "62031", because LocalizeBand with -1 reads
        // the id from the caption, puts the localized text in its place and keeps the number under
        // the "C:" tag for a later language change.
        created.SetProperty(kToolCaption, VT_BSTR, CString::Formatted(u"%d", static_cast<int>(kBandCaption)));
        created.SetProperty(kBandType, VT_I4, 0L);
        LocalizeBand(created, -1);
        created.SetProperty(kBandProperty41, VT_I2, static_cast<short>(3));
      }
    }
  }
  // The lookup is repeated for two cases: no slots were given, so an existing band still has to be
  // emptied, or the band was added just above.
  if (band.IsEmpty()) band.AttachDispatch(FindBand(kBandName_));
  if (band.IsEmpty()) return changed;
  // The old buttons go before new ones are made; otherwise each call would insert the ids from
  // 40500 on once more.
  if (m_actbarUtils.RemoveTools(band, kFirstButtonId, kLastButtonId)) changed = TRUE;
  CString bandName;
  band.GetProperty(kBandName, VT_BSTR, &bandName);
  // Slot index 0 becomes id 40500 and index 498 becomes 40998; slots beyond the 499th get no
  // button.
  for (size_t i = 0; i < viewSlots.size() && i != kMaxButtons; ++i) {
    changed = TRUE;
    const CString name = CGenericDisplay::GetCustomDisplayMacro(viewSlots[i], TRUE);
    // Position -1 appends, so the buttons follow the order of viewSlots.
    CreateNewTool(bandName, kFirstButtonId + static_cast<LONG>(i), name, 0, -1, kButtonCaption, kButtonTooltip, -1, 1,
                  FALSE, TRUE, TRUE, -1, -1, -1, 1, CString(), CString(), CString());
  }
  return changed;
}
