#include "substitutes/bar/BarLayoutFile.h"

#include "platform/com/OleException.h"
#include "platform/com/OleFont.h"
#include "platform/ui/Font.h"

#include "substitutes/bar/BarBand.h"
#include "substitutes/bar/BarBandCollection.h"
#include "substitutes/bar/BarTool.h"
#include "substitutes/bar/BarToolCollection.h"
#include "protocol/BarIds.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringView>

#include "platform/com/Bstr.h"

#include <algorithm>

#include <array>
#include <charconv>
#include <vector>

#include <zlib.h>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace {

// A bar object the reader made and still holds: released on every way out, a throw included (the
// collection it is appended to takes a reference of its own).
struct ReleaseObject {
  void operator()(CDispatchObject* object) const { object->Release(); }
};
template <typename T>
using Made = std::unique_ptr<T, ReleaseObject>;

constexpr const char* kMagic = "CORVANE-BAR-LAYOUT";
constexpr int kFormatVersion = 1;
// Tool pictures: the four states 0 to 3, toolbar-sized pictures only (a damaged file cannot make the reader
// decode a huge image).
constexpr long long kLastPictureState = 3;
constexpr int kMaxPictureSide = 256;
constexpr int kMaxPictureText = 512 * 1024;
// A bar font's height in pixels: at most this.
constexpr LONG kMaxFontPixels = 1000;

// The packed text of a picture. Tools that show the same icon, and saves of the same pictures, pack it once:
// texts are kept by a seeded hash of the pixels. Packed fast (level 1): toolbar pictures are small, and a
// layout holds many of them.
QByteArray EncodePicture(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QByteArray raw;
  raw.reserve(static_cast<qsizetype>(image.width()) * image.height() * 4);
  for (int y = 0; y < image.height(); ++y)
    raw.append(reinterpret_cast<const char*>(image.constScanLine(y)), static_cast<qsizetype>(image.width()) * 4);
  static std::mutex mutex;
  static std::unordered_map<size_t, QByteArray> packed;
  const size_t key = qHash(raw, qHash(image.width() * (kMaxPictureSide + 1) + image.height(), QHashSeed::globalSeed()));
  {
    const std::lock_guard<std::mutex> guard(mutex);
    const auto it = packed.find(key);
    if (it != packed.end()) return it->second;
  }
  QByteArray text = qCompress(raw, 1).toBase64();
  const std::lock_guard<std::mutex> guard(mutex);
  if (packed.size() >= 4096) packed.clear();
  packed.emplace(key, text);
  return text;
}

// Inflates the zlib data after the 4-byte length of `packed` into `out` (`bytes` long), or, with a null
// `out`, only checks it: true when it unpacks to exactly `bytes` bytes. One inflate state serves every
// picture of a file (and every file) instead of one set up and torn down per picture.
bool InflatePixels(QByteArrayView packed, uchar* out, qsizetype bytes) {
  struct Inflater {
    z_stream stream{};
    bool ready = false;
    std::vector<uchar> scratch;
    ~Inflater() {
      if (ready) inflateEnd(&stream);
    }
  };
  static thread_local Inflater inflater;
  z_stream& z = inflater.stream;
  if (!inflater.ready) {
    if (inflateInit(&z) != Z_OK) return false;
    inflater.ready = true;
  } else if (inflateReset(&z) != Z_OK) {
    return false;
  }
  if (out == nullptr) inflater.scratch.resize(64 * 1024);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + 4));
  z.avail_in = static_cast<uInt>(packed.size() - 4);
  qsizetype written = 0;
  int rc = Z_OK;
  while (rc == Z_OK) {
    const qsizetype room = out ? bytes - written : static_cast<qsizetype>(inflater.scratch.size());
    // One byte more than the picture needs shows data that is too long.
    uchar extra = 0;
    z.next_out = out ? (room > 0 ? out + written : &extra) : inflater.scratch.data();
    z.avail_out = static_cast<uInt>(out && room == 0 ? 1 : room);
    const uInt before = z.avail_out;
    rc = inflate(&z, Z_NO_FLUSH);
    written += before - z.avail_out;
    if (written > bytes) return false;
  }
  return rc == Z_STREAM_END && written == bytes;
}

