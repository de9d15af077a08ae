// When the box's scroll bars appear, and the browsing lists.
#include "controls/qelbox/box_scroll_bars.h"

#include "controls/qelbox/box_control.h"

#include "controls/qelbox/value_holder.h"

#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <string>

namespace {

// One text, the size of the area it is shown in, and the bars expected there. The text is only
// pointed to, so the string behind it must outlive the case.
struct Case {
  const char* text;
  int width, height;
  bool vertical, horizontal;
};

TEST(BoxScrollBars, EachBarOnlyWhenItsDirectionDoesNotFit) {
  HWND box = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
  HDC dc = GetDC(box);
  SIZE one{};
  // Case heights are built from the measured line height instead of fixed pixels. With a line of
  // 16, the heights are 8, 17 and 32: half a line, one line and a pixel, and exactly two lines.
  GetTextExtentPoint32A(dc, "M", 1, &one);
  const std::string wide(60, 'M');
  const Case cases[] = {
      // One line wider than the box: horizontal only, never vertical.
      {wide.c_str(), 100, one.cy / 2, false, true},
      // Two lines that fit across but not down: vertical only.
      {"a\nb", 200, one.cy + 1, true, false},
      {"a\nb", 200, 2 * one.cy, false, false},
  };
  for (const Case& c : cases) {
    CValueHolder h;
    // With wrapping on, the long line could be broken to fit the width, and the horizontal case
    // would have nothing to scroll.
    h.SetTextWrap(false);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = VokaSysAllocStringA(c.text);
    h.SetValues(2, &v, nullptr);
    VariantClear(&v);
    RECT content{0, 0, c.width, c.height};
    // Lays the text out for this area before the bars are updated, since Update gets the holder
    // and the same rectangle to decide from.
    h.PrepareDisplay(dc, nullptr, content);
    CBoxScrollBars bars;
    bars.SetVerticalRect(RECT{c.width - 17, 0, c.width, c.height});
    bars.SetHorizontalRect(RECT{0, c.height - 17, c.width, c.height});
    bars.SetAllowed(true);
    bars.Update(box, h, content);
    EXPECT_EQ(bars.IsVisible(true), c.vertical) << c.text;
    EXPECT_EQ(bars.IsVisible(false), c.horizontal) << c.text;
    // Not allowed: hidden at the next update.
    bars.SetAllowed(false);
    bars.Update(box, h, content);
    EXPECT_FALSE(bars.IsVisible(true));
    EXPECT_FALSE(bars.IsVisible(false));
  }
  ReleaseDC(box, dc);
  DestroyWindow(box);
}

TEST(BoxBrowsing, ListsAndDisplayStrings) {
  const char* text = nullptr;
  EXPECT_TRUE(BrowsingDisplayString(3, 3, &text));
  EXPECT_STREQ(text, "Std Bond");
  EXPECT_TRUE(BrowsingDisplayString(46, 10, &text));
  EXPECT_STREQ(text, "Vertical, Top/Right");
  // 11 is one past the last value of this list. A value without a text gives false, while a
  // property without any list, as on the next line, gives a null list.
  EXPECT_FALSE(BrowsingDisplayString(46, 11, &text));
  EXPECT_EQ(BrowsingEntries(1), nullptr);
  int count = 0;
  for (const BrowsingEntry* e = BrowsingEntries(10); e->value != -999; ++e) ++count;
  EXPECT_EQ(count, 4);
}

// Every value list a property browser offers, text by value, and the end
// marker after the last entry.
TEST(BoxBrowsing, EveryListHoldsItsTextsInValueOrder) {
  // A text's position is its expected value, so reordering a row here changes what the test
  // demands.
  const std::vector<std::pair<DISPID, std::vector<std::string>>> lists = {
      {3, {"Fit Box", "If Needed", "As Drawn", "Std Bond"}},
      {10, {"Off", "Heteroatoms", "Hetero/Terminal", "All"}},
      {11, {"Off", "All", "Atom-Atom Mapped"}},
      {12, {"Off", "Color", "Thickened", "Text"}},
      {16, {"Left", "Middle", "Right"}},
      {46,
       {"None", "Standalone/Horizontal", "Standalone/Vertical", "Horizontal, Bottom/Left", "Horizontal, Bottom/Right",
        "Horizontal, Top/Left", "Horizontal, Top/Right", "Vertical, Bottom/Left", "Vertical, Bottom/Right",
        "Vertical, Top/Left", "Vertical, Top/Right"}},
  };
  for (const auto& list : lists) {
    const BrowsingEntry* e = BrowsingEntries(list.first);
    ASSERT_NE(e, nullptr) << list.first;
    for (size_t i = 0; i < list.second.size(); ++i, ++e) {
      EXPECT_EQ(e->value, static_cast<int32_t>(i)) << list.first;
      EXPECT_STREQ(e->text, list.second[i].c_str()) << list.first;
    }
    // After the loop the entry pointer has moved past the expected texts, so an extra entry in the
    // list would be found here in place of the end marker.
    EXPECT_EQ(e->value, -999) << list.first;
  }
}

TEST(BoxBrowsing, ThroughTheBrowsingInterface) {
  CVOKACtrl* box = new CVOKACtrl;
  box->AddRef();
  IPerPropertyBrowsing* b = nullptr;
  ASSERT_EQ(box->QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(&b)), S_OK);
  // GetDisplayString is given only the property id; the value comes from the box, so it has to be
  // set first.
  box->state().scaleType = 3;
  BSTR text = nullptr;
  ASSERT_EQ(b->GetDisplayString(3, &text), S_OK);
  char narrow[64];
  VokaBstrToAnsi(text, narrow, sizeof narrow);
  EXPECT_STREQ(narrow, "Std Bond");
  SysFreeString(text);
  box->state().navigationButtons = 11;
  // Two different refusals: S_FALSE when the property has a list but its current value, here 11,
  // has no text in it, and E_NOTIMPL when the property has no list.
  EXPECT_EQ(b->GetDisplayString(46, &text), S_FALSE);
  EXPECT_EQ(b->GetDisplayString(1, &text), E_NOTIMPL);
  CALPOLESTR strings{};
  CADWORD cookies{};
  // The caller owns what comes back: each string and then both arrays are freed with
  // CoTaskMemFree. A cookie is the entry's value, so the third one is 2.
  ASSERT_EQ(b->GetPredefinedStrings(16, &strings, &cookies), S_OK);
  ASSERT_EQ(strings.cElems, 3u);
  EXPECT_EQ(cookies.pElems[2], 2u);
  EXPECT_EQ(strings.pElems[1][0], static_cast<OLECHAR>('M'));
  for (ULONG i = 0; i < strings.cElems; ++i) CoTaskMemFree(strings.pElems[i]);
  CoTaskMemFree(strings.pElems);
  CoTaskMemFree(cookies.pElems);
  VARIANT v;
  // Turns a cookie back into the value to store: cookie 2 of property 10 gives 2.
  ASSERT_EQ(b->GetPredefinedValue(10, 2, &v), S_OK);
  EXPECT_EQ(v.lVal, 2);
  b->Release();
  box->Release();
}

}  // namespace
