// The custom command text: building it from its fields and splitting it into them. Needs nothing but the
// text functions of the tool texts, so that it can be checked on any text alone.

#include "layout/CustCmdManager.h"

#include "commandbar/ActBarHelper.h"

namespace {

const CString kSgtsKey(u"SGTS:");
const CString kSemicolon(u";");

// How many fields each kind has (index = kind).
constexpr int kFieldCount[] = {0, 6, 3, 1, 2, 1, 5, 1};

// value(key, separator) of the whole text: every field reader searches from the text's beginning.
CString Value(const CString& text, const CString& key, const CString& separator) {
  return CActBarHelper::GetTextStrValue(text, key, separator);
}

CString Marker(int n) { return CString::Formatted(u"@%d", n); }

}  // namespace

CString CCustCmdManager::CustCmdTag(int kind) {
  if (kind < kCustCmdOpenDisplay || kind > kCustCmdRunTool) return CString();
  return CString::Formatted(u"*PROG%d_", kind);
}

CString CCustCmdManager::GenerateCustomCommandString(int kind, const CString& field1, const CString& field2,
                                                     const CString& field3, const CString& field4,
                                                     const CString& field5, const CString& field6, BOOL addTag) {
  if (field1.IsEmpty() || kind < kCustCmdOpenDisplay || kind > kCustCmdRunTool) return CString();
  const CString* fields[] = {&field1, &field2, &field3, &field4, &field5, &field6};
  CString text = addTag ? CustCmdTag(kind) : CString();
  text += field1;
  for (int i = 1; i < kFieldCount[kind]; ++i) text += Marker(i) + *fields[i];
  return text;
}

BOOL CCustCmdManager::ParseCustomCommandString(const CString& text, int kind, CString& out1, CString& out2,
                                               CString& out3, CString& out4, CString& out5, CString& out6) {
  CString* outs[] = {&out1, &out2, &out3, &out4, &out5, &out6};
  for (CString* out : outs) out->Empty();
  const CString tag = CustCmdTag(kind);
  if (tag.IsEmpty() || text.Find(tag) < 0) return FALSE;
  auto emptyAll = [&] {
    for (CString* out : outs) out->Empty();
    return TRUE;
  };
  const CString head = Value(text, tag, kSemicolon);
  // Kinds 4 and 6 end their last field also at a size that a raw text carries without ";".
  const CString end = text.Find(kSgtsKey) >= 0 ? kSgtsKey : kSemicolon;
  switch (kind) {
    case kCustCmdOpenDisplay:
      if (head.Find(u"@1") < 0) return TRUE;
      out1 = Value(text, tag, u"@1");
      if (out1.IsEmpty()) return emptyAll();
      if (text.Find(u"@2") >= 0) out2 = Value(text, u"@1", u"@2");
      if (text.Find(u"@3") < 0) return TRUE;
      out3 = Value(text, u"@2", u"@3");
      if (text.Find(u"@4") >= 0) {
        out4 = Value(text, u"@3", u"@4");
        out5 = Value(text, u"@4", u"@5");
        out6 = Value(text, u"@5", kSemicolon);
      } else {
        out4 = Value(text, u"@3", kSemicolon);
      }
      return TRUE;
    case kCustCmdRunProgram:
      if (head.Find(u"@1") < 0) {
        out1 = head;
        return TRUE;
      }
      out1 = Value(text, tag, u"@1");
      if (out1.IsEmpty()) return emptyAll();
      out2 = Value(text, u"@1", u"@2");
      out3 = Value(text, u"@2", kSemicolon);
      return TRUE;
    case kCustCmdVKeplTool:
      if (text.Find(u"@1") >= 0) {
        out1 = Value(text, tag, u"@1");
        out2 = Value(text, u"@1", end);
      } else {
        out1 = Value(text, tag, end);
      }
      return TRUE;
    case kCustCmdVKeplVso:
      if (head.Find(u"@1") < 0) return TRUE;
      out1 = Value(text, tag, u"@1");
      if (out1.IsEmpty()) return emptyAll();
      out2 = Value(text, u"@1", u"@2");
      out3 = Value(text, u"@2", u"@3");
      if (text.Find(u"@4") >= 0) {
        out4 = Value(text, u"@3", u"@4");
        out5 = Value(text, u"@4", end);
      } else {
        out4 = Value(text, u"@3", end);
      }
      return TRUE;
    default:  // kinds 3, 5 and 7: one field
      out1 = head;
      return TRUE;
  }
}
