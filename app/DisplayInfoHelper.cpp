#include "app/DisplayInfoHelper.h"

#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVDataSource.h"
#include "controls/DVDataSources.h"
#include "controls/DVMapping.h"
#include "controls/DVMappings.h"
#include "controls/DVObject.h"
#include "controls/DVObjects.h"
#include "controls/DVPlayer.h"
#include "controls/DVVariable.h"
#include "controls/DVVariables.h"
#include "controls/DVView.h"
#include "platform/com/OleDispatchException.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Rect.h"
#include "protocol/DisplayIds.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr LONG kSubdrawing = 21;
constexpr LONG kClientCoordinates = 100;
constexpr LONG kWorldCoordinates = 119;
using dvengine::kRelatedObject;
constexpr const char16_t* kObjectTypeAttribute = u"SAObjectType";
constexpr const char16_t* kMeasurementValue = u"Measurement Value";
constexpr const char16_t* kValueTextName = u"Value Text";
constexpr int kDecimalsMapping = 4;

// The display engine's native interfaces that carry a value text's number format: the data-binding
// interface, its presentation (entry 28) with the collection of its parts (entry 13: count 8, item 7),
// each part's kind (entry 7), and the number part (kind 44) whose format interface takes the text (entry 7).
const char16_t* const kBindingInterface = u"{8B9F0BED-F716-11D1-A4AA-0060089BD5A0}";
const char16_t* const kNumberFormatInterface = u"{BFD58311-2663-11D2-B70B-006097DBAB66}";
using dvengine::kPresentationEntry;
using dvengine::kPartsEntry;
using dvengine::kCountEntry;
using dvengine::kItemEntry;
using dvengine::kKindEntry;
using dvengine::kSetFormatEntry;
constexpr LONG kNumberPartKind = 44;

// Below this depth the walk stops whatever the names say (the engine itself nests far less deep).
constexpr std::size_t kMaxDepth = 64;

// "." and ".." segments resolved, so that two spellings of one file give one key.
CString WithoutDotSegments(const CString& path) {
  std::vector<QString> kept;
  for (const QString& segment : path.qstr().split(QLatin1Char('\\'))) {
    if (segment == QLatin1String(".")) continue;
    if (segment == QLatin1String("..") && !kept.empty() && kept.back() != QLatin1String("..") &&
        !kept.back().endsWith(QLatin1Char(':'))) {
      kept.pop_back();
      continue;
    }
    kept.push_back(segment);
  }
  QStringList joined;
  for (const QString& segment : kept) joined.push_back(segment);
  return CString(joined.join(QLatin1Char('\\')));
}

// The key under which a display file stands on the walk's path: upper case, backslashes, and for a name
// without a folder of its own the folder of the display that embeds it.
CString PathKey(const CString& file, const CString& parentKey) {
  CString key = file;
  key.Trim();
  key.Trim(u'"');
  key.Replace(u'/', u'\\');
  key.MakeUpper();
  const bool rooted = (key.GetLength() > 1 && key[1] == u':') || (!key.IsEmpty() && key[0] == u'\\');
  const int slash = parentKey.ReverseFind(u'\\');
  if (!rooted && slash >= 0) key = parentKey.Left(slash + 1) + key;
  return WithoutDotSegments(key);
}

// The one-object form of an object-model property that holds an object (a new reference, null for none).
IDispatch* DispatchOf(const COleDispatchDriver& driver, DISPID member, WORD flags, const COleVariant* index) {
  IDispatch* result = nullptr;
  if (index) {
    driver.InvokeHelper(member, flags, VT_DISPATCH, &result, VTS_VARIANT, static_cast<const VARIANT&>(*index));
  } else {
    driver.InvokeHelper(member, flags, VT_DISPATCH, &result, nullptr);
  }
  return result;
}

IDispatch* QueryDispatch(IDispatch* object, const char16_t* iid) {
  if (!object) return nullptr;
  IDispatch* answer = nullptr;
  const HRESULT hr = object->QueryInterface(platform::com::GuidFromText(iid), reinterpret_cast<void**>(&answer));
  return SUCCEEDED(hr) ? answer : nullptr;
}

}  // namespace

CDisplayInfoHelper::CDisplayInfoHelper() { Reset(); }

CDisplayInfoHelper::~CDisplayInfoHelper() { Reset(); }

void CDisplayInfoHelper::Reset() {
  m_control = nullptr;
  m_visibilityPriority = -1;
  std::fill(std::begin(m_visibleArea), std::end(m_visibleArea), -1);
  m_userLanguage = 0;
  m_enabled = TRUE;
  m_decimalsEnabled = TRUE;
  m_embeddedDisplayFiles.clear();
}

void CDisplayInfoHelper::Attach(CDVPlayer* control) {
  TRACE(u"CDisplayInfoHelper::Attach(...)\n");
  Reset();
  m_control = control;
}

