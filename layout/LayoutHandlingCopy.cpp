// Copying bands and tools between the user's bar and a work bar (a second, hidden bar that holds another
// layout file), updating a band or tool from another one, and removing bands with their popups.

#include "layout/LayoutHandling.h"

#include "commandbar/BarCollection.h"
#include "commandbar/BarWalk.h"
#include "controls/ActBarBand.h"
#include "controls/ActBarTool.h"
#include "controls/ActiveBar3.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "protocol/BarIds.h"

#include <algorithm>

namespace {

using barctl::kAdd;
using barctl::kRemove;
using barctl::kBandCopy;
using barctl::kToolCopy;
// The same id under a name that fits its use here: emptying the tools of a freshly copied band.
constexpr auto& kEmptyCollection = barctl::kRemoveAll;
using barctl::kInsertBand;
constexpr auto& kInsertTool = barctl::kInsertAt;
using barctl::kBandTag;
using barctl::kToolTag;
constexpr auto& kToolType = barctl::kToolControlType;
using barctl::kToolSubBand;
using barctl::kToolText;
using barctl::kToolTip;
constexpr auto& kPictureHandle = barctl::kToolPictureHandle;
// Key of a value inside a band's tag; CopyBandAndToolsOnce blanks it on popups before they are
// copied.
constexpr const char16_t* kLevelKey = u"VFLAG:";

// A property and the type its values are converted to before they are compared and written.
struct Prop {
  DISPID id;
  VARTYPE vt;
};

// Band properties copied by band type, in the order they are written.
const std::vector<Prop>& BandProps(LONG type) {
  // The base list: the menu bar list is derived from it and the popup list from that one, so a
  // change here reaches all three. The band type (13) stands first.
  static const std::vector<Prop> toolbar = {
      {13, VT_I4},  {141, VT_BSTR}, {-518, VT_BSTR}, {2, VT_I4},  {1, VT_I4},  {116, VT_I4},   {14, VT_BOOL},
      {280, VT_I4}, {312, VT_BOOL}, {18, VT_I4},     {41, VT_I2}, {8, VT_I4},  {15, VT_I4},    {9, VT_I4},
      {7, VT_I4},   {178, VT_VARIANT}, {3, VT_I4},   {5, VT_I4},  {4, VT_I4},  {6, VT_I4},     {11, VT_I4},
      {16, VT_BOOL}, {391, VT_I4},  {389, VT_I2}};
  // Toolbar list without 280.
  static const std::vector<Prop> menuBar = [] {
    std::vector<Prop> p = toolbar;
    p.erase(std::remove_if(p.begin(), p.end(), [](const Prop& x) { return x.id == 280; }), p.end());
    return p;
  }();
  // Menu bar list without 312, and with four more properties placed directly before the band tag.
  // As it builds on the menu bar list, it lacks 280 too.
  static const std::vector<Prop> popup = [] {
    std::vector<Prop> p;
    for (const Prop& x : menuBar) {
      if (x.id == 312) continue;
      if (x.id == kBandTag) {
        p.push_back({-523, VT_DISPATCH});
        p.push_back({325, VT_UI4});
        p.push_back({173, VT_I4});
        p.push_back({345, VT_I2});
      }
      p.push_back(x);
    }
    return p;
  }();
  // Spelled out separately, so a property added to the toolbar list does not arrive here. Compared
  // with that list it lacks 2, 116, 280, 18, 41 and 16.
  static const std::vector<Prop> statusBar = {
      {13, VT_I4}, {141, VT_BSTR}, {-518, VT_BSTR}, {1, VT_I4}, {14, VT_BOOL}, {312, VT_BOOL},
      {8, VT_I4},  {15, VT_I4},    {9, VT_I4},      {7, VT_I4}, {178, VT_VARIANT}, {3, VT_I4},
      {5, VT_I4},  {4, VT_I4},     {6, VT_I4},      {11, VT_I4}, {391, VT_I4},   {389, VT_I2}};
  // For types outside 0 to 4: UpdateBand then has nothing to write.
  static const std::vector<Prop> none;
  switch (type) {
    case 0:
      return toolbar;
    case 1:
    case 4:
      return menuBar;
    case 2:
      return popup;
    case 3:
      return statusBar;
    default:
      return none;
  }
}

// Tool properties every control type shares, in the order they are written.
const std::vector<Prop>& CommonToolProps() {
  // Holds the name (20) and the id (19) among others. Properties that depend on the control type
  // are handled in UpdateTool.
  static const std::vector<Prop> props = {
      {31, VT_I4},   {20, VT_BSTR},  {-518, VT_BSTR}, {19, VT_I4},    {37, VT_I4},   {28, VT_I4},
      {-514, VT_BOOL}, {27, VT_I4},  {35, VT_BSTR},   {136, VT_BOOL}, {285, VT_BOOL}, {287, VT_I2},
      {344, VT_I4},  {49, VT_BSTR},  {26, VT_BOOL},   {158, VT_BOOL}, {30, VT_BSTR}, {8, VT_I4},
      {21, VT_I4},   {335, VT_I2},   {334, VT_I2},    {313, VT_I4}};
  return props;
}

// Tool properties the target never takes from the source: they are reset to -1.
bool ResetToMinusOne(DISPID id) { return id == 8 || id == 335 || id == 334 || id == 15; }

// Asks for a plain variant, so the value keeps whatever type the object returns; As converts it
// later. The object is only borrowed, not released.
COleVariant Read(LPDISPATCH object, DISPID id) {
  COleVariant value;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_VARIANT, &value, nullptr);
  return value;
}

