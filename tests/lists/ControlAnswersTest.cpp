// The readers of the list, trend and report controls' answers on answers of a shape they do not expect: an
// element is read with one index per dimension of the array, so an array of another dimension count adds
// nothing instead of being read past the index given; the element type is the array's own.

#include "lists/ControlAnswers.h"

#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"
#include "substitutes/basesystem/VariantArrays.h"

#include <gtest/gtest.h>

namespace {

using basesys::VariantArray;

COleVariant Text(const char16_t* text) { return COleVariant(CString(text)); }

// An array of 2 x 2 elements of `type`, each `element` where given (else empty).
COleVariant Table(VARTYPE type, const COleVariant* element = nullptr) {
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  COleVariant result;
  result.vt = VT_ARRAY | type;
  result.parray = SafeArrayCreate(type, 2, bounds);
  for (LONG i = 0; element && i < 4; ++i) {
    const LONG index[2] = {i % 2, i / 2};
    SafeArrayPutElement(result.parray, index, element);
  }
  return result;
}

TEST(ControlAnswersShapes, ArraysOfAnotherDimensionCountAddNothing) {
  const COleVariant page = Text(u"page");
  EXPECT_TRUE(listanswers::ReportPages(Table(VT_BSTR)).empty());
  EXPECT_TRUE(listanswers::ReportPages(Table(VT_VARIANT, &page)).empty());

  const COleVariant seconds = basesys::LongArray({60, 900});
  EXPECT_EQ(listanswers::ReportIntervalSeconds(VariantArray({Text(u"VALUES"), seconds})),
            (std::vector<LONG>{60, 900}));
  EXPECT_TRUE(listanswers::ReportIntervalSeconds(VariantArray({Text(u"VALUES"), Table(VT_I4)})).empty());
  EXPECT_TRUE(listanswers::ReportIntervalSeconds(Table(VT_VARIANT, &page)).empty());

  // A group: its name and two lists of entries, each entry two texts.
  const COleVariant entry = VariantArray({Text(u"name"), Text(u"D")});
  const COleVariant list = VariantArray({entry});
  const COleVariant group = VariantArray({Text(u"group"), list, list});
  listanswers::PreconfEntries first, second;
  listanswers::AppendStructuredPreconfs(VariantArray({group}), first, second);
  EXPECT_EQ(first.names, std::vector<CString>{CString(u"name")});
  EXPECT_EQ(second.groups, std::vector<CString>{CString(u"group")});

  // The same with a table in place of the answer, of a list and of an entry.
  const COleVariant tableOfEntries = Table(VT_VARIANT, &entry);
  const COleVariant tableEntry = Table(VT_VARIANT, &page);
  for (const COleVariant& answer :
       {Table(VT_VARIANT, &group), VariantArray({VariantArray({Text(u"group"), tableOfEntries, tableOfEntries})}),
        VariantArray({VariantArray({Text(u"group"), VariantArray({tableEntry}), VariantArray({tableEntry})})})}) {
    listanswers::PreconfEntries none, noneEither;
    listanswers::AppendStructuredPreconfs(answer, none, noneEither);
    EXPECT_TRUE(none.names.empty() && noneEither.names.empty());
  }
}

// A variant that names texts for an array of variants is read by the array's own element type.
TEST(ControlAnswersShapes, TheArraysOwnElementTypeDecides) {
  COleVariant pages = VariantArray({Text(u"one"), Text(u"two")});
  pages.vt = VT_ARRAY | VT_BSTR;
  EXPECT_EQ(listanswers::ReportPages(pages), (std::vector<CString>{CString(u"one"), CString(u"two")}));
}

}  // namespace