// The packed pixels of a picture record, or an empty array when the text is no Base64 or its stored size is
// not width x height pixels (checked before anything is unpacked, so damaged data cannot ask for a large
// buffer).
QByteArray PackedPixels(int width, int height, QByteArrayView text) {
  QByteArray packed = QByteArray::fromBase64(QByteArray::fromRawData(text.data(), text.size()),
                                             QByteArray::AbortOnBase64DecodingErrors);
  const qsizetype bytes = static_cast<qsizetype>(width) * height * 4;
  if (packed.size() < 5) return QByteArray();
  const auto* p = reinterpret_cast<const uchar*>(packed.constData());
  const qsizetype stored = (qsizetype(p[0]) << 24) | (qsizetype(p[1]) << 16) | (qsizetype(p[2]) << 8) | p[3];
  return stored == bytes ? packed : QByteArray();
}

// Appends the text as UTF-8 with `\`, TAB, LF and CR escaped.
void AppendEscaped(QByteArray& out, QStringView text) {
  const QByteArray utf8 = text.toUtf8();
  if (std::none_of(utf8.begin(), utf8.end(), [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; })) {
    out += utf8;
    return;
  }
  for (const char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

QByteArray Escape(const QString& text) {
  QByteArray out;
  AppendEscaped(out, text);
  return out;
}

QString Unescape(QByteArrayView text) {
  if (!text.contains('\\')) return QString::fromUtf8(text);
  QByteArray out;
  for (int i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) throw std::runtime_error("dangling escape");
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: throw std::runtime_error("unknown escape");
    }
  }
  return QString::fromUtf8(out);
}

// Appends "type<TAB>value" of a stored value; objects and arrays are not kept in files.
void AppendValue(QByteArray& out, const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: out += "i2\t"; out += QByteArray::number(v.iVal); return;
    case VT_I4: out += "i4\t"; out += QByteArray::number(static_cast<qint32>(v.lVal)); return;
    case VT_UI4: out += "u4\t"; out += QByteArray::number(static_cast<quint32>(v.ulVal)); return;
    case VT_BOOL: out += v.boolVal != 0 ? "bool\t1" : "bool\t0"; return;
    case VT_R8: out += "r8\t"; out += QByteArray::number(v.dblVal, 'g', 17); return;
    case VT_BSTR:
      out += "str\t";
      AppendEscaped(out, QStringView(v.bstrVal, static_cast<qsizetype>(SysStringLen(v.bstrVal))));
      return;
    default: out += "empty\t"; return;
  }
}

// A bar font's face as the toolkit keeps it: a face it would change (a list, quotes, blanks around it, more
// than a logical font holds) would not read back as written.
bool KeptFace(const QString& face) {
  return !face.isEmpty() && face.size() < LF_FACESIZE && QFont(face).family() == face;
}

// The text of a "font" value: "height,weight,italic,underline,strikeout,face", the height in pixels and
// negative as in a logical font. False when the font cannot be kept (a file then keeps no font).
bool AppendFont(QByteArray& out, const LOGFONT& font) {
  const QString face = QString::fromUtf16(font.lfFaceName);
  if (font.lfHeight < -kMaxFontPixels || font.lfHeight > -1 || !KeptFace(face)) return false;
  out += "font\t" + QByteArray::number(static_cast<qint32>(font.lfHeight)) + ',' +
         QByteArray::number(static_cast<qint32>(font.lfWeight)) + ',' + (font.lfItalic ? '1' : '0') + ',' +
         (font.lfUnderline ? '1' : '0') + ',' + (font.lfStrikeOut ? '1' : '0') + ',';
  AppendEscaped(out, face);
  return true;
}

// Appends "type<TAB>value" of a bar setting: a font object as a "font" value, anything else as AppendValue.
void AppendBarValue(QByteArray& out, const VARIANT& v) {
  const auto* font = v.vt == VT_DISPATCH ? dynamic_cast<const COleFont*>(v.pdispVal) : nullptr;
  if (font == nullptr || !AppendFont(out, font->LogFont())) AppendValue(out, v);
}

// The fields of a line: views of the bytes of the file (valid while it is; whatever is kept of them is
// copied). No record has more than six fields: those of a longer line are not split further.
class Fields {
 public:
  size_t size() const { return m_count; }
  QByteArrayView operator[](size_t i) const { return m_fields[i]; }
  // Splits data[begin, end) at its tabs.
  void Split(const QByteArray& data, qsizetype begin, qsizetype end) {
    const char* start = data.constData() + begin;
    const char* const stop = data.constData() + end;
    m_count = 0;
    for (;;) {
      const char* tab = start;
      if (m_count + 2 < kMax) {
        while (tab != stop && *tab != '\t') ++tab;  // short fields: numbers, types, names
      } else {
        tab = static_cast<const char*>(std::memchr(start, '\t', static_cast<size_t>(stop - start)));  // a picture's data
        if (tab == nullptr) tab = stop;
      }
      m_fields[m_count++] = QByteArrayView(start, tab - start);
      if (tab == stop || m_count == kMax) return;
      start = tab + 1;
    }
  }