// The value as the property's type (objects and variants as they are).
COleVariant As(const COleVariant& value, VARTYPE vt) {
  if (vt == VT_VARIANT || vt == VT_DISPATCH || value.vt == vt) return value;
  COleVariant converted;
  converted.ChangeType(vt, &value);
  return converted;
}

// Writes without comparing. Used directly where a value has to be set in any case, such as the
// tags.
void Write(LPDISPATCH object, DISPID id, const COleVariant& value) {
  COleDispatchDriver(object, FALSE).SetProperty(id, VT_VARIANT, static_cast<const VARIANT&>(value));
}

// Writes only when the target's value differs (texts compared with letter case).
void WriteIfDifferent(LPDISPATCH target, const Prop& p, const COleVariant& value) {
  // Both sides are brought to the same type first, since variants of different types do not
  // compare as equal. For a VT_I2 property, a source value 1 held as VT_I4 and a target value 1
  // held as VT_I2 match, and nothing is written.
  const COleVariant wanted = As(value, p.vt);
  const COleVariant current = As(Read(target, p.id), p.vt);
  if (current == wanted) return;
  Write(target, p.id, wanted);
}

// Keeps the order of the list, so values[i] belongs to props[i]; the update methods rely on that.
std::vector<COleVariant> ReadAll(LPDISPATCH object, const std::vector<Prop>& props) {
  std::vector<COleVariant> values;
  values.reserve(props.size());
  for (const Prop& p : props) values.push_back(Read(object, p.id));
  return values;
}

// A null object gives an empty name. ToolId and BandType below have no such check, so their
// callers test the object first.
CString NameOf(LPDISPATCH object, DISPID id) { return object ? Read(object, id).ToString() : CString(); }
CString BandName(LPDISPATCH band) { return NameOf(band, 141); }
CString ToolName(LPDISPATCH tool) { return NameOf(tool, 20); }
LONG ToolId(LPDISPATCH tool) { return Read(tool, 19).ToLong(); }
LONG BandType(LPDISPATCH band) { return Read(band, 13).ToLong(); }

// The pictures of the normal, pressed and disabled states, from tool to tool (buttons and labels only).
void CopyStatePictures(LPDISPATCH source, LPDISPATCH target) {
  // Control types 0 and 4. Both tools must be of one of these types, though not of the same one.
  auto carriesPictures = [](LPDISPATCH tool) {
    const LONG type = Read(tool, kToolType).ToLong();
    return type == 0 || type == 4;
  };
  if (!source || !target || !carriesPictures(source) || !carriesPictures(target)) return;
  for (const LONG state : {0L, 1L, 3L}) {
    // The try sits inside the loop, so a state that raises a COleException is skipped and the
    // remaining states are still copied.
    try {
      COleVariant handle;
      COleDispatchDriver(source, FALSE).InvokeHelper(kPictureHandle, DISPATCH_PROPERTYGET, VT_VARIANT, &handle,
                                                     VTS_I4, state);
      if (handle.ToLong() == 0) continue;  // no picture in that state
      COleDispatchDriver(target, FALSE).InvokeHelper(kPictureHandle, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr,
                                                     VTS_I4 VTS_VARIANT, state, static_cast<const VARIANT&>(handle));
    } catch (const COleException&) {
      TRACE(u"COleDispatchException handled!\n");
    }
  }
}

