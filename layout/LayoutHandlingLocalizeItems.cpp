// Localizing one band or tool from the string ids its texts or tags hold, and carrying a tool over to all
// its instances. Stand-ins for the bar localization, which replaces this file with its own definitions.

#include "layout/LayoutHandling.h"

#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "foundation/NLSResourceLoader.h"
#include "platform/trace/Trace.h"

namespace {

constexpr DISPID kCaption = -518;
constexpr DISPID kToolTip = 22;
constexpr DISPID kDescription = 30;
constexpr DISPID kApplyToAll = 407;

// A text holds a string id when it reads as a number other than 0 and -1.
LONG IdOf(const CString& text) { return _wtoi(text); }
// Zero is what _wtoi gives for text without a leading number, and -1 is the callers' mark for
// "read it from the object", so neither may be loaded as a string.
bool IsId(LONG id) { return id != 0 && id != -1; }

// The object is only borrowed: FALSE stops the temporary driver from releasing it.
CString ReadText(LPDISPATCH object, DISPID id) {
  CString text;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &text, nullptr);
  return text;
}

void WriteText(LPDISPATCH object, DISPID id, const CString& text) {
  COleDispatchDriver(object, FALSE).SetProperty(id, VT_BSTR, text);
}

CString Localized(LONG id) { return CNLSResourceLoader::LoadLocalizedString(static_cast<UINT>(id)); }

}  // namespace

BOOL CLayoutHandling::LocalizeBand(LPDISPATCH band, LONG captionId) {
  if (!band) return FALSE;
  CString read;
  if (captionId == -1) {
    // Replaces the parameter with the id found in the caption, so the steps below treat a passed
    // id and a read one alike.
    read = ReadText(band, kCaption);
    captionId = IdOf(read);
  }
  BOOL done = FALSE;
  if (IsId(captionId)) {
    WriteText(band, kCaption, Localized(captionId));
    done = TRUE;
  }
  // Uses the text read before the overwrite; an id passed by the caller leaves it empty, and no
  // tag is written.
  if (!read.IsEmpty() && IdOf(read) != 0) SetBandTagValue(band, u"C:", read);
  return done;
}

// The result needs both texts: with caption "7526" and an empty tooltip the caption is localized,
// but FALSE is returned and no tags are stored.
BOOL CLayoutHandling::LocalizeTool(LPDISPATCH tool, LONG captionId, LONG toolTipId) {
  if (!tool) return FALSE;
  CString captionText, toolTipText;
  BOOL captionSet = FALSE, toolTipSet = FALSE;
  if (captionId == -1) {
    captionText = ReadText(tool, kCaption);
    captionId = captionText.IsEmpty() ? 0 : IdOf(captionText);
  }
  if (IsId(captionId)) {
    WriteText(tool, kCaption, Localized(captionId));
    captionSet = TRUE;
  }
  if (toolTipId == -1) {
    toolTipText = ReadText(tool, kToolTip);
    toolTipId = toolTipText.IsEmpty() ? 0 : IdOf(toolTipText);
  }
  if (IsId(toolTipId)) {
    const CString text = Localized(toolTipId);
    WriteText(tool, kToolTip, text);
    WriteText(tool, kDescription, text);
    toolTipSet = TRUE;
  }
  // Both ids are tagged or neither, which lets RelocalizeTool give up as soon as "C:" is empty.
  if (!captionText.IsEmpty() && !toolTipText.IsEmpty() && IdOf(captionText) != 0 && IdOf(toolTipText) != 0) {
    SetToolTagValue(tool, u"C:", captionText);
    SetToolTagValue(tool, u"T:", toolTipText);
  }
  return captionSet && toolTipSet;
}

BOOL CLayoutHandling::RelocalizeBand(LPDISPATCH band) {
  if (!band) return FALSE;
  // A missing tag and a tag without a number both read as 0 and end in FALSE with the caption
  // unchanged.
  const LONG id = IdOf(GetBandTagValue(band, u"C:"));
  if (id == 0) return FALSE;
  WriteText(band, kCaption, Localized(id));
  return TRUE;
}

BOOL CLayoutHandling::RelocalizeTool(LPDISPATCH tool) {
  if (!tool) return FALSE;
  const CString caption = GetToolTagValue(tool, u"C:");
  if (caption.IsEmpty()) return FALSE;
  BOOL captionSet = FALSE, toolTipSet = FALSE;
  if (IdOf(caption) != 0) {
    WriteText(tool, kCaption, Localized(IdOf(caption)));
    captionSet = TRUE;
  }
  // The tooltip is handled even when the caption id was 0, but the result is then FALSE.
  const LONG toolTipId = IdOf(GetToolTagValue(tool, u"T:"));
  if (toolTipId != 0) {
    const CString text = Localized(toolTipId);
    WriteText(tool, kToolTip, text);
    WriteText(tool, kDescription, text);
    toolTipSet = TRUE;
  }
  return captionSet && toolTipSet;
}

// Returns the pointer it was given on every path, null included, so a caller can go on using the
// result whether or not the bar had a window to apply the tool in.
LPDISPATCH CLayoutHandling::DoTheApplyAll(LPDISPATCH tool, CActiveBar3* bar) {
  CActiveBar3* target = bar ? bar : GetActBarPtr();
  if (!tool || !target->GetSafeHwnd()) return tool;
  target->InvokeHelper(kApplyToAll, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_DISPATCH, tool);
  return tool;
}