 private:
  static constexpr size_t kMax = 7;
  std::array<QByteArrayView, kMax> m_fields;
  size_t m_count = 0;
};

// The position of the line feed that ends the line at `pos`; -1 when there is none.
qsizetype LineEnd(const QByteArray& data, qsizetype pos) {
  const void* lf = std::memchr(data.constData() + pos, '\n', static_cast<size_t>(data.size() - pos));
  return lf ? static_cast<const char*>(lf) - data.constData() : -1;
}

// The rarer forms of a number the reader has always taken ("+5", blanks around the digits, long digit runs).
long long ParseOtherInteger(QByteArrayView text) {
  long long value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, failed] = std::from_chars(text.data(), end, value);
  if (failed != std::errc() || stop != end) {
    bool ok = false;
    value = text.toLongLong(&ok, 10);
    if (!ok) throw std::runtime_error("bad number");
  }
  return value;
}

// A number in low..high. Plain decimals, nearly every number of a file, are read here.
inline long long ParseInteger(QByteArrayView text, long long low, long long high) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  long long value = 0;
  const char* q = p;
  if (p != end && end - p <= 18) {
    for (; q != end && static_cast<unsigned char>(*q - '0') <= 9; ++q) value = value * 10 + (*q - '0');
    if (negative) value = -value;
  }
  if (q != end || p == end) value = ParseOtherInteger(text);
  if (value < low || value > high) throw std::runtime_error("bad number");
  return value;
}

COleVariant DecodeValue(QByteArrayView type, QByteArrayView text) {
  if (type == "i2") return COleVariant(static_cast<short>(ParseInteger(text, -32768, 32767)));
  if (type == "i4") return COleVariant(static_cast<long>(ParseInteger(text, INT32_MIN, INT32_MAX)));
  if (type == "u4") {
    COleVariant v;
    v.vt = VT_UI4;
    v.ulVal = static_cast<ULONG>(ParseInteger(text, 0, UINT32_MAX));
    return v;
  }
  if (type == "bool") {
    if (text != "0" && text != "1") throw std::runtime_error("bad boolean");
    return COleVariant(text == "1");
  }
  if (type == "r8") {
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok) throw std::runtime_error("bad number");
    return COleVariant(d);
  }
  if (type == "str") return COleVariant(CString(Unescape(text)));
  if (type == "empty" && text.isEmpty()) return COleVariant();
  throw std::runtime_error("bad value type");
}

void AppendProperty(QByteArray& out, const char* record, DISPID id, const VARIANT& v) {
  out += record;
  out += '\t';
  out += QByteArray::number(static_cast<qint32>(id));
  out += '\t';
  if (std::strcmp(record, "bar") == 0) {
    AppendBarValue(out, v);
  } else {
    AppendValue(out, v);
  }
  out += '\n';
}

// A "font" value (AppendFont) as a font object.
COleVariant DecodeFont(QByteArrayView text) {
  // Five numbers, each ended by a comma; the face is the rest (it may hold commas).
  QByteArrayView numbers[5];
  for (QByteArrayView& number : numbers) {
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) throw std::runtime_error("bad font");
    number = text.first(comma);
    text = text.sliced(comma + 1);
  }
  const auto flag = [](QByteArrayView number) { return static_cast<BYTE>(ParseInteger(number, 0, 1)); };
  LOGFONT font;
  // Held to the sizes a menu font may take: a file written by hand or damaged brings no unreadable bar back.
  font.lfHeight = platform::ui::BoundedMenuFontHeight(static_cast<LONG>(ParseInteger(numbers[0], -kMaxFontPixels, -1)));
  font.lfWeight = static_cast<LONG>(ParseInteger(numbers[1], 0, 1000));
  font.lfItalic = flag(numbers[2]);
  font.lfUnderline = flag(numbers[3]);
  font.lfStrikeOut = flag(numbers[4]);
  const QString face = Unescape(text);
  if (!KeptFace(face)) throw std::runtime_error("bad font face");
  std::copy(face.utf16(), face.utf16() + face.size(), font.lfFaceName);
  font.lfFaceName[face.size()] = 0;
  return COleVariant::FromDispatch(COleFont::Create(font), false);
}

// A bar setting's value: a font too.
COleVariant DecodeBarValue(QByteArrayView type, QByteArrayView text) {
  return type == "font" ? DecodeFont(text) : DecodeValue(type, text);
}