// ---------------------------------------------------------------------------------------------------------
// The "DisplayInfo" data source

CDVDataSource CDisplayInfoHelper::GetDisplayInfoDataSource() {
  if (!m_control) return CDVDataSource();
  try {
    CDVView view = m_control->GetView();
    if (view.IsEmpty()) {
      m_enabled = FALSE;
      return CDVDataSource();
    }
    CDVDataSources sources = view.GetDataSources();
    CDVDataSource source;
    if (!sources.IsEmpty()) source = sources.Item(COleVariant(CString(kDataSourceName)));
    if (source.IsEmpty()) m_enabled = FALSE;
    return source;
  } catch (const COleException&) {
  }
  m_enabled = FALSE;
  return CDVDataSource();
}

void CDisplayInfoHelper::SetDataSourceVariable(CDVDataSource& source, const CString& name, const COleVariant& value) {
  if (source.IsEmpty()) return;
  try {
    CDVVariables variables = source.GetVariables();
    if (variables.IsEmpty()) return;
    CDVVariable variable = variables.Item(COleVariant(name));
    if (!variable.IsEmpty()) variable.SetValue(value);
  } catch (const COleException&) {
    TRACE(u"CDisplayInfoHelper::SetDataSourceVariable(%s) FAILED\n", name);
  }
}

void CDisplayInfoHelper::Write(const CString& name, const COleVariant& value) {
  CDVDataSource source = GetDisplayInfoDataSource();
  SetDataSourceVariable(source, name, value);
}

void CDisplayInfoHelper::SetUserLanguage(LONG language) {
  m_userLanguage = language;
  Write(u"UserLanguage", COleVariant(language));
}

void CDisplayInfoHelper::SetUserLanguage(const CString& language) {
  m_userLanguageText = language;
  Write(u"UserLanguage", COleVariant(language));
}

void CDisplayInfoHelper::SetUserName(const CString& name) {
  m_userName = name;
  Write(u"UserName", COleVariant(name));
}