// The caller owns the returned reference; the callers here wrap it in a COleDispatchDriver, which
// releases it.
LPDISPATCH Collection(LPDISPATCH object, DISPID id) {
  LPDISPATCH collection = nullptr;
  COleDispatchDriver(object, FALSE).InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &collection, nullptr);
  return collection;
}

// Gives access to an object just inserted at -1, since that insert call returns nothing. An empty
// collection gives null.
LPDISPATCH LastItem(LPDISPATCH collection) {
  const CBarCollection list(collection);
  const LONG count = list.Count();
  return count > 0 ? list.Item(count - 1) : nullptr;
}

// Exact comparison: names that differ in letter case count as different.
bool Holds(const std::vector<CString>& names, const CString& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// --- Bands ---

BOOL CLayoutHandling::CopyBandAndTools(BOOL intoUserBar, LPDISPATCH band, BOOL relocalize, CActiveBar3* workBar) {
  // One list for the whole recursion, so that each band name is handled once per call.
  std::vector<CString> copied;
  return CopyBandAndToolsOnce(intoUserBar, band, relocalize, workBar, copied);
}

// Copies the band if the target lacks it, then the tool that opens it, then does the same for each
// popup its tools open. The result is TRUE if CopyBand succeeded for the band or for a popup
// further down.
BOOL CLayoutHandling::CopyBandAndToolsOnce(BOOL intoUserBar, LPDISPATCH band, BOOL relocalize, CActiveBar3* workBar,
                                           std::vector<CString>& copied) {
  TRACE(u"CLayoutHandling::CopyBandAndTools(...)\n");
  if (!band || !workBar) return FALSE;
  const CString name = BandName(band);
  // Ends cycles and repeats. If A opens B and B opens A, the list holds A and B when A is reached
  // again, and the recursion turns back.
  if (Holds(copied, name)) return FALSE;
  copied.push_back(name);
  CActiveBar3* target = intoUserBar ? GetActBarPtr() : workBar;
  CActiveBar3* source = intoUserBar ? workBar : GetActBarPtr();

  BOOL created = FALSE;
  // A band already in the target is left as it is, but its opening tool and its popups are still
  // looked at.
  const COleDispatchDriver existing(FindBand(name, target));
  if (existing.IsEmpty()) created = CopyBand(band, relocalize, TRUE, target);

  CopyOpeningTool(intoUserBar, name, relocalize, workBar);

  // The names are gathered first, so the walk over this band's tools is over before the recursion
  // starts to change the bars.
  std::vector<CString> subBands;
  const COleDispatchDriver tools(Collection(band, 36));
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG) {
    const CString sub = tool.GetSubBand();
    if (!sub.IsEmpty()) subBands.push_back(sub);
    return false;
  });
  for (const CString& sub : subBands) {
    // Looked up in the source bar, as the popup has yet to be copied; a name without a band there
    // is skipped.
    const COleDispatchDriver subBand(FindBand(sub, source));
    if (subBand.IsEmpty()) continue;
    // Has to happen before the copy, which takes over the tag. It changes the source popup itself;
    // the band passed in at the top keeps its value.
    if (!GetBandTagValue(subBand, kLevelKey).IsEmpty()) SetBandTagValue(subBand, kLevelKey, CString());
    if (CopyBandAndToolsOnce(intoUserBar, subBand, relocalize, workBar, copied)) created = TRUE;
  }
  return created;
}

// Gives the target a tool that opens the named band, unless it has one already. TRUE means that a
// tool was really copied.
BOOL CLayoutHandling::CopyOpeningTool(BOOL intoUserBar, const CString& bandName, BOOL relocalize,
                                      CActiveBar3* workBar) {
  if (!workBar) return FALSE;
  CActiveBar3* target = intoUserBar ? GetActBarPtr() : workBar;
  CActiveBar3* source = intoUserBar ? workBar : GetActBarPtr();
  CString holder;
  const COleDispatchDriver openerInTarget(FindToolBySubBand(bandName, holder, -1, bandName, target));
  if (!openerInTarget.IsEmpty()) return FALSE;
  const COleDispatchDriver openerInSource(FindToolBySubBand(bandName, holder, -1, bandName, source));
  if (openerInSource.IsEmpty()) return FALSE;
  // Texts are localized only on the way into the user's bar; a copy into the work bar keeps them
  // as they are.
  return CopyTool(openerInSource, intoUserBar, intoUserBar ? relocalize : FALSE, 0, workBar);
}

