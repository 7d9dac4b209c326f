#include "foundation/ScriptText.h"

BOOL CScriptText::CanQuote(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c <= 0x9F)) return FALSE;
  }
  return TRUE;
}

BOOL CScriptText::Quote(const CString& text, CString& literal) {
  literal.Empty();
  if (!CanQuote(text)) return FALSE;
  CString quoted(text);
  quoted.Replace(u"\"", u"\"\"");
  literal = u"\"" + quoted + u"\"";
  return TRUE;
}
