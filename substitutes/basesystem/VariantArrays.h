#pragma once
// Conversions between arrays of the object model and Qt lists, as the base-system servers pass them.

#include "platform/com/OleVariant.h"

#include <QList>
#include <QStringList>
#include <vector>

namespace basesys {

// A one-dimensional array of texts (VT_ARRAY | VT_BSTR), lower bound 0. Texts here and in the readers below
// keep their whole length, NUL characters included.
COleVariant TextArray(const QStringList& texts);
// A one-dimensional array of 32-bit integers (VT_ARRAY | VT_I4), lower bound 0.
COleVariant LongArray(const QList<long>& values);
// A one-dimensional array of variants (VT_ARRAY | VT_VARIANT), lower bound 0.
COleVariant VariantArray(const std::vector<COleVariant>& values);
// The texts of an array of texts or of variants (elements that are no text are converted); a single text
// gives one element; anything else (arrays of more dimensions too) gives an empty list with `ok` false.
QStringList TextsOf(const VARIANT& value, bool* ok = nullptr);
// The elements of a one-dimensional array (of any element type) as variants; empty for anything else.
std::vector<COleVariant> VariantsOf(const VARIANT& value);
// A short printable form for call records.
QString Describe(const VARIANT& value);

}  // namespace basesys