// Adds a band of the same name and fills it property by property. It does not look for an existing
// band of that name, so the caller has to. With copyTools the result is that of CopyTools: whether
// a tool was added or updated, not whether the band was added.
BOOL CLayoutHandling::CopyBand(LPDISPATCH sourceBand, BOOL relocalize, BOOL copyTools, CActiveBar3* targetBar) {
  TRACE(u"CLayoutHandling::CopyBand(...)\n");
  CActiveBar3* target = targetBar ? targetBar : GetActBarPtr();
  if (!sourceBand || !target->GetSafeHwnd()) return FALSE;
  const COleDispatchDriver bands(target->GetBands());
  LPDISPATCH added = nullptr;
  bands.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_BSTR, BandName(sourceBand));
  const COleDispatchDriver band(added);
  // Also covers a failed add, because UpdateBand returns FALSE for a null target.
  if (!UpdateBand(sourceBand, band)) return FALSE;
  if (relocalize) RelocalizeBand(band);
  if (!copyTools) return TRUE;
  std::vector<LONG> newIds;
  // The target bar is searched for existing tools, so one that already sits in another of its
  // bands is updated there and not added to the new band. The new ids are not needed here.
  return CopyTools(sourceBand, band, relocalize, 2, FALSE, newIds, target);
}

// The source's band type selects the list, whatever type the target had before.
BOOL CLayoutHandling::UpdateBand(LPDISPATCH source, LPDISPATCH target) {
  if (!source || !target) return FALSE;
  const std::vector<Prop>& props = BandProps(BandType(source));
  // All values are read before the first write, so no write can influence a later read.
  const std::vector<COleVariant> values = ReadAll(source, props);
  for (size_t i = 0; i < props.size(); ++i) {
    const Prop& p = props[i];
    // The tag is written even when it is unchanged.
    if (p.id == kBandTag) {
      Write(target, p.id, values[i]);
      continue;
    }
    // Below -1 the target keeps its own value: -2 is skipped, while -1 is written.
    if (p.id == 15 && values[i].ToLong() < -1) continue;
    // A source value of -1 arrives as 0; other values are taken over unchanged.
    if (p.id == 18 && values[i].ToLong() == -1) {
      WriteIfDifferent(target, p, COleVariant(0L));
      continue;
    }
    WriteIfDifferent(target, p, values[i]);
  }
  TRACE(u"Updated: bandname=%s\n", BandName(source));
  return TRUE;
}

// --- Tools ---

BOOL CLayoutHandling::CopyTools(LPDISPATCH sourceBand, LPDISPATCH targetBand, BOOL relocalize, int categoryMode,
                                BOOL icons, std::vector<LONG>& newIds, CActiveBar3* bar) {
  TRACE(u"CLayoutHandling::CopyTools(...)\n");
  if (!sourceBand || !targetBand) return FALSE;
  // The bar searched for existing tools, across its bands and not just in targetBand.
  CActiveBar3* searched = bar ? bar : GetActBarPtr();
  const CString fromBand = BandName(sourceBand);
  // The source's tools are taken first: the source may be the band the tools go into.
  std::vector<COleDispatchDriver> sourceTools;
  const COleDispatchDriver tools(Collection(sourceBand, 36));
  barwalk::Tools(tools, [&](CActBarTool& tool, LONG) {
    // The list needs a reference of its own for each tool, as its drivers release one when the
    // list goes away.
    tool.m_lpDispatch->AddRef();
    sourceTools.emplace_back(tool.m_lpDispatch);
    return false;
  });
  CString iconSize;
  // The size is worked out once for all tools; only its text form is used afterwards.
  if (icons) {
    int width = 0, height = 0, colorBits = 0;
    GetIconSizeInfo(iconSize, width, height, colorBits);
  }
  auto refreshIcons = [&](LPDISPATCH tool) {
    if (icons) GetActbarUtils().UpdateIconsForTool(ToolId(tool), iconSize, FALSE, TRUE, searched);
  };
  constexpr LONG kSeparator = 5;  // control type
  BOOL result = FALSE;
  // A tool whose name is already in the bar is updated where it sits; otherwise it is added to
  // targetBand. Either way counts as success.
  for (const COleDispatchDriver& tool : sourceTools) {
    const CString name = ToolName(tool);
    const LONG id = ToolId(tool);
    // Every separator carries the same name: one found elsewhere is another place, never this one.
    const bool separator = Read(tool, kToolType).ToLong() == kSeparator;
    const COleDispatchDriver found(separator ? nullptr : FindToolInBands(CString(), name, searched));
    if (!found.IsEmpty()) {
      TRACE(u"CopyTools(...), toolid=%d, toolname=%s, from band=%s...already exists!\n", id, name, fromBand);
      if (!UpdateTool(tool, found)) continue;
      // A tool that was already there goes through RelocalizeTool, a newly added one through
      // LocalizeTool.
      if (relocalize) RelocalizeTool(found);
      refreshIcons(found);
      result = TRUE;
      continue;
    }
    const COleDispatchDriver added(CopyTool(tool, targetBand, categoryMode, searched));
    if (added.IsEmpty()) continue;
    TRACE(u"CopyTools(...), toolid=%d, toolname=%s, from band=%s\n", id, name, fromBand);
    if (relocalize) LocalizeTool(added, -1, -1);
    refreshIcons(added);
    // Only added tools are reported, not updated ones. The list is appended to and never cleared
    // here.
    newIds.push_back(ToolId(added));
    result = TRUE;
  }
  return result;
}

