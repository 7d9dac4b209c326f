// Band and tool tags: the entries "TSP:", "VFLAG:", "C:", "T:" and "CPX:" that travel with a band or tool
// inside the layout files.

#include "layout/LayoutHandling.h"

#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

namespace {

using barctl::kBandTag;
using barctl::kToolTag;
constexpr const char16_t* kTimeStampKey = u"TSP:";
constexpr const char16_t* kLevelKey = u"VFLAG:";

// The tag's text; a tag of any other kind (an empty one above all) counts as empty text.
CString ReadTagText(LPDISPATCH object, DISPID tag) {
  // Attaching with FALSE leaves the reference with the caller; otherwise the driver's destructor
  // would release an object it does not own.
  COleDispatchDriver driver;
  driver.AttachDispatch(object, FALSE);
  COleVariant value;
  driver.InvokeHelper(tag, DISPATCH_PROPERTYGET, VT_VARIANT, &value, nullptr);
  return value.vt == VT_BSTR ? value.ToString() : CString();
}

void WriteTagText(LPDISPATCH object, DISPID tag, const CString& text) {
  COleDispatchDriver driver;
  driver.AttachDispatch(object, FALSE);
  const COleVariant value(text);
  driver.InvokeHelper(tag, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, static_cast<const VARIANT&>(value));
}

// A null object reads as empty text. An empty key returns the whole tag text, any other key just
// the value of its entry.
CString TagValue(LPDISPATCH object, DISPID tag, const CString& key) {
  if (!object) return CString();
  const CString text = ReadTagText(object, tag);
  if (key.IsEmpty()) return text;
  return CActBarHelper::GetEntryValue(text, key);
}

// The old text is read first and passed to the helper along with the single entry, because the
// property can only be written back as a whole. The object must not be null: the band writers
// below test for that before they get here. The return value is the full new text, not the entry.
CString SetTagValue(LPDISPATCH object, DISPID tag, const CString& key, const CString& value) {
  const CString text = CActBarHelper::SetTextStrValue(ReadTagText(object, tag), value, key);
  WriteTagText(object, tag, text);
  return text;
}

// A stored level: a leading decimal number, 0 for text that does not start with one.
int LeadingNumber(const CString& text) { return _wtoi(text); }

// Milliseconds are zeroed before the conversion, so the result falls on a whole second; a failed
// conversion gives -1.
DATE LocalNowInWholeSeconds() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  now.wMilliseconds = 0;
  DATE date = -1;
  if (!SystemTimeToVariantTime(&now, &date)) return -1;
  return date;
}

CString BandName(LPDISPATCH band) {
  CActBarBand driver;
  driver.AttachDispatch(band, FALSE);
  return driver.GetName();
}

}  // namespace

CString CLayoutHandling::GetBandTagValue(LPDISPATCH band, const CString& key) { return TagValue(band, kBandTag, key); }

CString CLayoutHandling::SetBandTagValue(LPDISPATCH band, const CString& key, const CString& value) {
  return SetTagValue(band, kBandTag, key, value);
}

CString CLayoutHandling::GetToolTagValue(LPDISPATCH tool, const CString& key) { return TagValue(tool, kToolTag, key); }

CString CLayoutHandling::SetToolTagValue(LPDISPATCH tool, const CString& key, const CString& value) {
  return SetTagValue(tool, kToolTag, key, value);
}

BOOL CLayoutHandling::WriteXXXSpecificInfoToBand(LPDISPATCH band, double date, BOOL remove) {
  if (!band) return FALSE;
  if (remove) {
    SetBandTagValue(band, kTimeStampKey, CString());
    return TRUE;
  }
  if (date == -1) date = LocalNowInWholeSeconds();
  // Six decimals are enough for whole seconds: the last digit is worth 0.0864 s, while one second
  // is about 0.0000116 of a day. Noon ends in .500000.
  SetBandTagValue(band, kTimeStampKey, CString::Formatted(u"%f", date));
  return TRUE;
}

BOOL CLayoutHandling::WriteVisibilityInfoToBand(LPDISPATCH band, int level, BOOL remove) {
  if (!band) return FALSE;
  // Removing stores an empty value, which GetStoredVisibility treats as no level at all, unlike a
  // stored 0.
  SetBandTagValue(band, kLevelKey, remove ? CString() : CString::Formatted(u"%d", level));
  return TRUE;
}

// Returns -1 when no level is found. With checkOwner set, a stored 0 or -1 is not final and the
// owner band is asked too: own "0" and owner "2" give 2, but own "3" gives 3 with no search.
// Without checkOwner the own level stands.
int CLayoutHandling::GetStoredVisibility(LPDISPATCH band, BOOL checkOwner) {
  // Declared outside the if because band borrows its pointer, which has to stay valid until the
  // function returns.
  CActBarBand found;
  if (!band && !m_settingCustInfo.strCustBandName.IsEmpty()) {
    found.AttachDispatch(FindBand(m_settingCustInfo.strCustBandName, GetActBarPtr()));
    band = found.m_lpDispatch;
  }
  int level = -1;
  if (!band) return level;
  const CString name = BandName(band);
  const CString stored = GetBandTagValue(band, kLevelKey);
  if (!stored.IsEmpty()) {
    level = LeadingNumber(stored);
    TRACE(u"CLayoutHandling::GetStoredVisibility(...) for band %s is %d\n", name, level);
  }
  if (!checkOwner || (level != -1 && level != 0)) return level;
  // A popup band inherits the level of the band that holds the tool opening it.
  CString holderName;
  CActBarTool opener(FindToolBySubBand(name, holderName, -1, CString(), GetActBarPtr()));
  if (opener.IsEmpty()) return level;
  int inChildBand = 0;
  CActBarBand owner(FindBandOfTool(opener, inChildBand, GetActBarPtr()));
  if (owner.IsEmpty()) return level;
  const CString ownerLevel = GetBandTagValue(owner, kLevelKey);
  // An owner without an entry leaves the band's own result, so 0 and -1 can still come back from
  // here.
  if (ownerLevel.IsEmpty()) return level;
  level = LeadingNumber(ownerLevel);
  TRACE(u"CLayoutHandling::GetStoredVisibility(...) for band %s is %d\n", BandName(owner), level);
  return level;
}
