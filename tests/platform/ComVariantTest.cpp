/*
 * Checks the COM value types of the platform layer by calling them directly and comparing results:
 * length-prefixed strings, variants, safe arrays and GUID text. Much of it is about ownership, so
 * the order of calls matters: a string or array is created, copied or handed on, and then released
 * by whoever holds it at that point. Variant tests mix the raw VARIANT functions with the
 * COleVariant wrapper, and the array tests use variants as elements. The tests share no state;
 * each builds its own values.
 */
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>

namespace {

TEST(ComBstr, KeepsLengthAndTerminator) {
  BSTR s = SysAllocString(u"Bounding Box");
  ASSERT_NE(s, nullptr);
  // The text has 12 characters of two bytes each, hence 24 bytes; the terminator at index 12 is in
  // neither count.
  EXPECT_EQ(SysStringLen(s), 12u);
  EXPECT_EQ(SysStringByteLen(s), 24u);
  EXPECT_EQ(s[12], u'\0');
  SysFreeString(s);

  const char16_t withNul[] = {u'a', 0, u'b'};
  // The length is passed in, so the zero in the middle is ordinary data; a scan for the terminator
  // would stop after one character.
  BSTR embedded = SysAllocStringLen(withNul, 3);
  EXPECT_EQ(SysStringLen(embedded), 3u);
  EXPECT_EQ(embedded[2], u'b');
  SysFreeString(embedded);

  // Null counts as an empty string throughout: allocating from it gives null, its length is 0 and
  // freeing it does nothing.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(ComBstr, ReAllocReplacesAndFreesOld) {
  BSTR s = SysAllocString(u"old");
  // The call frees the old string and stores the new pointer in s, so only the new one is freed
  // below.
  ASSERT_TRUE(SysReAllocString(&s, u"newer"));
  EXPECT_EQ(CString(s), CString(u"newer"));
  SysFreeString(s);
}

TEST(ComVariant, BooleanIsMinusOneAndAnyNonZeroIsTrue) {
  EXPECT_EQ(COleVariant(true).boolVal, VARIANT_TRUE);
  EXPECT_EQ(COleVariant(false).boolVal, VARIANT_FALSE);
  EXPECT_EQ(COleVariant(short(5), VT_BOOL).boolVal, VARIANT_TRUE);
  EXPECT_EQ(COleVariant(1, VT_BOOL).boolVal, VARIANT_TRUE);

  VARIANT odd;
  VariantInit(&odd);
  odd.vt = VT_BOOL;
  odd.boolVal = 1;  // a peer that writes 1 for true
  EXPECT_TRUE(COleVariant(odd).ToBool());
  // Widening the stored 1 as it is would give 1; the expected -1 shows that it is first brought to
  // VARIANT_TRUE.
  EXPECT_EQ(COleVariant(odd).ToLong(), -1);
  EXPECT_TRUE(COleVariant(7).ToBool());
  EXPECT_FALSE(COleVariant(0).ToBool());
}

// One conversion and its outcome. The expected value is compared only when the conversion
// succeeds, so failing rows leave it empty.
struct ChangeCase {
  COleVariant from;
  VARTYPE to;
  HRESULT hr;
  COleVariant expected;
};

TEST(ComVariant, ChangeTypeTable) {
  const ChangeCase cases[] = {
      {COleVariant(u"42"), VT_I4, S_OK, COleVariant(42)},
      {COleVariant(u" -7 "), VT_I2, S_OK, COleVariant(short(-7))},
      {COleVariant(u"abc"), VT_I4, DISP_E_TYPEMISMATCH, COleVariant()},
      {COleVariant(u"True"), VT_BOOL, S_OK, COleVariant(true)},
      {COleVariant(2.5), VT_I4, S_OK, COleVariant(2)},   // half to even
      {COleVariant(3.5), VT_I4, S_OK, COleVariant(4)},
      {COleVariant(70000), VT_I2, DISP_E_OVERFLOW, COleVariant()},
      {COleVariant(12), VT_BSTR, S_OK, COleVariant(u"12")},
      {COleVariant(), VT_BSTR, S_OK, COleVariant(u"")},
      {COleVariant(), VT_I4, S_OK, COleVariant(0)},
      {COleVariant(true), VT_I4, S_OK, COleVariant(-1)},
      {COleVariant(1.5), VT_R4, S_OK, COleVariant(1.5f)},
  };
  for (const ChangeCase& c : cases) {
    COleVariant out;
    // The source is const and the result goes to a fresh variant, so no row affects another.
    const HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
    EXPECT_EQ(hr, c.hr) << "to " << c.to;
    if (SUCCEEDED(hr)) {
      EXPECT_TRUE(out == c.expected) << "to " << c.to;
    }
  }
}

TEST(ComVariant, ChangeTypeInPlaceThrowsOnFailure) {
  COleVariant v(u"12");
  v.ChangeType(VT_I4);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 12);
  COleVariant bad(u"x");
  // The member reports a failed conversion by throwing, where VariantChangeType returns the
  // HRESULT.
  EXPECT_THROW(bad.ChangeType(VT_R8), COleException);
}