// Adds a new tool with the source's id and name to a given band, then fills it through UpdateTool.
// The caller owns the returned reference; null means that nothing was added.
LPDISPATCH CLayoutHandling::CopyTool(LPDISPATCH sourceTool, LPDISPATCH targetBand, int categoryMode,
                                     CActiveBar3* bar) {
  if (!sourceTool || !targetBand) return nullptr;
  const LONG id = ToolId(sourceTool);
  const CString name = ToolName(sourceTool);
  const COleDispatchDriver tools(Collection(targetBand, 36));
  LPDISPATCH added = nullptr;
  tools.InvokeHelper(kAdd, DISPATCH_METHOD, VT_DISPATCH, &added, VTS_I4 VTS_BSTR, id, name);
  if (!added) return nullptr;
  TRACE(u"CopyTool(...), toolid=%d, toolname=%s\n", id, name);
  UpdateTool(sourceTool, added);
  // Comes last, when the tool already has its band and its properties.
  GetActbarUtils().MakeCategoryUpdate(TRUE, BandName(targetBand), added, categoryMode, bar ? bar : GetActBarPtr());
  return added;
}

// Copies a tool from one bar to the other, into the band of the same name. Unlike the overload
// above, it clones the tool with the control's own copy method instead of writing single
// properties. It does not check whether the tool is already there; CopyOpeningTool does so
// beforehand.
BOOL CLayoutHandling::CopyTool(LPDISPATCH tool, BOOL intoUserBar, BOOL relocalize, int categoryMode,
                               CActiveBar3* workBar) {
  if (!tool || !workBar) return FALSE;
  CActiveBar3* target = intoUserBar ? GetActBarPtr() : workBar;
  CActiveBar3* source = intoUserBar ? workBar : GetActBarPtr();
  int inChildBand = 0;
  const COleDispatchDriver sourceBand(FindBandOfTool(tool, inChildBand, source));
  if (sourceBand.IsEmpty()) return FALSE;
  COleDispatchDriver targetBand(FindBand(BandName(sourceBand), target));
  if (targetBand.IsEmpty()) {
    // The band is created in the bar the tool goes to, with this tool alone.
    LPDISPATCH copy = nullptr;
    // Cloning the band brings its properties along. Its tools come too, which is why the
    // collection is emptied below.
    sourceBand.InvokeHelper(kBandCopy, DISPATCH_METHOD, VT_DISPATCH, &copy, nullptr);
    const COleDispatchDriver bandCopy(copy);
    const COleDispatchDriver bands(target->GetBands());
    bands.InvokeHelper(kInsertBand, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, LONG{-1}, copy);
    // The band was inserted at -1, so it is picked up as the last one. It goes among the bar's own
    // bands, even if the source band was a child band.
    targetBand.AttachDispatch(LastItem(bands));
    if (targetBand.IsEmpty()) return FALSE;
    const COleDispatchDriver targetTools(Collection(targetBand, 36));
    targetTools.InvokeHelper(kEmptyCollection, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  }
  // Applies to a band that was already there as well as to one just created.
  if (intoUserBar && relocalize) LocalizeBand(targetBand, -1);

  LPDISPATCH copy = nullptr;
  COleDispatchDriver(tool, FALSE).InvokeHelper(kToolCopy, DISPATCH_METHOD, VT_DISPATCH, &copy, nullptr);
  const COleDispatchDriver toolCopy(copy);
  const COleDispatchDriver targetTools(Collection(targetBand, 36));
  targetTools.InvokeHelper(kInsertTool, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_DISPATCH, LONG{-1}, copy);
  // From here on the work is done on the object the collection returns, not on the clone that was
  // handed in.
  const COleDispatchDriver inserted(LastItem(targetTools));
  if (inserted.IsEmpty()) return FALSE;
  if (intoUserBar && relocalize) LocalizeTool(inserted, -1, -1);
  GetActbarUtils().MakeCategoryUpdate(TRUE, BandName(targetBand), inserted, categoryMode, target);
  TRACE(u"CopyTool(...), toolid=%d, toolname=%s\n", ToolId(inserted), ToolName(inserted));
  // The pictures are transferred from the original tool once the new one is in its band; other
  // control types than 0 and 4 are passed over.
  CopyStatePictures(tool, inserted);
  return TRUE;
}

// Brings an existing tool in line with another: common properties first, then those that depend on
// the control type.
BOOL CLayoutHandling::UpdateTool(LPDISPATCH source, LPDISPATCH target) {
  if (!source || !target) return FALSE;
  const std::vector<Prop>& common = CommonToolProps();
  // The common values and the four below are read before the first write; copyEach reads its
  // values one at a time as it goes.
  const std::vector<COleVariant> values = ReadAll(source, common);
  const COleVariant value247 = Read(source, 247);
  const COleVariant tag = Read(source, kToolTag);
  const COleVariant text = Read(source, kToolText);
  const COleVariant toolTip = Read(source, kToolTip);

  for (size_t i = 0; i < common.size(); ++i) {
    const Prop& p = common[i];
    // A source value of 24 for 335 therefore ends up as -1 in the target, while 19 is taken over
    // as it is.
    WriteIfDifferent(target, p, ResetToMinusOne(p.id) ? COleVariant(-1L) : values[i]);
  }
  // Read from the target, and only after the common properties are written, so it reflects the
  // state those writes left. It decides everything that follows.
  const LONG type = Read(target, kToolType).ToLong();
  if (type == 0) Write(target, 247, value247);
  Write(target, kToolTag, tag);
  // Type 2 keeps its own text.
  if (type != 2) WriteIfDifferent(target, {kToolText, VT_BSTR}, text);
  WriteIfDifferent(target, {kToolTip, VT_BSTR}, toolTip);
  // 15 is not in the common list, so it is reset here, whatever the source holds.
  WriteIfDifferent(target, {15, VT_I4}, COleVariant(-1L));

  // For properties that exist only for some control types; they are read from the source only when
  // the type calls for them.
  auto copyEach = [&](std::initializer_list<Prop> props) {
    for (const Prop& p : props) WriteIfDifferent(target, p, Read(source, p.id));
  };
  // Types not listed need nothing beyond the common part.
  switch (type) {
    case 0:
      CopyStatePictures(source, target);
      break;
    case 2:
      copyEach({{103, VT_I2}, {102, VT_DISPATCH}, {105, VT_I2}, {106, VT_I4}, {104, VT_I2}, {-548, VT_I2},
                {-547, VT_I2}});
      break;
    case 3:
      copyEach({{-548, VT_I2}, {-547, VT_I2}});
      break;
    case 4:
      CopyStatePictures(source, target);
      copyEach({{336, VT_I4}, {255, VT_I4}, {392, VT_BSTR}});
      break;
    default:
      break;
  }
  TRACE(u"Updated: toolid=%d, toolname=%s\n", ToolId(source), ToolName(source));
  return TRUE;
}

// --- Removing ---

BOOL CLayoutHandling::RemoveBandByName(const CString& name, CActiveBar3* bar) {
  int bandIndex = -1;
  int childIndex = -1;
  // Fills both indexes: bandIndex is 0 or more for one of the bar's own bands and negative for a
  // child band, where childIndex counts. bar is used without a fallback, so it must not be null.
  const COleDispatchDriver band(FindBandEx(name, bandIndex, childIndex, -1, bar));
  if (band.IsEmpty()) return FALSE;
  if (bandIndex >= 0) {
    const COleDispatchDriver bands(bar->GetBands());
    // Removal is by position: with bandIndex 2, the band at index 2 goes. The index is passed as a
    // variant holding a LONG.
    bands.InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                       static_cast<const VARIANT&>(COleVariant(static_cast<LONG>(bandIndex))));
    return TRUE;
  }
  // A child band leaves its parent's child bands.
  CActBarBand parent(FindParentBand(name, bar));
  if (parent.IsEmpty()) return FALSE;
  const COleDispatchDriver children(parent.GetChildBands());
  children.InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                        static_cast<const VARIANT&>(COleVariant(static_cast<LONG>(childIndex))));
  return TRUE;
}