void CDisplayInfoHelper::UpdateVisibilityAndZoom() {
  if (!m_enabled || !m_control || !m_control->GetSafeHwnd()) return;
  try {
    const LONG priority = m_control->GetVisibilityPriority();
    if (priority != m_visibilityPriority) {
      m_visibilityPriority = priority;
      Write(u"VisibilityPriority", COleVariant(priority));
    }
    CRect client;
    m_control->GetClientRect(&client);
    client.NormalizeRect();
    LONG a = 0, b = 0, c = 0, d = 0;
    m_control->TransformRect(client.right, client.top, client.left, client.bottom, kClientCoordinates, &a, &b, &c,
                             &d, kWorldCoordinates);
    // Lower left, then upper right, whichever corner the control gave first.
    const LONG area[4] = {std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
    if (std::equal(std::begin(area), std::end(area), std::begin(m_visibleArea))) return;
    std::copy(std::begin(area), std::end(area), std::begin(m_visibleArea));
    const char16_t* names[4] = {u"LowerLeftX", u"LowerLeftY", u"UpperRightX", u"UpperRightY"};
    for (int i = 0; i < 4 && m_enabled; ++i) Write(names[i], COleVariant(area[i]));
  } catch (const COleException&) {
    TRACE(u"CDisplayInfoHelper::UpdateVisibilityAndZoom() FAILED\n");
  }
}

// ---------------------------------------------------------------------------------------------------------
// Preparing the objects

void CDisplayInfoHelper::AddEmbeddedDisplayFile(const CString& file) {
  for (const CString& known : m_embeddedDisplayFiles) {
    if (known.CompareNoCase(file) == 0) return;
  }
  m_embeddedDisplayFiles.push_back(file);
}

void CDisplayInfoHelper::PrepareObjects(BOOL decimalsEnabled) {
  TRACE(u"CDisplayInfoHelper::PrepareObjects(%d)\n", decimalsEnabled);
  if (!m_control) return;
  m_decimalsEnabled = decimalsEnabled;
  try {
    CDVView view = m_control->GetView();
    if (view.IsEmpty()) return;
    CDVObjects objects(view.GetDispatchProperty5());
    if (objects.IsEmpty()) return;
    std::vector<CString> path{PathKey(m_control->GetViewFile(), CString())};
    WalkObjects(objects, path);
  } catch (const COleException&) {
    AfxMessageBox(CString(kPrepareFailedText));
  }
}

void CDisplayInfoHelper::WalkObjects(CDVObjects& objects, std::vector<CString>& path) {
  const LONG count = objects.GetLongProperty1();
  for (LONG i = 1; i <= count; ++i) {
    CDVObject object = objects.Item(COleVariant(i));
    if (object.IsEmpty()) continue;
    // Reading the related object makes the control resolve it; it is not needed here.
    if (IDispatch* related = DispatchOf(object, kRelatedObject, DISPATCH_PROPERTYGET, nullptr)) related->Release();
    if (object.GetLongProperty2() == kSubdrawing) PrepareSubdrawing(object, path);
  }
}

void CDisplayInfoHelper::PrepareSubdrawing(CDVObject& object, std::vector<CString>& path) {
  CDVView inner = object.GetSubdrawingView();
  if (!inner.IsEmpty() && IsMeasurementValue(inner)) {
    if (m_decimalsEnabled) SetDecimals(object, inner);
    return;
  }
  const CString file = object.GetSubdrawingFile();
  if (file.GetLength() < 3 || file.Right(2).MakeUpper() != u".V" || inner.IsEmpty()) return;
  AddEmbeddedDisplayFile(file);
  const CString key = PathKey(file, path.back());
  if (path.size() >= kMaxDepth ||
      std::any_of(path.begin(), path.end(), [&key](const CString& on) { return on == key; })) {
    TRACE(u"CDisplayInfoHelper::PrepareSubdrawing, %s embeds itself, not entered again\n", file);
    return;
  }
  CDVObjects objects(inner.GetDispatchProperty5());
  if (objects.IsEmpty()) return;
  path.push_back(key);
  WalkObjects(objects, path);
  path.pop_back();
}

BOOL CDisplayInfoHelper::IsMeasurementValue(CDVView& inner) {
  CDVAttributes attributes = inner.GetAttributes();
  if (attributes.IsEmpty() || !attributes.Exists(kObjectTypeAttribute)) return FALSE;
  CDVAttribute type = attributes.Item(COleVariant(CString(kObjectTypeAttribute)));
  return !type.IsEmpty() && type.GetValue() == kMeasurementValue;
}

void CDisplayInfoHelper::SetDecimals(CDVObject& object, CDVView& inner) {
  CDVMappings mappings = object.GetMappings();
  if (mappings.IsEmpty() || mappings.GetLongProperty1() < kDecimalsMapping) return;
  CDVMapping fourth = mappings.Item(COleVariant(static_cast<LONG>(kDecimalsMapping)));
  if (fourth.IsEmpty() || fourth.GetMappedVariable().IsEmpty()) return;

  CDVObjects objects(inner.GetDispatchProperty5());
  if (objects.IsEmpty()) return;
  CDVObject valueText;
  const LONG count = objects.GetLongProperty1();
  for (LONG i = 1; i <= count && valueText.IsEmpty(); ++i) {
    CDVObject candidate = objects.Item(COleVariant(i));
    if (!candidate.IsEmpty() && candidate.GetBstrProperty1() == kValueTextName) valueText = std::move(candidate);
  }
  if (valueText.IsEmpty()) return;

  LONG decimals = -1;
  try {
    COleVariant parameter(fourth.GetDoubleProperty6());
    parameter.ChangeType(VT_I4);  // rounds as the system's conversion does (half to even)
    decimals = parameter.lVal;
  } catch (const COleException&) {
  }
  const CString format = CString::Formatted(u"%%1.%ldf", static_cast<long>(decimals));
  const HRESULT hr = SetValueTextFormat(valueText, format);
  TRACE(u"CDisplayInfoHelper::SetDecimals, %s (0x%08X)\n", format, static_cast<unsigned>(hr));
}

HRESULT CDisplayInfoHelper::SetValueTextFormat(CDVObject& valueText, const CString& format) {
  COleDispatchDriver binding(QueryDispatch(valueText, kBindingInterface));
  if (binding.IsEmpty()) return E_NOINTERFACE;
  COleDispatchDriver presentation(DispatchOf(binding, kPresentationEntry, DISPATCH_METHOD, nullptr));
  if (presentation.IsEmpty()) return E_FAIL;
  COleDispatchDriver parts(DispatchOf(presentation, kPartsEntry, DISPATCH_METHOD, nullptr));
  if (parts.IsEmpty()) return E_FAIL;
  LONG count = 0;
  parts.InvokeHelper(kCountEntry, DISPATCH_METHOD, VT_I4, &count, nullptr);
  for (LONG i = 1; i <= count; ++i) {
    const COleVariant index(i);
    COleDispatchDriver part(DispatchOf(parts, kItemEntry, DISPATCH_METHOD, &index));
    if (part.IsEmpty()) continue;
    LONG kind = 0;
    part.InvokeHelper(kKindEntry, DISPATCH_METHOD, VT_I4, &kind, nullptr);
    if (kind != kNumberPartKind) continue;
    COleDispatchDriver numberFormat(QueryDispatch(part, kNumberFormatInterface));
    if (numberFormat.IsEmpty()) return E_NOINTERFACE;
    LONG result = S_OK;
    numberFormat.InvokeHelper(kSetFormatEntry, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, format);
    return static_cast<HRESULT>(result);
  }
  return E_FAIL;
}