void WriteTool(QByteArray& out, const char* where, const CBarTool& tool) {
  out += QByteArray("tool\t") + where + '\n';
  for (const CBarTool::Property& p : CBarTool::Properties()) AppendProperty(out, "tp", p.id, tool.Value(p.id));
  if (!tool.Shortcut().IsEmpty()) out += "tkey\t" + Escape(tool.Shortcut().qstr()) + '\n';
  for (const CString& item : tool.ComboItems()) out += "titem\t" + Escape(item.qstr()) + '\n';
  for (const LONG state : tool.PictureStates()) {
    QByteArray data = tool.CachedPictureData(state);
    if (data.isEmpty()) {
      data = EncodePicture(tool.Picture(state));
      tool.CachePictureData(state, data);
    }
    const QSize size = tool.PictureSize(state);
    out += "tpic\t" + QByteArray::number(static_cast<qint32>(state)) + '\t' +
           QByteArray::number(tool.PictureType(state)) + '\t' + QByteArray::number(size.width()) + '\t' +
           QByteArray::number(size.height()) + '\t' + data + '\n';
  }
}

// Whether the picture data was checked already: the layout, the changes and the default layout of a start
// carry the same pictures, and unpacking each of them once is enough. Keyed by a seeded hash of size and
// data, so no file can be made to pass as another's picture.
class CheckedPictures {
 public:
  static bool Contains(int width, int height, QByteArrayView text) {
    const std::lock_guard<std::mutex> guard(Mutex());
    return Keys().count(Key(width, height, text)) != 0;
  }
  static void Add(int width, int height, QByteArrayView text) {
    const std::lock_guard<std::mutex> guard(Mutex());
    auto& keys = Keys();
    if (keys.size() >= kMaxKeys) keys.clear();
    keys.insert(Key(width, height, text));
  }

 private:
  static constexpr size_t kMaxKeys = 16384;
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::unordered_set<size_t>& Keys() {
    static std::unordered_set<size_t> keys;
    return keys;
  }
  static size_t Key(int width, int height, QByteArrayView text) {
    return qHash(text, qHash(width * (kMaxPictureSide + 1) + height, QHashSeed::globalSeed()));
  }
};

// One picture of a tool: its state, its kind (1 bitmap, 3 icon), width, height and its pixels (32-bit,
// premultiplied ARGB rows), compressed, in Base64.
void ReadPicture(CBarTool* tool, const Fields& f, bool keep) {
  if (f.size() != 6 || tool == nullptr) throw std::runtime_error("tool record out of place");
  const auto state = static_cast<LONG>(ParseInteger(f[1], 0, kLastPictureState));
  const auto type = static_cast<short>(ParseInteger(f[2], 1, 3));
  if (type == 2) throw std::runtime_error("bad picture type");
  const int width = static_cast<int>(ParseInteger(f[3], 1, kMaxPictureSide));
  const int height = static_cast<int>(ParseInteger(f[4], 1, kMaxPictureSide));
  if (f[5].size() > kMaxPictureText) throw std::runtime_error("picture too large");
  // The data is checked now; the picture is made when it is first drawn.
  if (!CheckedPictures::Contains(width, height, f[5])) {
    const QByteArray packed = PackedPixels(width, height, f[5]);
    if (packed.isEmpty() || !InflatePixels(packed, nullptr, static_cast<qsizetype>(width) * height * 4))
      throw std::runtime_error("bad picture");
    CheckedPictures::Add(width, height, f[5]);
  }
  if (keep) tool->SetEncodedPicture(state, type, QSize(width, height), f[5].toByteArray());  // a copy
}

constexpr VARTYPE kNoType = 0xffff;

// The type of a value's type field ("i4", "str", ...); kNoType for none of them.
VARTYPE ValueType(QByteArrayView type) {
  switch (type.size()) {
    case 2:
      if (type[0] == 'i' && type[1] == '2') return VT_I2;
      if (type[0] == 'i' && type[1] == '4') return VT_I4;
      if (type[0] == 'u' && type[1] == '4') return VT_UI4;
      if (type[0] == 'r' && type[1] == '8') return VT_R8;
      break;
    case 3:
      if (type == "str") return VT_BSTR;
      break;
    case 4:
      if (type == "bool") return VT_BOOL;
      break;
    case 5:
      if (type == "empty") return VT_EMPTY;
      break;
  }
  return kNoType;
}