// Removes the named band with its popups or, with keepOnly, the bands outside that group. names is
// overwritten and returns the group in both cases; the result tells whether a band was removed.
BOOL CLayoutHandling::RemoveBandAndTools(const CString& name, BOOL keepOnly, std::vector<CString>& names,
                                         CActiveBar3* bar) {
  TRACE(u"CLayoutHandling::RemoveBandAndTools(...)\n");
  CActiveBar3* target = bar ? bar : GetActBarPtr();
  names = GetSubBandNames(name, target);
  // Added last, so the popups are removed before the band that leads to them.
  names.push_back(name);
  BOOL removed = FALSE;
  if (!keepOnly) {
    for (const CString& each : names) {
      if (RemoveBandByName(each, target)) removed = TRUE;
      // Looks for a tool that bears the band's own name. Removing it does not affect the result,
      // which counts bands only.
      const COleDispatchDriver opener(FindToolInBands(CString(), each, target));
      if (!opener.IsEmpty()) RemoveTool(CString(), opener, target);
    }
    return removed;
  }
  // Keep only the named band and its popups: every other band goes, with its child bands. Tools of the
  // bands that go are not taken out of the kept bands: a button shown both in a menu and in the kept
  // toolbar stays in the toolbar.
  std::vector<CString> others;
  // Names are gathered first and the bands removed afterwards, so that the walk does not run over
  // a collection that is shrinking.
  barwalk::Bands(target, [&](CActBarBand& band) {
    const CString bandName = band.GetName();
    if (!Holds(names, bandName)) others.push_back(bandName);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      const CString childName = child.GetName();
      if (!Holds(names, childName)) others.push_back(childName);
      return false;
    });
    return false;
  });
  for (const CString& other : others) {
    // A child band may already be gone with its parent; the lookup then finds nothing and the call
    // returns FALSE.
    if (RemoveBandByName(other, target)) removed = TRUE;
  }
  return removed;
}

