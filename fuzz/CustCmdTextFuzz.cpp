// The custom command texts and the tool texts they live in, on any text (UTF-8). The input is split at 0xFF
// bytes (which UTF-8 never holds) into pieces: the whole input is read as a command text of every kind and
// as a tool text; the first six pieces are written as the fields of a command of each kind and must read
// back as written where the format can hold them; the first three pieces are a tool text, a key and a value
// whose entry is set and read back.
#include "FuzzSupport.h"
#include "commandbar/ActBarHelper.h"
#include "layout/CustCmdManager.h"

namespace {

CString Text(const QByteArray& bytes) { return CString(QString::fromUtf8(bytes)); }

// A field the format holds: no field marker, no ";" and no size entry.
bool Holdable(const CString& field) {
  if (field.Find(u';') >= 0 || field.Find(u"SGTS:") >= 0) return false;
  for (int n = 1; n <= 5; ++n) {
    if (field.Find(CString::Formatted(u"@%d", n)) >= 0) return false;
  }
  return true;
}

// Inputs read as a command text of some kind.
fuzz::Reach reached;

void ReadAsCommand(const CString& text) {
  for (int kind = kCustCmdNone; kind <= kCustCmdRunTool + 1; ++kind) {
    CString f[6];
    const BOOL parsed = CCustCmdManager::ParseCustomCommandString(text, kind, f[0], f[1], f[2], f[3], f[4], f[5]);
    if (parsed) reached();
    for (const CString& field : f) {
      // Every field is cut out of the text; a text of another kind gives none.
      if (!field.IsEmpty() && (!parsed || text.Find(field) < 0)) __builtin_trap();
    }
  }
  for (const char16_t* key : {u"CMD:", u"SGTS:", u"TFS:", u"*PROG1_", u"@1", u"ARG1:"}) {
    CActBarHelper::GetTextStrValue(text, key, u";");
    CActBarHelper::GetEntryValue(text, key);
  }
}

void WriteAndReadBack(const std::vector<CString>& fields) {
  for (int kind = kCustCmdOpenDisplay; kind <= kCustCmdRunTool; ++kind) {
    const CString text = CCustCmdManager::GenerateCustomCommandString(kind, fields[0], fields[1], fields[2], fields[3],
                                                                      fields[4], fields[5], TRUE);
    if (fields[0].IsEmpty() != text.IsEmpty()) __builtin_trap();
    if (text.IsEmpty()) continue;
    CString f[6];
    if (!CCustCmdManager::ParseCustomCommandString(text, kind, f[0], f[1], f[2], f[3], f[4], f[5])) __builtin_trap();
    static constexpr int kFieldCount[] = {0, 6, 3, 1, 2, 1, 5, 1};
    bool holdable = true;
    for (int i = 0; i < kFieldCount[kind]; ++i) holdable = holdable && Holdable(fields[i]);
    if (!holdable) continue;
    for (int i = 0; i < 6; ++i) {
      if (f[i] != (i < kFieldCount[kind] ? fields[i] : CString())) __builtin_trap();
    }
  }
}

// Setting an entry leaves the text without its first entry of the key, followed by the new entry; where that
// is the only one and starts an entry, it reads back.
void SetAndReadBack(const CString& text, const CString& key, const CString& value) {
  const CString without = CActBarHelper::SetTextStrValue(text, CString(), key);
  const CString with = CActBarHelper::SetTextStrValue(text, value, key);
  if (value.IsEmpty()) {
    if (with != without) __builtin_trap();
    return;
  }
  if (with != without + key + value + u";") __builtin_trap();
  if (key.IsEmpty() || key.Find(u';') >= 0 || value.Find(u';') >= 0 || without.Find(key) >= 0) return;
  if (!without.IsEmpty() && without[without.GetLength() - 1] != u';') return;
  if (CActBarHelper::GetEntryValue(with, key) != value) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SetUpProcess(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Reach::NewInput();
  const QByteArray bytes = fuzz::Bytes(data, size);
  const QList<QByteArray> pieces = bytes.split('\xff');
  std::vector<CString> fields;
  for (int i = 0; i < 6; ++i) fields.push_back(i < pieces.size() ? Text(pieces[i]) : CString());
  ReadAsCommand(Text(bytes));
  WriteAndReadBack(fields);
  SetAndReadBack(fields[0], fields[1], fields[2]);
  return 0;
}
