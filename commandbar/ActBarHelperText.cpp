// The entries of a tool's text ("key value;" one after the other) and the plain substring reader. Needs only
// the platform's text, so that it can be checked on any text alone.

#include "commandbar/ActBarHelper.h"

namespace {

constexpr char16_t kEntryEnd = u';';

// Where the entry of `key` starts: at the start of the text or right after a ";". -1 when there is none.
int EntryStart(const CString& text, const CString& key) {
  if (key.IsEmpty()) return -1;
  for (int at = text.Find(key); at >= 0; at = text.Find(key, at + 1)) {
    if (at == 0 || text[at - 1] == kEntryEnd) return at;
  }
  return -1;
}

}  // namespace

CString CActBarHelper::GetTextStrValue(const CString& text, const CString& key, const CString& separator) {
  if (text.IsEmpty() || key.IsEmpty()) return CString();
  const int at = text.Find(key);
  if (at < 0) return CString();
  const int start = at + key.GetLength();
  const int end = separator.IsEmpty() ? -1 : text.Find(separator, start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

CString CActBarHelper::GetEntryValue(const CString& text, const CString& key) {
  const int at = EntryStart(text, key);
  if (at < 0) return CString();
  const int start = at + key.GetLength();
  const int end = text.Find(kEntryEnd, start);
  return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

CString CActBarHelper::SetTextStrValue(const CString& text, const CString& value, const CString& key) {
  CString result = text;
  const int at = EntryStart(result, key);
  if (at >= 0) {
    // An entry that lost its ";" is the last one: it runs to the end of the text.
    const int end = result.Find(kEntryEnd, at + key.GetLength());
    result = result.Left(at) + (end < 0 ? CString() : result.Mid(end + 1));
  }
  if (!value.IsEmpty()) result += key + value + kEntryEnd;
  return result;
}