// The text of a "str" value as a BSTR. Plain ASCII text (most of a layout) is widened straight into it.
BSTR TextOf(QByteArrayView text) {
  const auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\\'; };
  if (!std::all_of(text.begin(), text.end(), ascii)) {
    const QString unescaped = Unescape(text);
    return SysAllocStringLen(reinterpret_cast<const char16_t*>(unescaped.utf16()), static_cast<UINT>(unescaped.size()));
  }
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(text.size()));
  if (out == nullptr) throw std::bad_alloc();
  std::copy(text.begin(), text.end(), out);
  return out;
}

// Whether `stored` holds exactly the ASCII text `text` (an empty text, a property's first value, is common).
bool HoldsText(const VARIANT& stored, QByteArrayView text) {
  if (stored.vt != VT_BSTR || SysStringLen(stored.bstrVal) != static_cast<UINT>(text.size())) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == '\\' || stored.bstrVal[i] != c) return false;
  }
  return true;
}

// Stores a value of the file in `stored`, a property of type `propertyType`, without a variant made in
// between: false (nothing stored) when the value is of another type than the property and needs the
// conversion of a put. Throws on a value that is no value of its type, as DecodeValue does.
bool DecodeInto(QByteArrayView type, QByteArrayView text, VARTYPE propertyType, COleVariant* stored) {
  const VARTYPE vt = ValueType(type);
  if (vt == kNoType || (vt == VT_EMPTY && !text.isEmpty())) throw std::runtime_error("bad value type");
  if (propertyType != VT_EMPTY && propertyType != vt) return false;
  if (vt == VT_BSTR) {
    if (HoldsText(*stored, text)) return true;
    BSTR value = TextOf(text);
    stored->Clear();
    stored->vt = VT_BSTR;
    stored->bstrVal = value;
    return true;
  }
  VARIANT value;
  VariantInit(&value);
  value.vt = vt;
  switch (vt) {
    case VT_I2: value.iVal = static_cast<short>(ParseInteger(text, -32768, 32767)); break;
    case VT_I4: value.lVal = static_cast<LONG>(ParseInteger(text, INT32_MIN, INT32_MAX)); break;
    case VT_UI4: value.ulVal = static_cast<ULONG>(ParseInteger(text, 0, UINT32_MAX)); break;
    case VT_BOOL:
      if (text != "0" && text != "1") throw std::runtime_error("bad boolean");
      value.boolVal = text[0] == '1' ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_R8: {
      bool ok = false;
      value.dblVal = text.toDouble(&ok);
      if (!ok) throw std::runtime_error("bad number");
      break;
    }
    default: break;  // VT_EMPTY
  }
  switch (stored->vt) {
    case VT_EMPTY: case VT_I2: case VT_I4: case VT_UI4: case VT_BOOL: case VT_R8: break;
    default: stored->Clear();
  }
  *static_cast<VARIANT*>(stored) = value;
  return true;
}

// A "tp" record: one property of the current tool, stored in place.
void ReadToolProperty(CBarTool* tool, const Fields& f) {
  if (f.size() != 4 || tool == nullptr) throw std::runtime_error("tool property out of place");
  const auto id = static_cast<DISPID>(ParseInteger(f[1], INT32_MIN, INT32_MAX));
  VARTYPE type = VT_EMPTY;
  COleVariant* stored = tool->ValueToFill(id, &type);
  if (stored == nullptr) throw std::runtime_error("unknown tool property");
  if (!DecodeInto(f[2], f[3], type, stored)) tool->Set(id, DecodeValue(f[2], f[3]));
}

void WriteBand(QByteArray& out, int level, const CBarBand& band, int* tools) {
  out += "band\t" + QByteArray::number(level) + '\n';
  for (const CBarBand::Property& p : CBarBand::Properties()) AppendProperty(out, "bp", p.id, band.Value(p.id));
  for (const CBarTool* tool : band.Tools()->Items()) {
    WriteTool(out, "band", *tool);
    ++*tools;
  }
}

bool KnownBandProperty(DISPID id) {
  for (const CBarBand::Property& p : CBarBand::Properties()) {
    if (p.id == id) return true;
  }
  return false;
}

enum class Record { Header, Tp, Tpic, Tool, Band, Bp, Bar, Tkey, Titem, Ticon, End, Usage, Skip, Unknown };

// The kind of a record by its first field (comment and empty lines are skipped).
Record RecordOf(QByteArrayView r) {
  if (r.isEmpty() || r[0] == '#') return Record::Skip;
  switch (r.size()) {
    case 2:
      if (r[1] != 'p') break;
      if (r[0] == 't') return Record::Tp;
      if (r[0] == 'b') return Record::Bp;
      break;
    case 3:
      if (r == "bar") return Record::Bar;
      if (r == "end") return Record::End;
      break;
    case 4:
      if (r == "tool") return Record::Tool;
      if (r == "band") return Record::Band;
      if (r == "tpic") return Record::Tpic;
      if (r == "tkey") return Record::Tkey;
      break;
    case 5:
      if (r == "titem") return Record::Titem;
      if (r == "ticon") return Record::Ticon;
      if (r == "usage") return Record::Usage;
      break;
  }
  return Record::Unknown;
}

