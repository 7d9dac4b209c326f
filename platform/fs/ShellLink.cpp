/*
 * Translates between a ShellLink object and the bytes of a ".lnk" file. SetPath and SetDescription
 * fill the object, ToBytes lays it out and Save writes the result; Load reads a file and hands it
 * to FromBytes. LinkInfoBlock writes the block that holds the target and TargetFromLinkInfo reads
 * it, so the two must agree on its offsets. Parsing goes through Bytes, whose reads return nullopt
 * at a bad offset, and FromBytes assigns members only after the last section has parsed.
 */
#include "platform/fs/ShellLink.h"

#include "platform/core/LastError.h"
#include "platform/fs/AtomicFile.h"
#include "platform/fs/FileApi.h"
#include "platform/fs/FileInfo.h"
#include "platform/fs/PathMap.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace platform {
namespace fs {
namespace {

// Serves twice: as the value of the first header field and as the offset (76) where the variable
// sections begin.
constexpr DWORD kHeaderSize = 0x4C;
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
constexpr DWORD kHasLinkTargetIdList = 0x1;
constexpr DWORD kHasLinkInfo = 0x2;
constexpr DWORD kHasName = 0x4;
constexpr DWORD kHasRelativePath = 0x8;
constexpr DWORD kHasWorkingDir = 0x10;
constexpr DWORD kHasArguments = 0x20;
constexpr DWORD kHasIconLocation = 0x40;
constexpr DWORD kIsUnicode = 0x80;
constexpr DWORD kForceNoLinkInfo = 0x100;

// Link info flags and sizes.
constexpr DWORD kVolumeIdAndLocalBasePath = 0x1;
constexpr DWORD kCommonNetworkRelativeLinkAndPathSuffix = 0x2;
// A link info header of at least this size (36) has two more offsets, at 28 and 32, for the UTF-16
// base path and suffix. A shorter one has the 8-bit strings only.
constexpr DWORD kLinkInfoHeaderWithUnicode = 0x24;
constexpr DWORD kVolumeIdSize = 0x10;
constexpr DWORD kDriveFixed = 3;
constexpr DWORD kShowNormal = 1;

// 1 MiB, tested before the file is read into memory.
constexpr qint64 kMaxLinkFileSize = 1 << 20;
// A string's length is stored in 16 bits, so a longer description could not be counted.
constexpr int kMaxNameChars = 0xFFFF;
// The Unix epoch as a FILETIME: the 100 ns steps from 1601 to 1970.
constexpr std::uint64_t kFileTimeUnixEpoch = 116444736000000000ull;

// Wraps a Win32 error code as a failing HRESULT: error 5 becomes 0x80070005.
HRESULT FromWin32(DWORD error) { return static_cast<HRESULT>(0x80070000u | (error & 0xFFFFu)); }

// One second after the Unix epoch gives 116444736010000000. Zero and negative times become 0, the
// value the link also holds for a time that is not set.
std::uint64_t ToFileTime(std::int64_t unixSeconds) {
  return unixSeconds <= 0 ? 0 : kFileTimeUnixEpoch + static_cast<std::uint64_t>(unixSeconds) * 10000000ull;
}

// Bounds-checked little-endian reads over one byte block; every read reports failure instead of overrunning.
class Bytes {
 public:
  explicit Bytes(const QByteArray& data) : m_data(data) {}
  std::optional<DWORD> U32(qint64 at) const {
    // Offsets are 64-bit, so adding to a 32-bit offset taken from the file cannot wrap around and
    // pass this test.
    if (at < 0 || at + 4 > m_data.size()) return std::nullopt;
    DWORD v = 0;
    // Starts at the highest byte: 4C 00 00 00 reads as 0x4C. The cast keeps bytes above 0x7F from
    // being sign-extended.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(m_data[at + i]);
    return v;
  }
  std::optional<WORD> U16(qint64 at) const {
    if (at < 0 || at + 2 > m_data.size()) return std::nullopt;
    return static_cast<WORD>(static_cast<unsigned char>(m_data[at]) |
                             (static_cast<unsigned char>(m_data[at + 1]) << 8));
  }
  // A NUL-terminated 8-bit (Windows-1252) string.
  std::optional<CString> Ansi(qint64 at) const {
    if (at < 0 || at >= m_data.size()) return std::nullopt;
    const qint64 end = m_data.indexOf('\0', at);
    // A string that runs to the end of the block without a NUL counts as damage, not as a shorter
    // string.
    if (end < 0) return std::nullopt;
    return CString::FromAnsi(m_data.mid(at, end - at).toStdString());
  }
  // A NUL-terminated UTF-16LE string.
  std::optional<CString> Wide(qint64 at) const {
    QString text;
    // Each unit passes the check in U16, so a missing terminator ends in nullopt. Odd offsets work
    // too, as the units are put together from bytes.
    for (qint64 p = at;; p += 2) {
      const auto c = U16(p);
      if (!c) return std::nullopt;
      if (*c == 0) return CString(text);
      text.append(QChar(*c));
    }
  }
  // A counted string of the string data section.
  std::optional<CString> Counted(qint64 at, WORD count, bool unicode) const {
    // The count is in characters: 5 take 10 bytes as UTF-16 and 5 as 8-bit text.
    const qint64 size = unicode ? 2 * qint64(count) : qint64(count);
    if (at < 0 || at + size > m_data.size()) return std::nullopt;
    if (!unicode) return CString::FromAnsi(m_data.mid(at, count).toStdString());
    QString text;
    // The size check above covers each unit, so U16 always has a value here.
    for (qint64 p = at; p < at + size; p += 2) text.append(QChar(*U16(p)));
    return CString(text);
  }
  qint64 Size() const { return m_data.size(); }

