// The process display view: custom attributes and mapped variables of display objects. One attribute, all
// attributes as name/value pairs and as one text, a subdrawing's variable mappings (optionally kept for a
// tool component) and the authorization an object requires.

#include "view/CorvaneView.h"

#include "app/CorvaneApp.h"
#include "controls/DVAttribute.h"
#include "controls/DVAttributes.h"
#include "controls/DVMapping.h"
#include "controls/DVMappings.h"
#include "controls/DVObject.h"
#include "controls/DVVariable.h"
#include "controls/DVView.h"
#include "platform/com/OleException.h"
#include "platform/trace/Trace.h"
#include "view/ObjectTypes.h"

#include <cstdlib>

namespace {

// Reads name/value attributes and variable mappings from display objects over their dispatch
// interfaces and turns them into lists and texts. CheckSACustomAttribute looks up a single name
// and is what the authorization query uses, while the two collecting methods append to the
// caller's lists and join them through GetAttributesString. A subdrawing has two sources, the
// object itself and the view inside it, and the object comes first. COM errors are caught here, so
// callers get what was read up to then. Mappings kept on request stay referenced in m_keptMappings
// until ReleaseMappedVars runs.
constexpr LONG kListDataObject = 105;
const char16_t kDefaultGroup[] = u"GENERAL";


// Items are numbered from 1, so the loop includes count itself. Pairs are appended without
// clearing the list, and a COM error passes to the caller with the pairs read so far still in it.
void ReadAll(CDVAttributes& attributes, AttributeList& list) {
  if (attributes.IsEmpty()) return;
  const LONG count = attributes.GetLongProperty1();
  for (LONG i = 1; i <= count; ++i) {
    CDVAttribute attribute = attributes.Item(COleVariant(i));
    if (attribute.IsEmpty()) continue;
    list.push_back(AttributePair{attribute.GetBstrProperty1(), attribute.GetValue()});
  }
}

// The decimal value of a level text; text that is not a number reads 0.
int LevelOf(const CString& text) { return static_cast<int>(_wtol(text)); }

}  // namespace

// TRUE means the attribute exists, even when its value is empty. When the name does not exist,
// value keeps what the caller had in it.
BOOL CCorvaneView::CheckSACustomAttribute(const CString& name, CDVAttributes& attributes, CString& value,
                                          BOOL clearAfterRead) {
  TRACE(u"CCorvaneView::CheckSACustomAttribute(%s)\n", name);
  if (attributes.IsEmpty()) return FALSE;
  try {
    if (!attributes.Exists(name)) return FALSE;
    CDVAttribute attribute = attributes.Item(COleVariant(name));
    value = attribute.IsEmpty() ? CString() : attribute.GetValue();
    if (clearAfterRead && !value.IsEmpty() && !attribute.IsEmpty()) attribute.SetValue(u"");
  } catch (const COleException&) {
    return FALSE;
  }
  TRACE(u"CCorvaneView::CheckSACustomAttribute(...), found, value=%s\n", value);
  return TRUE;
}

// An empty value is written as a dash: the pairs A/1 and B/empty give "A=1,B=-". An empty list
// gives an empty text.
CString CCorvaneView::GetAttributesString(const AttributeList& list) {
  CString text;
  for (const AttributePair& pair : list) {
    if (!text.IsEmpty()) text += u",";
    text += pair.name + u"=" + (pair.value.IsEmpty() ? CString(u"-") : pair.value);
  }
  return text;
}

CString CCorvaneView::GetAllCustomAttributes(IDispatch* object, AttributeList& own, AttributeList& innerView) {
  TRACE(u"CCorvaneView::GetAllCustomAttributes(...)\n");
  if (object == nullptr) return CString();
  CDVObject target = BorrowObject(object);
  try {
    CDVAttributes attributes = target.GetAttributes();
    ReadAll(attributes, own);
    if (IsSubdrawingObject(object)) {
      CDVView inner = target.GetSubdrawingView();
      if (!inner.IsEmpty()) {
        CDVAttributes innerAttributes = inner.GetAttributes();
        ReadAll(innerAttributes, innerView);
      }
    }
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::GetAllCustomAttributes(...), reading FAILED\n");
  }
  const CString ownText = GetAttributesString(own);
  const CString innerText = GetAttributesString(innerView);
  // Returning early when one side is empty avoids a stray comma at either end.
  if (ownText.IsEmpty()) return innerText;
  if (innerText.IsEmpty()) return ownText;
  return ownText + u"," + innerText;
}

// Gives back the references taken when mappings were kept. Clearing the list afterwards makes a
// second call harmless.
void CCorvaneView::ReleaseMappedVars() {
  for (IDispatch* mapping : m_keptMappings) {
    if (mapping) mapping->Release();
  }
  m_keptMappings.clear();
}

