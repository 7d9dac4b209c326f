// The answers of the list, trend and report controls and of the list communication about preconfigurations,
// report pages and report intervals, of any shape: the input describes one variant (scalars, texts and arrays
// of up to three dimensions with any bounds, nested), which every reader of such answers reads.
#include "FuzzSupport.h"
#include "lists/ControlAnswers.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"

#include <algorithm>

namespace {

// Takes bytes off the front of the input; zeros once it is used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  LONG Long() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | Byte();
    return static_cast<LONG>(value);
  }
  // A text of up to 31 UTF-8 bytes; the words of the answers ("VALUES") come from the dictionary.
  BSTR Text() {
    const std::size_t length = std::min<std::size_t>(Byte() % 32, m_size - std::min(m_at, m_size));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(m_data + std::min(m_at, m_size)),
                                           static_cast<qsizetype>(length));
    m_at += length;
    return SysAllocStringLen(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<UINT>(text.size()));
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

constexpr VARTYPE kElementTypes[] = {VT_VARIANT, VT_BSTR, VT_I4, VT_I2, VT_R8, VT_BOOL, VT_DATE};
constexpr int kMaxDepth = 4;

COleVariant Decode(Input& in, int depth);

void PutElement(SAFEARRAY* array, VARTYPE type, const LONG* index, Input& in, int depth) {
  switch (type) {
    case VT_VARIANT: {
      const COleVariant element = Decode(in, depth + 1);
      SafeArrayPutElement(array, index, &element);
      break;
    }
    case VT_BSTR: {
      BSTR text = in.Text();
      SafeArrayPutElement(array, index, text);
      SysFreeString(text);
      break;
    }
    case VT_I2:
    case VT_BOOL: {
      const std::int16_t value = static_cast<std::int16_t>(in.Long());
      SafeArrayPutElement(array, index, &value);
      break;
    }
    case VT_I4: {
      const LONG value = in.Long();
      SafeArrayPutElement(array, index, &value);
      break;
    }
    default: {
      const double value = static_cast<double>(in.Long());
      SafeArrayPutElement(array, index, &value);
      break;
    }
  }
}

// An array of up to three dimensions, each of up to seven elements with a lower bound from -128 to 127.
COleVariant DecodeArray(Input& in, int depth) {
  COleVariant result;
  const VARTYPE type = kElementTypes[in.Byte() % std::size(kElementTypes)];
  const UINT dims = 1 + in.Byte() % 3;
  SAFEARRAYBOUND bounds[3];
  ULONG count = 1;
  for (UINT d = 0; d < dims; ++d) {
    bounds[d].cElements = in.Byte() % 8;
    bounds[d].lLbound = static_cast<std::int8_t>(in.Byte());
    count *= bounds[d].cElements;
  }
  SAFEARRAY* array = SafeArrayCreate(type, dims, bounds);
  if (!array) return result;
  LONG index[3] = {0, 0, 0};
  for (ULONG n = 0; n < count; ++n) {
    ULONG rest = n;
    for (UINT d = 0; d < dims; ++d) {
      index[d] = bounds[d].lLbound + static_cast<LONG>(rest % bounds[d].cElements);
      rest /= bounds[d].cElements;
    }
    PutElement(array, type, index, in, depth);
  }
  result.vt = static_cast<VARTYPE>(VT_ARRAY | type);
  result.parray = array;
  return result;
}

COleVariant Decode(Input& in, int depth) {
  COleVariant result;
  switch (in.Byte() % (depth < kMaxDepth ? 9 : 8)) {
    case 0:
      break;
    case 1:
      result.vt = VT_NULL;
      break;
    case 2:
      result.vt = VT_I2;
      result.iVal = static_cast<std::int16_t>(in.Long());
      break;
    case 3:
      result.vt = VT_I4;
      result.lVal = in.Long();
      break;
    case 4:
      result.vt = VT_R8;
      result.dblVal = static_cast<double>(in.Long()) / 16;
      break;
    case 5:
      result.vt = VT_BOOL;
      result.boolVal = in.Byte() % 2 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case 6:
      result.vt = VT_DATE;
      result.date = static_cast<double>(in.Long()) / 1024;
      break;
    case 7:
      result.vt = VT_BSTR;
      result.bstrVal = in.Text();
      break;
    default:
      return DecodeArray(in, depth);
  }
  return result;
}

// Inputs from which a reader took something.
fuzz::Reach reached;

void CheckEntries(const listanswers::PreconfEntries& entries) {
  if (entries.names.size() != entries.groups.size() || entries.names.size() != entries.seconds.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  Input in(data, size);
  const COleVariant answer = Decode(in, 0);
  std::vector<CString> names, appNames, userNames;
  listanswers::AppendListPreconfNames(answer, names);
  listanswers::AppendTrendPreconfNames(answer, appNames, userNames);
  listanswers::PreconfEntries first, second;
  listanswers::AppendStructuredPreconfs(answer, first, second);
  CheckEntries(first);
  CheckEntries(second);
  const bool pages = !listanswers::ReportPages(answer).empty();
  const bool intervals = !listanswers::ReportIntervalSeconds(answer).empty();
  if (pages || intervals || !names.empty() || !appNames.empty() || !userNames.empty() || !first.names.empty() ||
      !second.names.empty()) {
    reached();
  }
  return 0;
}
