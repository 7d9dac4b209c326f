#include "lists/ControlAnswers.h"

#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"

#include <limits>

namespace listanswers {
namespace {

// Element `index` of a two-dimensional array of variants as text; FALSE when it cannot be read or made a
// text, and with `skipEmpty` also when it is empty.
BOOL ElementText(SAFEARRAY* array, const LONG (&index)[2], BOOL skipEmpty, CString& text) {
  COleVariant element;
  if (FAILED(SafeArrayGetElement(array, index, &element))) return FALSE;
  if (skipEmpty && (element.vt == VT_EMPTY || element.vt == VT_NULL)) return FALSE;
  if (element.vt != VT_BSTR && FAILED(VariantChangeType(&element, &element, 0, VT_BSTR))) return FALSE;
  text = CString(element.bstrVal);
  return TRUE;
}

// The array of `value` when it has `dims` dimensions; its element type is the array's own, whatever the
// variant says. Null for anything else: an element is read with one index per dimension.
SAFEARRAY* ArrayOf(const VARIANT& value, UINT dims, VARTYPE& type) {
  if (!(value.vt & VT_ARRAY) || value.parray == nullptr || SafeArrayGetDim(value.parray) != dims) return nullptr;
  if (FAILED(SafeArrayGetVartype(value.parray, &type))) return nullptr;
  return value.parray;
}

BOOL IsTable(const VARIANT& answer) {
  VARTYPE type = VT_EMPTY;
  return ArrayOf(answer, 2, type) != nullptr && type == VT_VARIANT;
}

// A one-dimensional array with its element type and bounds; null for anything else.
SAFEARRAY* Vector(const VARIANT& value, VARTYPE& type, LONG& lower, LONG& upper) {
  SAFEARRAY* array = ArrayOf(value, 1, type);
  if (array == nullptr || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper))) {
    return nullptr;
  }
  return array;
}

// The texts of a one-dimensional array of texts or of variants (what is no text gives an empty text), at
// most `limit` of them.
std::vector<CString> Texts(const VARIANT& value, std::size_t limit) {
  std::vector<CString> texts;
  VARTYPE type = VT_EMPTY;
  LONG lower = 0, upper = -1;
  SAFEARRAY* array = Vector(value, type, lower, upper);
  if (array == nullptr) return texts;
  for (LONG i = lower; i <= upper && texts.size() < limit; ++i) {
    if (type == VT_BSTR) {
      BSTR text = nullptr;
      SafeArrayGetElement(array, &i, &text);
      texts.emplace_back(text);
      SysFreeString(text);
    } else if (type == VT_VARIANT) {
      COleVariant element;
      SafeArrayGetElement(array, &i, &element);
      texts.push_back(element.vt == VT_BSTR ? CString(element.bstrVal) : CString());
    }
  }
  return texts;
}

// The elements of a one-dimensional array of variants, in index order; none for anything else.
std::vector<COleVariant> Elements(const VARIANT& value) {
  std::vector<COleVariant> elements;
  VARTYPE type = VT_EMPTY;
  LONG lower = 0, upper = -1;
  if (Vector(value, type, lower, upper) == nullptr || type != VT_VARIANT) return elements;
  for (LONG i = lower; i <= upper; ++i) {
    COleVariant element;
    SafeArrayGetElement(value.parray, &i, &element);
    elements.push_back(element);
  }
  return elements;
}

// One list of a group: each entry an array of two texts; entries of other shapes are skipped.
void AppendEntries(const VARIANT& list, const CString& group, PreconfEntries& out) {
  for (const COleVariant& entry : Elements(list)) {
    const std::vector<CString> texts = Texts(entry, 2);
    if (texts.size() < 2) continue;
    out.names.push_back(texts[0]);
    out.seconds.push_back(texts[1]);
    out.groups.push_back(group);
  }
}

}  // namespace

void AppendListPreconfNames(const VARIANT& answer, std::vector<CString>& names) {
  if (!IsTable(answer)) return;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(answer.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(answer.parray, 1, &upper))) {
    return;
  }
  LONG column = 0;
  SafeArrayGetLBound(answer.parray, 2, &column);
  for (LONG row = lower; row <= upper; ++row) {
    CString text;
    if (ElementText(answer.parray, {row, column}, FALSE, text)) names.push_back(text);
  }
}

void AppendTrendPreconfNames(const VARIANT& answer, std::vector<CString>& appNames, std::vector<CString>& userNames) {
  if (!IsTable(answer)) return;
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(answer.parray, 2, &lower)) || FAILED(SafeArrayGetUBound(answer.parray, 2, &upper))) {
    return;
  }
  // A list of one row too.
  for (LONG row = lower; row <= upper; ++row) {
    CString text;
    if (ElementText(answer.parray, {0, row}, TRUE, text)) userNames.push_back(text);
    if (ElementText(answer.parray, {1, row}, TRUE, text)) appNames.push_back(text);
  }
}

void AppendStructuredPreconfs(const VARIANT& answer, PreconfEntries& first, PreconfEntries& second) {
  for (const COleVariant& group : Elements(answer)) {
    const std::vector<COleVariant> parts = Elements(group);
    if (parts.size() < 3) continue;
    const CString name = parts[0].vt == VT_BSTR ? CString(parts[0].bstrVal) : CString();
    AppendEntries(parts[1], name, first);
    AppendEntries(parts[2], name, second);
  }
}

std::vector<CString> ReportPages(const VARIANT& answer) {
  return Texts(answer, std::numeric_limits<std::size_t>::max());
}

std::vector<LONG> ReportIntervalSeconds(const VARIANT& definition) {
  std::vector<LONG> seconds;
  const std::vector<COleVariant> elements = Elements(definition);
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    if (elements[i].vt != VT_BSTR || CString(elements[i].bstrVal) != u"VALUES") continue;
    VARTYPE type = VT_EMPTY;
    LONG lower = 0, upper = -1;
    SAFEARRAY* values = Vector(elements[i + 1], type, lower, upper);
    if (values == nullptr || type != VT_I4) return seconds;
    for (LONG at = lower; at <= upper; ++at) {
      LONG value = 0;
      SafeArrayGetElement(values, &at, &value);
      seconds.push_back(value);
    }
    return seconds;
  }
  return seconds;
}

}  // namespace listanswers