TEST(ComVariant, CopiesOwnTheirTextAndReferences) {
  COleVariant a(u"text");
  COleVariant b(a);
  // Equal text behind different pointers: each variant can free its own string without touching
  // the other's.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_TRUE(a == b);
  COleVariant moved(std::move(a));
  // The move must empty its source, otherwise two variants would hold the same string.
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(moved.ToString(), CString(u"text"));

  // Detach passes the string to raw, a plain struct with no destructor, so it must be given to
  // another owner; Attach does that and empties raw.
  VARIANT raw = moved.Detach();
  EXPECT_EQ(moved.vt, VT_EMPTY);
  COleVariant back;
  back.Attach(raw);
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(back.ToString(), CString(u"text"));
}

TEST(ComVariant, CopyIndReadsThroughReference) {
  LONG value = 17;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  // The variant holds only the address, so value must outlive every read through ref.
  ref.plVal = &value;
  COleVariant copy;
  ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
  EXPECT_EQ(copy.vt, VT_I4);
  EXPECT_EQ(copy.lVal, 17);
  COleVariant shallow(ref);  // a plain copy keeps the reference
  EXPECT_EQ(shallow.vt, VT_I4 | VT_BYREF);
}

TEST(ComSafeArray, VectorWithLowerBound) {
  // Lower bound 1 with 3 elements gives the valid indexes 1 to 3.
  SAFEARRAY* a = SafeArrayCreateVector(VT_I4, 1, 3);
  ASSERT_NE(a, nullptr);
  LONG lb = 0, ub = 0;
  EXPECT_EQ(SafeArrayGetLBound(a, 1, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a, 1, &ub), S_OK);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 3);
  for (LONG i = 1; i <= 3; ++i) {
    const LONG v = i * 10;
    EXPECT_EQ(SafeArrayPutElement(a, &i, &v), S_OK);
  }
  // 0 and 4 lie just outside the bounds on either side; index 2 holds 2 * 10 = 20.
  LONG zero = 0, four = 4, two = 2, got = 0;
  EXPECT_EQ(SafeArrayPutElement(a, &zero, &got), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetElement(a, &four, &got), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetElement(a, &two, &got), S_OK);
  EXPECT_EQ(got, 20);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(a, &vt);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);
}

TEST(ComSafeArray, BstrAndVariantElementsAreCopiedInAndOut) {
  SAFEARRAY* names = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG i0 = 0;
  BSTR mine = SysAllocString(u"UserName");
  // A string element is passed as the BSTR itself, not its address, unlike the LONG elements
  // above; reading takes the address of a BSTR.
  EXPECT_EQ(SafeArrayPutElement(names, &i0, mine), S_OK);
  EXPECT_EQ(SafeArrayPutElement(names, &i0, mine), S_OK);  // replacing frees the previous copy
  SysFreeString(mine);  // the array kept its own copy
  BSTR out = nullptr;
  EXPECT_EQ(SafeArrayGetElement(names, &i0, &out), S_OK);
  EXPECT_EQ(CString(out), CString(u"UserName"));
  SysFreeString(out);
  LONG i1 = 1;
  // out still holds the pointer freed above, so finding null afterwards proves that the call wrote
  // to it.
  EXPECT_EQ(SafeArrayGetElement(names, &i1, &out), S_OK);
  EXPECT_EQ(out, nullptr);  // unset elements are empty

  SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  COleVariant text(u"v");
  EXPECT_EQ(SafeArrayPutElement(values, &i0, &text), S_OK);
  // The array now sits in inVariant as its parray, which is why only names is destroyed by hand at
  // the end.
  COleVariant inVariant = COleVariant::FromArray(values);
  COleVariant copy(inVariant);  // deep copy of the array
  EXPECT_EQ(copy.vt, VT_ARRAY | VT_VARIANT);
  EXPECT_NE(copy.parray, inVariant.parray);
  COleVariant element;
  EXPECT_EQ(SafeArrayGetElement(copy.parray, &i0, &element), S_OK);
  EXPECT_EQ(element.ToString(), CString(u"v"));
  SafeArrayDestroy(names);
}