CString CCorvaneView::GetSubdrawingMappedDataVariables(IDispatch* object, AttributeList& list, BOOL keep) {
  TRACE(u"CCorvaneView::GetSubdrawingMappedDataVariables(...)\n");
  if (object == nullptr) return CString();
  // This runs before the type check, so a call for a plain object also drops the mappings kept for
  // the previous one. A null object leaves them held.
  ReleaseMappedVars();
  CDVObject target = BorrowObject(object);
  if (!IsSubdrawingObject(object)) return GetAttributesString(list);
  try {
    CDVMappings mappings = target.GetMappings();
    const LONG count = mappings.IsEmpty() ? 0 : mappings.GetLongProperty1();
    for (LONG i = 1; i <= count; ++i) {
      CDVMapping mapping = mappings.Item(COleVariant(i));
      if (mapping.IsEmpty()) continue;
      if (keep) {
        IDispatch* kept = mapping;
        // The wrapper lasts for one pass of the loop only, so the kept pointer needs its own
        // reference. It is taken before the name check, so a mapping without a variable name is
        // kept too.
        kept->AddRef();
        m_keptMappings.push_back(kept);
      }
      CDVVariable viewVariable = mapping.GetViewVariable();
      const CString name = viewVariable.IsEmpty() ? CString() : viewVariable.GetBstrProperty1();
      if (name.IsEmpty()) continue;
      CDVVariable mapped = mapping.GetMappedVariable();
      CString value = mapped.IsEmpty() ? CString() : mapped.GetBstrProperty1();
      if (!mapped.IsEmpty()) {
        // A variable mapped to its own name shows its current value, otherwise the mapped name
        // stands unless a data object supplies something better. Tag mapped to Tag with value 7
        // gives "Tag=7"; Tag mapped to Pump without a data object gives "Tag=Pump".
        if (value == name) {
          value = mapped.GetValue().ToString();
        } else if (IDispatch* dataObject = mapped.GetDispatchProperty5()) {
          CDVObject data(dataObject);
          if (data.GetLongProperty2() == kListDataObject) {
            CDVVariable values(mapped.GetDispatchProperty1001());
            // The text comes from the second entry, so at least two are needed. With fewer, or
            // when the entry is not a string, the mapped name stays.
            if (!values.IsEmpty() && values.GetLongProperty1() > 1) {
              CDVVariable item(values.ItemOfCollection1001(COleVariant(2L)));
              if (!item.IsEmpty()) {
                const COleVariant text = item.InvokeVariantMethod3();
                if (text.vt == VT_BSTR) value = text.ToString();
              }
            }
          } else {
            value = mapped.GetValue().ToString();
          }
        }
      }
      list.push_back(AttributePair{name, value});
    }
  } catch (const COleException&) {
    TRACE(u"CCorvaneView::GetSubdrawingMappedDataVariables(...), reading FAILED\n");
  }
  return GetAttributesString(list);
}

// Returns 1 only when the application answered the level query. On 0 both levels stay 0, but for a
// valid object the group and requiredLevelText are still filled, so a caller must look at the text
// to learn that a level was asked for.
int CCorvaneView::GetCustomAttrAuthorizationValues(BOOL query, IDispatch* object, int& isSubdrawing, int& levelFound,
                                                   CString& group, int& currentLevel, int& requiredLevel,
                                                   CString* requiredLevelText) {
  TRACE(u"CCorvaneView::GetCustomAttrAuthorizationValues(...)\n");
  if (object == nullptr) return 0;
  group = kDefaultGroup;
  CString levelText = u"0";
  currentLevel = 0;
  requiredLevel = 0;
  isSubdrawing = 0;
  levelFound = 0;
  CDVObject target = BorrowObject(object);
  CDVAttributes own;
  CDVAttributes inner;
  try {
    own = target.GetAttributes();
    if (IsSubdrawingObject(object)) {
      isSubdrawing = 1;
      CDVView view = target.GetSubdrawingView();
      if (!view.IsEmpty()) inner = view.GetAttributes();
    }
  } catch (const COleException&) {
  }
  CString value;
  // The object's own attribute wins. If it exists but is empty, the inner view is not asked and
  // the level stays "0".
  if (CheckSACustomAttribute(u"SAAuthLevel", own, value, FALSE) ||
      (isSubdrawing && CheckSACustomAttribute(u"SAAuthLevel", inner, value, FALSE))) {
    levelFound = 1;
    if (!value.IsEmpty()) levelText = value;
    // The group counts only for an object that asks for a level.
    CString groupValue;
    if (CheckSACustomAttribute(u"SAAuthGroup", own, groupValue, FALSE) ||
        (isSubdrawing && CheckSACustomAttribute(u"SAAuthGroup", inner, groupValue, FALSE))) {
      if (!groupValue.IsEmpty()) group = groupValue;
    }
  }
  if (requiredLevelText) *requiredLevelText = levelText;
  if (!query) return 0;
  CCorvaneApp* app = App();
  int level = 0;
  if (app == nullptr || FAILED(app->QueryAuthorizationLevel(group, level))) return 0;
  currentLevel = level;
  requiredLevel = LevelOf(levelText);
  return 1;
}