// Looks for the property `property` of the first of the bar's own tools named `toolName` and stops at the
// end of that tool: true with the value (empty when the tool has none) when it is found in a file whose
// header is right and whose lines from the first of the bar's own tools up to there are complete records of
// a layout (the bands and their tools before are passed over unread). false when it is not found so: then
// only a read of the whole file can tell whether the file has no such tool or is damaged.
bool ScanToolValue(const QByteArray& data, const char* kindName, const CString& toolName, DISPID property,
                   COleVariant* value) {
  Fields f;
  Made<CBarTool> converter;  // stores the values found with the type of their property, as a load does
  bool barTool = false;
  bool named = false;
  COleVariant found;
  qsizetype pos = 0;
  bool header = true;
  try {
    while (pos < data.size()) {
      const qsizetype eol = LineEnd(data, pos);
      if (eol < 0) return false;
      const qsizetype start = pos;
      pos = eol + 1;
      const void* tab = std::memchr(data.constData() + start, '\t', static_cast<size_t>(eol - start));
      const qsizetype recEnd = tab ? static_cast<const char*>(tab) - data.constData() : eol;
      const Record rec = header ? Record::Header : RecordOf(QByteArrayView(data.constData() + start, recEnd - start));
      switch (rec) {
        case Record::Header:
          f.Split(data, start, eol);
          if (f.size() != 3 || f[0] != kMagic || f[1] != QByteArray::number(kFormatVersion) || f[2] != kindName)
            return false;
          header = false;
          // On to the first of the bar's own tools (a text in a file holds no line feed or tab).
          pos = data.indexOf("\ntool\tbar\n", eol);
          if (pos < 0) return false;
          ++pos;
          break;
        case Record::Tp: {
          if (!barTool) break;
          f.Split(data, start, eol);
          if (f.size() != 4) return false;
          const auto id = static_cast<DISPID>(ParseInteger(f[1], INT32_MIN, INT32_MAX));
          if (id != barctl::kToolName && id != property) break;
          converter->Set(id, DecodeValue(f[2], f[3]));
          if (id == barctl::kToolName) named = converter->Name() == toolName;
          if (id == property) found = converter->Value(id);
          break;
        }
        case Record::Tool: case Record::Band: case Record::End:
          if (barTool && named) {
            *value = found;
            return true;
          }
          if (rec == Record::End) return false;
          barTool = rec == Record::Tool && QByteArrayView(data.constData() + recEnd, eol - recEnd) == "\tbar";
          named = false;
          found = COleVariant();
          if (barTool && !converter) converter.reset(CBarTool::Create());
          break;
        case Record::Tpic: case Record::Bp: case Record::Bar: case Record::Tkey: case Record::Titem:
        case Record::Ticon: case Record::Skip:
          break;
        default:
          return false;
      }
    }
  } catch (const std::exception&) {  // a COleException too
    return false;
  }
  return false;
}

}  // namespace

CBarLayoutFile::CBarLayoutFile() : m_bands(CBarBandCollection::Create()), m_tools(CBarToolCollection::Create(true)) {}

CBarLayoutFile::~CBarLayoutFile() {
  m_bands->Release();
  m_tools->Release();
}

const char* CBarLayoutFile::KindName(Kind kind) {
  switch (kind) {
    case Kind::Layout: return "layout";
    case Kind::Changes: return "changes";
    case Kind::MenuUsage: return "menuusage";
  }
  return "layout";
}

QImage CBarLayoutFile::DecodePicture(int width, int height, QByteArrayView text) {
  const QByteArray packed = PackedPixels(width, height, text);
  if (packed.isEmpty()) return QImage();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || image.bytesPerLine() != static_cast<qsizetype>(width) * 4) return QImage();
  if (!InflatePixels(packed, image.bits(), static_cast<qsizetype>(width) * height * 4)) return QImage();
  return image;
}

