#pragma once
// The check that a custom KEPL attribute value is a literal before it is handed to the base system for
// validation. The value becomes part of the expression "@a = LIST(x = <value>)", so anything but a literal
// could end the list and run code of its own; only these are taken:
//   a number        [+|-] digits [. digits] [e|E [+|-] digits]   (also ".5")
//   a quoted text   "..." with "" standing for one quote, on one line
//   a vector        VECTOR(literal, ...)                          (possibly empty)
//   a list          LIST(name = literal, ...)                     (possibly empty; name: letter or _, then
//                                                                   letters, digits, _)
// Keywords ignore letter case; blanks and tabs may stand between the parts. Budgets: at most
// kMaxLiteralLength characters and kMaxLiteralDepth nested vectors or lists. Pure function, any thread.

#include "platform/text/String.h"

constexpr int kMaxLiteralLength = 8192;
constexpr int kMaxLiteralDepth = 32;

bool IsKeplLiteralValue(const CString& text);
