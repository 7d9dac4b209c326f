// The readers of the list, trend and report controls' answers on answers of a shape they do not expect: an
// element is read with one index per dimension of the array, so an array of another dimension count adds
// nothing instead of being read past the index given; the element type is the array's own.

#include "lists/ControlAnswers.h"

#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>

namespace {

COleVariant Text(const char16_t* text) { return COleVariant(CString(text)); }

// An array of variants of one or two dimensions (2 x 2), lower bounds 0, each element `element`.
COleVariant VariantArray(UINT dims, const COleVariant& element, ULONG count = 2) {
  const SAFEARRAYBOUND bounds[2] = {{count, 0}, {2, 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, dims, bounds);
  for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
    for (LONG j = 0; j < (dims == 2 ? 2 : 1); ++j) {
      const LONG index[2] = {i, j};
      SafeArrayPutElement(array, index, &element);
    }
  }
  COleVariant result;
  result.vt = VT_ARRAY | VT_VARIANT;
  result.parray = array;
  return result;
}

COleVariant TextArray(UINT dims) {
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_BSTR, dims, bounds);
  COleVariant result;
  result.vt = VT_ARRAY | VT_BSTR;
  result.parray = array;
  return result;
}

COleVariant Seconds(UINT dims) {
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  SAFEARRAY* array = SafeArrayCreate(VT_I4, dims, bounds);
  COleVariant result;
  result.vt = VT_ARRAY | VT_I4;
  result.parray = array;
  return result;
}

// The interval definition: "VALUES" followed by `values`.
COleVariant Definition(const COleVariant& values) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  const COleVariant word = Text(u"VALUES");
  LONG i = 0;
  SafeArrayPutElement(array, &i, &word);
  i = 1;
  SafeArrayPutElement(array, &i, &values);
  COleVariant result;
  result.vt = VT_ARRAY | VT_VARIANT;
  result.parray = array;
  return result;
}

TEST(ControlAnswersShapes, ArraysOfAnotherDimensionCountAddNothing) {
  EXPECT_TRUE(listanswers::ReportPages(TextArray(2)).empty());
  EXPECT_TRUE(listanswers::ReportPages(VariantArray(2, Text(u"page"))).empty());
  EXPECT_TRUE(listanswers::ReportIntervalSeconds(Definition(Seconds(2))).empty());
  EXPECT_EQ(listanswers::ReportIntervalSeconds(Definition(Seconds(1))), (std::vector<LONG>{0, 0}));

  // Groups of three parts, each list holding one entry of two texts; the same with two-dimensional arrays.
  const COleVariant entry = VariantArray(1, Text(u"name"));
  const COleVariant list = VariantArray(1, entry, 1);
  SAFEARRAY* parts = SafeArrayCreateVector(VT_VARIANT, 0, 3);
  const COleVariant* partValues[] = {nullptr, &list, &list};
  const COleVariant groupName = Text(u"group");
  partValues[0] = &groupName;
  for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(parts, &i, partValues[i]);
  COleVariant group;
  group.vt = VT_ARRAY | VT_VARIANT;
  group.parray = parts;
  listanswers::PreconfEntries first, second;
  listanswers::AppendStructuredPreconfs(VariantArray(1, group, 1), first, second);
  EXPECT_EQ(first.names, std::vector<CString>{CString(u"name")});
  EXPECT_EQ(second.groups, std::vector<CString>{CString(u"group")});

  listanswers::PreconfEntries flatFirst, flatSecond;
  listanswers::AppendStructuredPreconfs(VariantArray(2, group), flatFirst, flatSecond);
  const COleVariant flatList = VariantArray(2, VariantArray(2, Text(u"name")));
  listanswers::AppendStructuredPreconfs(VariantArray(1, VariantArray(1, flatList, 3), 1), flatFirst, flatSecond);
  EXPECT_TRUE(flatFirst.names.empty());
  EXPECT_TRUE(flatSecond.names.empty());
}

// A variant that names texts for an array of variants is read by the array's own element type.
TEST(ControlAnswersShapes, TheArraysOwnElementTypeDecides) {
  COleVariant pages = VariantArray(1, Text(u"page"));
  pages.vt = VT_ARRAY | VT_BSTR;
  EXPECT_EQ(listanswers::ReportPages(pages), (std::vector<CString>{CString(u"page"), CString(u"page")}));
}

}  // namespace