// Two dimensions (rows of name and caption, as the base system lists its preconfigurations): each with
// its own bounds, every element reachable and kept apart, copies deep, a third index refused.
TEST(ComSafeArray, TwoDimensionsKeepTheirBoundsAndElements) {
  // Each pair is the element count, then the lower bound: {3, 1} covers 1 to 3.
  const SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};  // dimension 1: 0..1, dimension 2: 1..3
  SAFEARRAY* a = SafeArrayCreate(VT_VARIANT, 2, bounds);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SafeArrayGetDim(a), 2u);
  LONG lb = -1, ub = -1;
  EXPECT_EQ(SafeArrayGetLBound(a, 2, &lb), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(a, 2, &ub), S_OK);
  EXPECT_EQ(lb, 1);
  EXPECT_EQ(ub, 3);
  EXPECT_EQ(SafeArrayGetUBound(a, 1, &ub), S_OK);
  EXPECT_EQ(ub, 1);
  // Dimensions are numbered from 1, so 3 is the first one this array lacks.
  EXPECT_EQ(SafeArrayGetLBound(a, 3, &lb), DISP_E_BADINDEX);
  for (LONG row = 1; row <= 3; ++row) {
    for (LONG column = 0; column <= 1; ++column) {
      // Indexes go in dimension order, column first. The text repeats both, so each of the six
      // elements is distinct and a swapped or wrongly computed position would show.
      const LONG index[2] = {column, row};
      COleVariant value(CString::Formatted(u"%ld/%ld", column, row));
      EXPECT_EQ(SafeArrayPutElement(a, index, &value), S_OK);
    }
  }
  // Column 2 is past the upper bound 1 while row 1 is valid: one bad index is enough to refuse the
  // access.
  const LONG outside[2] = {2, 1};
  COleVariant got;
  EXPECT_EQ(SafeArrayGetElement(a, outside, &got), DISP_E_BADINDEX);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(a, &copy), S_OK);
  // The original goes before the copy is read, so the copy cannot depend on its elements. Column
  // 1, row 2 must then still read "1/2".
  EXPECT_EQ(SafeArrayDestroy(a), S_OK);
  const LONG index[2] = {1, 2};
  ASSERT_EQ(SafeArrayGetElement(copy, index, &got), S_OK);
  EXPECT_EQ(got.ToString(), CString(u"1/2"));
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, bounds), nullptr);
}

TEST(ComGuid, ParsesAndFormatsBraces) {
  GUID g{};
  // Lower-case digits are accepted, while formatting below gives upper case.
  ASSERT_TRUE(platform::com::ParseGuid(u"{5bdcb7b3-51be-11d2-9d0f-000000000000}", &g));
  EXPECT_EQ(g.Data1, 0x5BDCB7B3u);
  EXPECT_EQ(g.Data2, 0x51BE);
  // The last two groups fill Data4 byte by byte in written order, so 9D0F starts with 0x9D.
  EXPECT_EQ(g.Data4[0], 0x9D);
  EXPECT_EQ(platform::com::FormatGuid(g), std::u16string(u"{5BDCB7B3-51BE-11D2-9D0F-000000000000}"));
  // Each text breaks one rule: no braces, one digit short, an x where a hyphen belongs, and a G
  // that is no hex digit.
  for (const char16_t* bad : {u"5BDCB7B3-51BE-11D2-9D0F-000000000000", u"{5BDCB7B3-51BE-11D2-9D0F-00000000000}",
                              u"{5BDCB7B3x51BE-11D2-9D0F-000000000000}", u"{5BDCB7B3-51BE-11D2-9D0F-00000000000G}"}) {
    EXPECT_FALSE(platform::com::ParseGuid(bad, &g)) << CString(bad).ToUtf8();
  }
}

}  // namespace