QByteArray CBarLayoutFile::Write(Kind kind, const CBarBandCollection* bandCollection,
                                  const CBarToolCollection* toolCollection,
                                  const std::map<DISPID, COleVariant>& barProperties, const std::map<LONG, LONG>& usage) {
  QByteArray out = QByteArray(kMagic) + '\t' + QByteArray::number(kFormatVersion) + '\t' + KindName(kind) + '\n';
  out.reserve(1 << 20);
  int bands = 0;
  int tools = 0;
  if (kind == Kind::MenuUsage) {
    for (const auto& u : usage)
      out += "usage\t" + QByteArray::number(static_cast<qint32>(u.first)) + '\t' +
             QByteArray::number(static_cast<qint32>(u.second)) + '\n';
  } else {
    for (const auto& p : barProperties) AppendProperty(out, "bar", p.first, p.second);
    for (const CBarBand* band : bandCollection->Items()) {
      WriteBand(out, 0, *band, &tools);
      ++bands;
      for (const CBarBand* child : band->ChildBands()->Items()) {
        WriteBand(out, 1, *child, &tools);
        ++bands;
      }
    }
    for (const CBarTool* tool : toolCollection->Items()) {
      WriteTool(out, "bar", *tool);
      ++tools;
    }
  }
  const quint32 crc = Checksum(out);
  out += "end\t" + QByteArray::number(bands) + '\t' + QByteArray::number(tools) + '\t' +
         QByteArray::number(crc, 16).rightJustified(8, '0') + '\n';
  return out;
}

void CBarLayoutFile::Clear() {
  m_bands->Clear();
  m_tools->Clear();
  m_barProperties.clear();
  m_usage.clear();
}

bool CBarLayoutFile::Read(const QByteArray& data, Kind expected, QString* error) {
  return ReadRecords(data, expected, error, nullptr);
}

bool CBarLayoutFile::ReadToolValue(const QByteArray& data, Kind expected, const CString& toolName, DISPID property,
                                   COleVariant* value, QString* error) {
  Clear();
  m_kind = expected;
  *value = COleVariant();
  if (ScanToolValue(data, KindName(expected), toolName, property, value)) return true;
  ToolValue wanted{toolName, property, value};
  return ReadRecords(data, expected, error, &wanted);
}

