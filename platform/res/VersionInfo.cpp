/*
 * Serves the version data of the running program through the Windows version-information calls.
 * The text resource VERSION/1 is parsed into entries of path and value, which BuildBlock packs
 * into one flat block. GetFileVersionInfoSize and GetFileVersionInfo each build that block anew,
 * the first to report its size and the second to copy it out; VerQueryValue then walks the
 * caller's copy. BuildBlock and VerQueryValue must agree on the layout, so a change to one needs
 * the same change in the other.
 */
#include "platform/res/VersionInfo.h"

#include "platform/core/LastError.h"
#include "platform/res/RawResource.h"
#include "platform/res/ResourceModule.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr char kSignature[] = "CORVANE-VERSIONINFO 1";
constexpr std::uint32_t kBlockMagic = 0x56455253;  // "VERS"

// Layout of a block: magic, entry count, then per entry its path length (characters), its value length
// (bytes), the path (UTF-16) and the value (UTF-16 text with terminator, or the words of the translation).
struct EntryHeader {
  std::uint16_t pathChars;
  std::uint16_t valueBytes;
};

struct Entry {
  QString path;
  QByteArray value;
};

bool IsTranslationPath(const QString& path) { return path.compare("\\VarFileInfo\\Translation", Qt::CaseInsensitive) == 0; }

// Two bytes per UTF-16 unit plus a two-byte terminator, so that callers can use the value in place
// as a C string: "1.0" takes 8 bytes.
QByteArray TextValue(const QString& text) {
  QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  bytes.append(2, '\0');
  return bytes;
}

// Each word is hexadecimal and stored as 16 bits in the machine's byte order: "0409 04B0" gives 4
// bytes holding 0x0409 and 0x04B0. Words that are not numbers are left out.
QByteArray WordsValue(const QString& text) {
  QByteArray bytes;
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    bool ok = false;
    const std::uint16_t value = static_cast<std::uint16_t>(word.toUInt(&ok, 16));
    if (!ok) continue;
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
  }
  return bytes;
}

std::vector<Entry> ParseProgramVersionText() {
  std::vector<Entry> entries;
  QByteArray raw;
  if (!platform::res::FindRawResource("VERSION", 1, &raw)) return entries;
  const QStringList lines = QString::fromUtf8(raw).split('\n');
  bool signatureSeen = false;
  for (QString line : lines) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.isEmpty() || line.startsWith('#')) continue;
    if (!signatureSeen) {
      // The first line that is neither empty nor a comment must be the signature; otherwise there
      // are no entries and the program counts as having no version data.
      if (line != kSignature) return entries;
      signatureSeen = true;
      continue;
    }
    const int tab = line.indexOf('\t');
    // Skips lines without a tab as well as lines with nothing in front of it.
    if (tab <= 0) continue;
    const QString path = line.left(tab);
    const QString value = line.mid(tab + 1);
    entries.push_back({path, IsTranslationPath(path) ? WordsValue(value) : TextValue(value)});
  }
  return entries;
}

// A block with just a translation of two words takes 64 bytes: 8 for the head, 4 for the entry
// header, 48 for the 24 characters of the path and 4 for the value.
QByteArray BuildBlock(const std::vector<Entry>& entries) {
  QByteArray block;
  const std::uint32_t head[2] = {kBlockMagic, static_cast<std::uint32_t>(entries.size())};
  block.append(reinterpret_cast<const char*>(head), sizeof(head));
  for (const Entry& e : entries) {
    const EntryHeader header{static_cast<std::uint16_t>(e.path.size()), static_cast<std::uint16_t>(e.value.size())};
    block.append(reinterpret_cast<const char*>(&header), sizeof(header));
    block.append(reinterpret_cast<const char*>(e.path.utf16()), e.path.size() * 2);
    block.append(e.value);
    // Keeps every entry at an even offset from the start of the block, as the UTF-16 path after
    // its header needs. VerQueryValue skips the same filler byte.
    if (block.size() % 2 != 0) block.append('\0');
  }
  return block;
}

// The program's block; empty when the file is not the program or the program carries no version data.
QByteArray BlockOf(LPCTSTR fileName) {
  if (fileName == nullptr) return QByteArray();
  const QString native = platform::res::ResourceModule::ResolvePath(QString::fromUtf16(fileName));
  // Both sides are canonical paths, so a symbolic link to the program is accepted too.
  if (native.isEmpty() || QFileInfo(native).canonicalFilePath() != platform::res::ResourceModule::ProgramPath())
    return QByteArray();
  const std::vector<Entry> entries = ParseProgramVersionText();
  return entries.empty() ? QByteArray() : BuildBlock(entries);
}

}  // namespace

// Returns 0 with the last error set when there is no data. The handle carries nothing; it is only
// zeroed here and ignored by GetFileVersionInfo.
DWORD GetFileVersionInfoSize(LPCTSTR fileName, DWORD* handle) {
  if (handle != nullptr) *handle = 0;
  const QByteArray block = BlockOf(fileName);
  if (block.isEmpty()) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return static_cast<DWORD>(block.size());
}

BOOL GetFileVersionInfo(LPCTSTR fileName, DWORD /*handle*/, DWORD size, void* data) {
  const QByteArray block = BlockOf(fileName);
  if (block.isEmpty()) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  // The block is copied whole or not at all.
  if (data == nullptr || size < static_cast<DWORD>(block.size())) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, block.constData(), static_cast<std::size_t>(block.size()));
  return TRUE;
}

// `block` must have been filled by GetFileVersionInfo, since the walk relies on the counts stored
// in it. *buffer points into that block and lives no longer than it does. The length is in bytes
// for the translation and in characters with the terminator for a text, so the 8 bytes of "1.0"
// are reported as 4.
BOOL VerQueryValue(const void* block, LPCTSTR subBlock, void** buffer, UINT* length) {
  if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr) return FALSE;
  const auto* bytes = static_cast<const char*>(block);
  std::uint32_t head[2];
  // Copied out rather than read through a cast pointer, because the caller's buffer need not be
  // aligned for these types.
  std::memcpy(head, bytes, sizeof(head));
  if (head[0] != kBlockMagic) return FALSE;
  const QString wanted = QString::fromUtf16(subBlock);
  std::size_t offset = sizeof(head);
  for (std::uint32_t i = 0; i < head[1]; ++i) {
    EntryHeader header;
    std::memcpy(&header, bytes + offset, sizeof(header));
    offset += sizeof(header);
    const QString path = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes + offset), header.pathChars);
    offset += header.pathChars * 2u;
    const char* value = bytes + offset;
    offset += header.valueBytes + header.valueBytes % 2u;
    // The offset already stands at the next entry here, so skipping is enough. Only complete
    // stored paths match; a parent such as "\StringFileInfo" is not found unless it has an entry
    // itself.
    if (path.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    *buffer = const_cast<char*>(value);
    *length = IsTranslationPath(path) ? header.valueBytes : header.valueBytes / 2u;
    return TRUE;
  }
  return FALSE;
}