// Matches by name, not by object, so the tool passed in only supplies the name. An empty bandName
// admits every band.
BOOL CLayoutHandling::RemoveTool(const CString& bandName, LPDISPATCH tool, CActiveBar3* bar) {
  if (!tool) return FALSE;
  CActiveBar3* target = bar ? bar : GetActBarPtr();
  const CString name = ToolName(tool);
  // Takes at most one tool out of a band, the first with that name.
  auto removeFirst = [&](CActBarBand& band) {
    if (!bandName.IsEmpty() && band.GetName() != bandName) return false;
    const COleDispatchDriver tools(band.GetTools());
    LONG at = -1;
    barwalk::Tools(tools, [&](CActBarTool& candidate, LONG index) {
      if (candidate.GetName() != name) return false;
      // Only the position is noted; the removal waits until the walk over the tools has ended.
      at = index;
      return true;
    });
    if (at < 0) return false;
    tools.InvokeHelper(kRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_VARIANT,
                       static_cast<const VARIANT&>(COleVariant(at)));
    TRACE(u"CLayoutHandling::RemoveTool(...), removed %s from band %s\n", name, band.GetName());
    return true;
  };
  // Stops at the first band where it or one of its child bands lost a tool. The child bands of
  // that band are still all visited: if the band and two children hold the tool, three are
  // removed, and later bands keep theirs.
  return barwalk::Bands(target, [&](CActBarBand& band) {
    bool removed = removeFirst(band);
    barwalk::ChildBands(band, [&](CActBarBand& child) {
      if (removeFirst(child)) removed = true;
      return false;
    });
    return removed;
  });
}