// With `wanted`, the records are checked as for a load, but only one band and one tool are made, again and
// again, and nothing is kept but the wanted value.
bool CBarLayoutFile::ReadRecords(const QByteArray& data, Kind expected, QString* error, ToolValue* wanted) {
  Clear();
  m_kind = expected;
  const bool keep = wanted == nullptr;
  const Made<CBarBand> scanBand(keep ? nullptr : CBarBand::Create());
  bool found = false;
  bool scanToolInBar = false;  // the tool being checked is one of the bar's own tools
  CString scanToolName;
  COleVariant scanToolValue;
  const auto takeScannedTool = [&] {
    if (!keep && !found && scanToolInBar && scanToolName == wanted->toolName) {
      found = true;
      *wanted->value = scanToolValue;
    }
    scanToolInBar = false;
  };
  CBarBand* band = nullptr;       // the band that "bp" and band tools refer to
  CBarBand* topBand = nullptr;    // the last top-level band (parent of child bands)
  CBarTool* tool = nullptr;       // the tool that "tp", "tkey", ... refer to
  Made<CBarTool> scanTool;        // while checking only: the tool being checked
  int bands = 0;
  int tools = 0;
  int lineNo = 0;
  bool ended = false;
  try {
    qsizetype pos = 0;
    Fields f;  // the fields of a line, over the bytes of `data` (kept values are copied)
    while (pos < data.size()) {
      const qsizetype eol = LineEnd(data, pos);
      if (eol < 0) throw std::runtime_error("last line is not complete");
      const bool emptyLine = eol == pos;
      const qsizetype lineStart = pos;
      f.Split(data, pos, eol);
      pos = eol + 1;
      ++lineNo;
      if (ended) throw std::runtime_error("data after the end record");
      const Record rec = lineNo == 1 ? Record::Header : emptyLine ? Record::Skip : RecordOf(f[0]);
      if (expected == Kind::MenuUsage && rec != Record::Header && rec != Record::Skip && rec != Record::End &&
          rec != Record::Usage)
        throw std::runtime_error("unexpected record");
      switch (rec) {
        case Record::Header:
          if (f.size() != 3 || f[0] != kMagic) throw std::runtime_error("not a bar layout file");
          if (f[1] != QByteArray::number(kFormatVersion)) throw std::runtime_error("unsupported format version");
          if (f[2] != KindName(expected)) throw std::runtime_error("wrong kind of file");
          break;
        case Record::Skip:
          break;
        case Record::Tp:
          ReadToolProperty(tool, f);
          if (!keep) {
            const auto id = static_cast<DISPID>(ParseInteger(f[1], INT32_MIN, INT32_MAX));
            if (id == barctl::kToolName) scanToolName = tool->Name();
            if (id == wanted->property) scanToolValue = tool->Value(id);
          }
          break;
        case Record::End: {
          if (f.size() != 4) throw std::runtime_error("bad end record");
          if (ParseInteger(f[1], 0, INT32_MAX) != bands || ParseInteger(f[2], 0, INT32_MAX) != tools)
            throw std::runtime_error("record counts do not match");
          bool ok = false;
          const quint32 crc = f[3].toUInt(&ok, 16);
          if (!ok || crc != Checksum(QByteArrayView(data).first(lineStart)))
            throw std::runtime_error("checksum mismatch");
          takeScannedTool();
          ended = true;
          break;
        }
        case Record::Usage:
          if (expected != Kind::MenuUsage) throw std::runtime_error("unknown record");
          if (f.size() != 3) throw std::runtime_error("bad usage record");
          m_usage[static_cast<LONG>(ParseInteger(f[1], INT32_MIN, INT32_MAX))] =
              static_cast<LONG>(ParseInteger(f[2], 0, INT32_MAX));
          break;
        case Record::Bar:
          if (f.size() != 4 || band != nullptr) throw std::runtime_error("bad bar record");
          m_barProperties[static_cast<DISPID>(ParseInteger(f[1], INT32_MIN, INT32_MAX))] = DecodeBarValue(f[2], f[3]);
          break;
        case Record::Band: {
          if (f.size() != 2) throw std::runtime_error("bad band record");
          const long long level = ParseInteger(f[1], 0, 1);
          if (level == 1 && topBand == nullptr) throw std::runtime_error("child band without a band");
          if (keep) {
            const Made<CBarBand> created(CBarBand::Create());
            band = level == 0 ? m_bands->Append(created.get()) : topBand->ChildBands()->Append(created.get());
          } else {
            band = scanBand.get();
          }
          if (level == 0) topBand = band;
          takeScannedTool();
          tool = nullptr;
          ++bands;
          break;
        }
        case Record::Bp: {
          if (f.size() != 4 || band == nullptr || tool != nullptr) throw std::runtime_error("band property out of place");
          const auto id = static_cast<DISPID>(ParseInteger(f[1], INT32_MIN, INT32_MAX));
          if (!KnownBandProperty(id)) throw std::runtime_error("unknown band property");
          band->Set(id, DecodeValue(f[2], f[3]));
          break;
        }
        case Record::Tool: {
          if (f.size() != 2) throw std::runtime_error("bad tool record");
          takeScannedTool();
          // While checking only, one tool takes the properties of every tool record in turn: whether a value
          // fits a property does not depend on the values before it.
          if (!keep && !scanTool) scanTool.reset(CBarTool::Create());
          const Made<CBarTool> created(keep ? CBarTool::Create() : nullptr);
          CBarTool* const made = keep ? created.get() : scanTool.get();
          if (f[1] == "band") {
            if (band == nullptr) throw std::runtime_error("band tool without a band");
            tool = keep ? band->Tools()->Append(made) : made;
          } else if (f[1] == "bar") {
            band = nullptr;
            tool = keep ? m_tools->Append(made) : made;
            scanToolInBar = true;
          } else {
            throw std::runtime_error("bad tool place");
          }
          if (!keep) {
            scanToolName = CString();
            scanToolValue = COleVariant();
          }
          ++tools;
          break;
        }
        case Record::Tkey: case Record::Titem:
          if (f.size() != 2 || tool == nullptr) throw std::runtime_error("tool record out of place");
          if (!keep) {
            Unescape(f[1]);  // checked, not kept
          } else if (rec == Record::Tkey) {
            tool->SetShortcut(CString(Unescape(f[1])));
          } else {
            std::vector<CString> items = tool->ComboItems();
            items.push_back(CString(Unescape(f[1])));
            tool->SetComboItems(items);
          }
          break;
        case Record::Tpic:
          ReadPicture(tool, f, keep);
          break;
        case Record::Ticon:
          // Older files kept a number per picture state here; there is nothing to take from it.
          if (f.size() != 3 || tool == nullptr) throw std::runtime_error("tool record out of place");
          break;
        case Record::Unknown:
          throw std::runtime_error("unknown record");
      }
    }
    if (lineNo == 0) throw std::runtime_error("empty file");
    if (!ended) throw std::runtime_error("the end record is missing");
  } catch (const COleException&) {
    Clear();
    if (error != nullptr) *error = QString("line %1: value of the wrong type").arg(lineNo);
    return false;
  } catch (const std::exception& e) {
    Clear();
    if (error != nullptr) *error = QString("line %1: %2").arg(lineNo).arg(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}
