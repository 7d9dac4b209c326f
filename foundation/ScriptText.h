#pragma once
// CScriptText: texts put into the base system's script expressions. A text value goes into an expression
// only as a double-quoted string literal of the script language, so that no quote in it can end the
// literal and change what the expression does. The language's literal doubles a double quote inside it and
// takes every other character as it stands, except that a program is read line by line: a literal cannot
// hold a line break, and control characters have no place in one either. Such a text is refused, never cut
// or altered. Used by everything that builds expressions for the list communication object. Any thread.

#include "platform/core/Types.h"
#include "platform/text/String.h"

class CScriptText {
 public:
  // TRUE when the text can be written as a string literal: it holds no control character (C0, DEL, C1)
  // but the tab.
  static BOOL CanQuote(const CString& text);
  // The text between double quotes with each double quote doubled; FALSE, and `literal` emptied, for a
  // text that CanQuote refuses.
  static BOOL Quote(const CString& text, CString& literal);
};