 private:
  // A reference, not a copy: the byte array must outlive this reader.
  const QByteArray& m_data;
};

void PutU16(QByteArray& out, WORD v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>(v >> 8));
}
void PutU32(QByteArray& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(QByteArray& out, std::uint64_t v) {
  PutU32(out, static_cast<DWORD>(v));
  PutU32(out, static_cast<DWORD>(v >> 32));
}
void PutWide(QByteArray& out, const CString& text) {
  for (QChar c : text.qstr()) PutU16(out, c.unicode());
}
// Overwrites four bytes that must already be there; LinkInfoBlock uses it to fill in offsets once
// they are known.
void SetU32(QByteArray& out, int at, DWORD v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Adds a backslash only where one is missing: "C:\a" and "b.txt" give "C:\a\b.txt", and so do
// "C:\a\" and "b.txt". An empty part returns the other one unchanged.
CString JoinPath(const CString& base, const CString& suffix) {
  if (suffix.IsEmpty()) return base;
  if (base.IsEmpty() || base.GetAt(base.GetLength() - 1) == u'\\') return base + suffix;
  return base + u'\\' + suffix;
}

// The target named by a link info block: local base path or network name, then the common path suffix.
std::optional<CString> TargetFromLinkInfo(const QByteArray& block) {
  // The offsets read here count from the start of the block, which is why the caller cuts the
  // block out first.
  const Bytes b(block);
  const auto headerSize = b.U32(4), flags = b.U32(8), basePathAt = b.U32(16), networkAt = b.U32(20),
             suffixAt = b.U32(24);
  if (!headerSize || !flags || !basePathAt || !networkAt || !suffixAt) return std::nullopt;
  const bool unicode = *headerSize >= kLinkInfoHeaderWithUnicode;
  // An offset of 0, stored or put in for an unreadable field, selects the 8-bit string instead.
  const DWORD basePathWideAt = unicode ? b.U32(28).value_or(0) : 0;
  const DWORD suffixWideAt = unicode ? b.U32(32).value_or(0) : 0;
  const auto suffix = suffixWideAt ? b.Wide(suffixWideAt) : b.Ansi(*suffixAt);
  if (!suffix) return std::nullopt;
  // The local path wins when both flags are set.
  if (*flags & kVolumeIdAndLocalBasePath) {
    const auto base = basePathWideAt ? b.Wide(basePathWideAt) : b.Ansi(*basePathAt);
    if (!base) return std::nullopt;
    return JoinPath(*base, *suffix);
  }
  if (*flags & kCommonNetworkRelativeLinkAndPathSuffix) {
    const Bytes net(block);
    // Offsets inside the network part count from its own start, not from the block's.
    const auto netNameAt = net.U32(qint64(*networkAt) + 8);
    if (!netNameAt) return std::nullopt;
    // A name offset above 0x14 (20) shows that the network header is longer than 20 bytes and so
    // has a UTF-16 name offset at 20.
    const DWORD netNameWideAt = *netNameAt > 0x14 ? net.U32(qint64(*networkAt) + 20).value_or(0) : 0;
    const auto name = netNameWideAt ? net.Wide(qint64(*networkAt) + netNameWideAt)
                                    : net.Ansi(qint64(*networkAt) + *netNameAt);
    if (!name) return std::nullopt;
    return JoinPath(*name, *suffix);
  }
  // Neither flag is set: the block is valid but names no target. The link still loads, and GetPath
  // then gives S_FALSE.
  return CString();
}

// Appends the parts in order and patches each offset when its part begins. For "C:\a" the volume
// id starts at 36, the 8-bit path at 53, its suffix at 58, the UTF-16 path at 59 and its suffix at
// 69, 71 bytes in all.
QByteArray LinkInfoBlock(const CString& target) {
  QByteArray info;
  PutU32(info, 0);  // size, set below
  PutU32(info, kLinkInfoHeaderWithUnicode);
  PutU32(info, kVolumeIdAndLocalBasePath);
  // Together with the three fields above this makes nine of 4 bytes, the 36 announced as the
  // header size. The network offset at 20 stays 0, as that part is not written.
  for (int i = 0; i < 6; ++i) PutU32(info, 0);  // offsets, set below
  SetU32(info, 12, static_cast<DWORD>(info.size()));
  // The 16 fixed bytes plus the single NUL of the empty label.
  PutU32(info, kVolumeIdSize + 1);
  PutU32(info, kDriveFixed);
  PutU32(info, 0);              // drive serial number
  PutU32(info, kVolumeIdSize);  // volume label offset: an empty label follows
  info.append('\0');
  SetU32(info, 16, static_cast<DWORD>(info.size()));
  info.append(QByteArray::fromStdString(target.ToAnsi()));
  info.append('\0');
  SetU32(info, 24, static_cast<DWORD>(info.size()));
  info.append('\0');
  SetU32(info, 28, static_cast<DWORD>(info.size()));
  PutWide(info, target);
  PutU16(info, 0);
  SetU32(info, 32, static_cast<DWORD>(info.size()));
  PutU16(info, 0);
  SetU32(info, 0, static_cast<DWORD>(info.size()));
  return info;
}

}  // namespace

HRESULT ShellLink::SetPath(const CString& target) {
  m_target = target;
  // Cleared first so that nothing of an earlier target remains when the new one does not exist;
  // that case is still a success.
  m_targetAttributes = 0;
  m_creationTime = m_accessTime = m_writeTime = 0;
  m_targetSize = 0;
  const DWORD attributes = GetFileAttributes(target);
  if (attributes == INVALID_FILE_ATTRIBUTES) return S_OK;
  m_targetAttributes = attributes;
  FileTimes times;
  if (GetFileTimes(target, times)) {
    m_creationTime = ToFileTime(times.creation);
    m_accessTime = ToFileTime(times.lastAccess);
    m_writeTime = ToFileTime(times.lastWrite);
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
    m_targetSize = static_cast<DWORD>(QFileInfo(ToNative(target)).size());
  return S_OK;
}

HRESULT ShellLink::GetPath(CString& target) const {
  target = m_target;
  return m_target.IsEmpty() ? S_FALSE : S_OK;
}

HRESULT ShellLink::SetDescription(const CString& description) {
  // Cut here so that the length fits the 16-bit count ToBytes writes.
  m_description = description.Left(kMaxNameChars);
  return S_OK;
}

HRESULT ShellLink::GetDescription(CString& description) const {
  description = m_description;
  return S_OK;
}

HRESULT ShellLink::Resolve(DWORD) const { return m_target.IsEmpty() ? E_FAIL : S_OK; }

HRESULT ShellLink::Load(const CString& file) {
  const QString native = ToNative(file);
  if (native.isEmpty()) return FromWin32(ERROR_PATH_NOT_FOUND);
  QFile in(native);
  // A file that exists but does not open is reported as access denied.
  if (!in.open(QIODevice::ReadOnly)) return FromWin32(in.exists() ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
  if (in.size() > kMaxLinkFileSize) return E_FAIL;
  if (!FromBytes(in.readAll())) return E_FAIL;
  m_file = file;
  return S_OK;
}

HRESULT ShellLink::Save(const CString& file) {
  const QString native = ToNative(file);
  if (native.isEmpty()) return FromWin32(ERROR_PATH_NOT_FOUND);
  if (!WriteFileAtomic(native, ToBytes())) return E_FAIL;
  // Set only after the write succeeded, so GetCurFile keeps the earlier name after a failure.
  m_file = file;
  return S_OK;
}

// The order of the sections is fixed by the format, and the flags tell a reader which are present.
// A flag without its section, or the reverse, would shift everything that follows. The header
// fields must add up to 76 bytes, with the attributes at 24 and the size at 52, where FromBytes
// looks for them.
QByteArray ShellLink::ToBytes() const {
  DWORD flags = kHasLinkInfo | kIsUnicode;
  if (!m_description.IsEmpty()) flags |= kHasName;
  QByteArray out;
  PutU32(out, kHeaderSize);
  out.append(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid);
  PutU32(out, flags);
  PutU32(out, m_targetAttributes);
  PutU64(out, m_creationTime);
  PutU64(out, m_accessTime);
  PutU64(out, m_writeTime);
  PutU32(out, m_targetSize);
  PutU32(out, 0);  // icon index
  PutU32(out, kShowNormal);
  PutU16(out, 0);  // hot key
  PutU16(out, 0);
  PutU32(out, 0);
  PutU32(out, 0);
  out.append(LinkInfoBlock(m_target));
  if (flags & kHasName) {
    PutU16(out, static_cast<WORD>(m_description.GetLength()));
    PutWide(out, m_description);
  }
  PutU32(out, 0);  // terminal extra data block
  return out;
}

bool ShellLink::FromBytes(const QByteArray& bytes) {
  const Bytes b(bytes);
  // Once the length is known to cover the header, the reads at fixed offsets below can be
  // dereferenced without a test.
  if (b.U32(0).value_or(0) != kHeaderSize || bytes.size() < qint64(kHeaderSize)) return false;
  if (bytes.mid(4, 16) != QByteArray(reinterpret_cast<const char*>(kLinkClsid), sizeof kLinkClsid)) return false;
  const DWORD flags = *b.U32(20);
  qint64 at = kHeaderSize;
  if (flags & kHasLinkTargetIdList) {
    const auto size = b.U16(at);
    if (!size) return false;
    // The stored size leaves out its own two bytes: a list of 20 moves the position from 76 to 98.
    at += 2 + *size;
  }
  CString target;
  if (flags & kHasLinkInfo) {
    const auto size = b.U32(at);
    // 0x1C (28) is the smallest header that holds the offsets up to the suffix. The block must
    // also fit in the remaining bytes before it is cut out and stepped over.
    if (!size || *size < 0x1C || at + *size > b.Size()) return false;
    if (!(flags & kForceNoLinkInfo)) {
      const auto found = TargetFromLinkInfo(bytes.mid(at, *size));
      if (!found) return false;
      target = *found;
    }
    at += *size;
  }
  CString description;
  const bool unicode = (flags & kIsUnicode) != 0;
  // The strings follow each other in this order without a directory, so those that are not kept
  // must still be measured to find the next one.
  for (DWORD part : {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments, kHasIconLocation}) {
    if (!(flags & part)) continue;
    const auto count = b.U16(at);
    if (!count) return false;
    const auto text = b.Counted(at + 2, *count, unicode);
    if (!text) return false;
    if (part == kHasName) description = *text;
    // The count field plus the text: 3 characters take 8 bytes as UTF-16 and 5 as 8-bit text.
    at += 2 + (unicode ? 2 * qint64(*count) : qint64(*count));
  }
  m_target = target;
  m_description = description;
  m_targetAttributes = *b.U32(24);
  m_targetSize = *b.U32(52);
  return true;
}

}  // namespace fs
}  // namespace platform
