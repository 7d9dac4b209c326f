// The note markers file of any content, read the way the note store reads it (the profile functions with the
// store's buffers), and each note's text and link list taken apart and put together again: a stored text
// shows as lines and comes back unchanged, a link list splits into links that join into the list again, and
// a shortened list written back reads as the same links. Texts the edit box may hold (the input read as
// UTF-16) are stored without a line break and show again as they were typed, line breaks made "\r\n" and a
// lone half of a surrogate pair U+FFFD.
#include "FuzzSupport.h"
#include "platform/profile/Profile.h"
#include "view/NoteMarkerText.h"

#include <QRegularExpression>

#include <vector>

namespace {

const char16_t kFile[] = u"C:\\PICT\\Station1\\NoteMarker.ini";
const CString kEscape(u"\\r\\n");

// The store's reader: the value or empty, read into 10240 characters with "NONE" for a missing key.
CString Read(const CString& section, const char16_t* key) {
  std::vector<char16_t> buffer(10240);
  const DWORD count =
      GetPrivateProfileString(section, key, u"NONE", buffer.data(), static_cast<DWORD>(buffer.size()), kFile);
  return CString(QString::fromUtf16(buffer.data(), count));
}

std::vector<CString> Sections() {
  std::vector<char16_t> buffer(20480);
  const DWORD length = GetPrivateProfileSectionNames(buffer.data(), static_cast<DWORD>(buffer.size()), kFile);
  std::vector<CString> names;
  QString current;
  for (DWORD i = 0; i < length; ++i) {
    if (buffer[i] != 0) {
      current += QChar(buffer[i]);
      continue;
    }
    names.push_back(CString(current));
    current.clear();
  }
  return names;
}

// "NOTEMARKER_" and a note id as the store makes them.
bool IsStoreSection(const CString& section) {
  static const QRegularExpression kName(QStringLiteral("^NOTEMARKER_[A-Za-z0-9_]+$"));
  return kName.match(section.qstr()).hasMatch();
}

// The text with each lone half of a surrogate pair replaced by U+FFFD: a high half pairs with a low one
// after it, a low half with a high one before it.
QString WithoutLoneSurrogates(const QString& text) {
  QString kept(text);
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const bool paired = text[i].isHighSurrogate()  ? i + 1 < size && text[i + 1].isLowSurrogate()
                        : text[i].isLowSurrogate() ? i > 0 && text[i - 1].isHighSurrogate()
                                                   : true;
    if (!paired) kept[i] = QChar::ReplacementCharacter;
  }
  return kept;
}

// Inputs in which the profile functions found a section.
fuzz::Reach reached;

void CheckText(const CString& stored) {
  if (stored.Find(u'\r') >= 0 || stored.Find(u'\n') >= 0) return;
  if (notetext::ShownToStored(notetext::StoredToShown(stored)).qstr() != WithoutLoneSurrogates(stored.qstr()))
    __builtin_trap();
}

// The links and what the list holds up to its last escape.
std::vector<CString> CheckLinks(const CString& value) {
  const std::vector<CString> links = notetext::SplitLinks(value);
  const CString joined = notetext::JoinLines(links);
  if (value.Left(joined.GetLength()) != joined || value.Mid(joined.GetLength()).Find(kEscape) >= 0) __builtin_trap();
  if (notetext::SplitLinks(joined) != links) __builtin_trap();
  return links;
}

void CheckTyped(const CString& typed) {
  const CString stored = notetext::ShownToStored(typed);
  if (stored.Find(u'\r') >= 0 || stored.Find(u'\n') >= 0) __builtin_trap();
  if (typed.Find(kEscape) >= 0) return;
  QString lines = WithoutLoneSurrogates(typed.qstr());
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
      .replace(u'\r', u'\n')
      .replace(u'\n', QStringLiteral("\r\n"));
  if (notetext::StoredToShown(stored).qstr() != lines) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  QDir().mkpath(platform::fs::ToNative(CString(u"C:\\PICT\\Station1")));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  CheckTyped(fuzz::Utf16(data, size));
  if (!fuzz::WriteFile(platform::fs::ToNative(CString(kFile)), fuzz::Bytes(data, size))) return 0;
  bool rewritten = false;
  const std::vector<CString> sections = Sections();
  if (!sections.empty()) reached();
  for (const CString& section : sections) {
    CheckText(Read(section, u"Text"));
    const std::vector<CString> links = CheckLinks(Read(section, u"Links"));
    // A link removed: the list written again as the store writes it, in a section named as the store names
    // its sections (once per input: a write replaces the file). A list that begins with a blank or holds a
    // NUL is not written back as it reads (the profile functions trim values; a value ends at a NUL).
    if (rewritten || links.empty() || !IsStoreSection(section)) continue;
    const std::vector<CString> kept(links.begin() + 1, links.end());
    const QString joined = notetext::JoinLines(kept).qstr();
    if (joined.contains(QChar(0)) || (!joined.isEmpty() && joined.front().isSpace())) continue;
    rewritten = true;
    if (!WritePrivateProfileString(section, u"Links", CString(joined), kFile)) continue;
    const CString again = Read(section, u"Links");
    if (notetext::SplitLinks(again == u"NONE" ? CString() : again) != kept) __builtin_trap();
  }
  return 0;
}
