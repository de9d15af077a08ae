// The field value holder: values kept in their field's type and the text
// they are shown as.
#include "controls/qelbox/value_holder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

VARIANT Real(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s);
  return v;
}

TEST(ValueHolder, TextOfNumbersRangesAndOtherTypes) {
  struct Case {
    int32_t type;
    VARIANT first;
    VARIANT second;
    int32_t digits;
    bool scientific;
    const char* shown;
  } cases[] = {
      {4, Real(1.5), VARIANT{}, 2, false, "1.50"},
      {5, Real(1.0), Real(2.0), 2, false, "1.00 - 2.00"},
      {5, Real(1.0), Real(1.0 + 1e-12), 2, false, "1.00"},  // a range of one value
      {17, Real(1234.5), VARIANT{}, 1, true, "1.2e+03"},
      {4, Real(3e21), VARIANT{}, 2, false, "3.00e+21"},     // beyond 1e20: exponent form
      {4, Text("2.25"), VARIANT{}, 3, false, "2.250"},      // converted to the field's type
      {3, Real(7.0), VARIANT{}, 2, false, "7"},
      {1, Text("benzene"), VARIANT{}, 2, false, "benzene"},
      {0, Text("untyped"), VARIANT{}, 2, false, "untyped"},  // a string makes it text
      {2, Text(""), VARIANT{}, 2, false, ""},                // absent
  };
  for (Case& c : cases) {
    CValueHolder h;
    h.SetDigits(c.digits, c.scientific);
    EXPECT_TRUE(h.SetValues(c.type, &c.first, c.second.vt == VT_EMPTY ? nullptr : &c.second)) << c.shown;
    EXPECT_EQ(h.DisplayText(), c.shown);
    EXPECT_EQ(h.HasContent(), c.shown[0] != '\0');
    VariantClear(&c.first);
    VariantClear(&c.second);
  }
}

TEST(ValueHolder, AValueThatCannotBeConvertedIsNotKept) {
  CValueHolder h;
  VARIANT word = Text("not a number");
  EXPECT_FALSE(h.SetValues(4, &word, nullptr));
  EXPECT_EQ(h.DisplayText(), "");
  EXPECT_FALSE(h.HasContent());
  VariantClear(&word);
  h.SetDigits(99, false);
  EXPECT_EQ(h.digits(), 20);
  EXPECT_EQ(CValueHolder::FormatNumber(std::nan(""), 2, false).find("nan"), 0u);
}

}  // namespace
