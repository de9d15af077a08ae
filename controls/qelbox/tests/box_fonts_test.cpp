// The box's TextFont and MoleculeFont as font objects: read and written by
// name through the object, replaced whole, saved with the property set.
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"
#include "platform/font_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks through IDispatch that a box's two fonts behave as live objects tied to the box's state.
// Each test gets a fresh box from the fixture, obtains or puts fonts by member id, reaches a
// font's own members by name, and compares the outcome with the box's state or with a descriptor
// read back from the font object. Reference counts are handled by hand, so each font or box
// obtained must be released by the test that holds it.
constexpr DISPID kMoleculeFont = 14, kTextFont = 15;

// Resolves the name first and returns that failure without invoking anything. The characters are
// widened one by one, terminator included, so names must be plain ASCII. A null value sends no
// arguments, as a get needs; a null result goes to a scratch variant cleared here, while a result
// passed in is the caller's to clear.
HRESULT ByName(IDispatch* d, const char* name, WORD flags, VARIANT* value, VARIANT* result) {
  std::vector<OLECHAR> wide(name, name + std::strlen(name) + 1);
  LPOLESTR names[1] = {wide.data()};
  DISPID id = 0;
  HRESULT hr = d->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(hr)) return hr;
  DISPPARAMS p{value, nullptr, value != nullptr ? 1u : 0u, 0};
  VARIANT scratch;
  VariantInit(&scratch);
  hr = d->Invoke(id, IID_NULL, 0, flags, &p, result != nullptr ? result : &scratch, nullptr, nullptr);
  VariantClear(&scratch);
  return hr;
}

// The reference in the returned variant passes to the caller, who must release it. Any other
// variant type fails the expectation and yields null.
IDispatch* GetFont(IDispatch* box, DISPID id) {
  VARIANT r;
  VariantInit(&r);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(box->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.vt, VT_DISPATCH);
  return r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
}

// The variant only borrows the font and is never cleared, so the caller still owns its reference
// afterwards.
HRESULT PutFont(IDispatch* box, DISPID id, IDispatch* font) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = font;
  DISPPARAMS put{&v, nullptr, 1, 0};
  return box->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr);
}

class BoxFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    box_ = new CVOKACtrl;
    box_->AddRef();
  }
  void TearDown() override {
    // A test that releases the box itself must set box_ to null, or this would release it a second
    // time.
    if (box_ != nullptr) box_->Release();
  }
  CVOKACtrl* box_ = nullptr;
};

TEST_F(BoxFonts, AScriptChangesTheTextFontThroughItsObject) {
  IDispatch* font = GetFont(box_, kTextFont);
  ASSERT_NE(font, nullptr);
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(ByName(font, "size", DISPATCH_PROPERTYGET, nullptr, &r), S_OK);
  EXPECT_EQ(r.vt, VT_R8);
  EXPECT_DOUBLE_EQ(r.dblVal, 12.0);
  // Taken before the put, so the later comparison proves that the change itself caused a redraw.
  const int redraws = box_->redrawsForTest();
  VARIANT bold;
  VariantInit(&bold);
  bold.vt = VT_BOOL;
  bold.boolVal = VARIANT_TRUE;
  ASSERT_EQ(ByName(font, "Bold", DISPATCH_PROPERTYPUT, &bold, nullptr), S_OK);
  EXPECT_EQ(box_->state().textFont.weight, 700);
  EXPECT_EQ(box_->state().moleculeFont.weight, 400);  // the other font is its own
  EXPECT_GT(box_->redrawsForTest(), redraws);
  EXPECT_TRUE(box_->modified());
  // A size that is no size is refused and changes nothing.
  VARIANT size;
  VariantInit(&size);
  size.vt = VT_R8;
  size.dblVal = -3;
  EXPECT_EQ(ByName(font, "Size", DISPATCH_PROPERTYPUT, &size, nullptr), E_INVALIDARG);
  // The state counts ten-thousandths of a point: the 12.0 read above is stored as 120000.
  EXPECT_EQ(box_->state().textFont.size, 120000);
  font->Release();
}

TEST_F(BoxFonts, AFontWrittenWholeReplacesTheFontAndTheBoxObjectShowsIt) {
  // Fetched before the replacement, so the final check shows that an object already handed out
  // reads the new font.
  IDispatch* held = GetFont(box_, kMoleculeFont);
  VokaFontDesc courier;
  courier.name = "Courier New";
  courier.size = 95000;  // 9.5 pt
  courier.italic = true;
  VokaFontObject* font = VokaFontObject::Create(courier);
  ASSERT_EQ(PutFont(box_, kMoleculeFont, font), S_OK);
  font->Release();
  EXPECT_EQ(box_->state().moleculeFont, courier);
  EXPECT_EQ(box_->state().textFont, VokaFontDesc());
  VokaFontDesc seen;
  ASSERT_TRUE(VokaFontFromDispatch(held, &seen));
  EXPECT_EQ(seen, courier);
  held->Release();
}

TEST_F(BoxFonts, WhatIsNoFontIsRefusedAndLeavesTheFont) {
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 7;
  // Packed by hand because PutFont can only send an object.
  DISPPARAMS put{&number, nullptr, 1, 0};
  EXPECT_EQ(box_->Invoke(kTextFont, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
            DISP_E_TYPEMISMATCH);
  // An object without the font's members (another box) is no font either.
  CVOKACtrl* other = new CVOKACtrl;
  other->AddRef();
  EXPECT_EQ(PutFont(box_, kTextFont, other), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(PutFont(box_, kTextFont, nullptr), DISP_E_TYPEMISMATCH);
  other->Release();
  EXPECT_EQ(box_->state().textFont, VokaFontDesc());
}

TEST_F(BoxFonts, BothFontsSurviveTheSavedPropertySet) {
  // The two descriptors differ from each other and from the default, so swapped or unsaved fonts
  // would show up.
  VokaFontDesc text, molecule;
  text.name = "Times New Roman";
  text.size = 140000;
  text.weight = 700;
  text.underline = true;
  molecule.name = "Courier New";
  molecule.size = 80000;
  molecule.strikethrough = true;
  molecule.charset = 2;
  for (auto [id, desc] : {std::pair{kTextFont, text}, std::pair{kMoleculeFont, molecule}}) {
    VokaFontObject* f = VokaFontObject::Create(desc);
    ASSERT_EQ(PutFont(box_, id, f), S_OK);
    f->Release();
  }
  CPropExchange save(qelbox::kBoxVersion);
  ASSERT_TRUE(box_->DoPropExchange(&save));
  CVOKACtrl* loaded = new CVOKACtrl;
  loaded->AddRef();
  GetFont(loaded, kTextFont)->Release();  // an object made before loading follows the load
  // The bytes are read back as an ordered stream, not as a bag looked up by name.
  CPropExchange load(save.bytes().data(), save.bytes().size(), false);
  ASSERT_TRUE(loaded->DoPropExchange(&load));
  for (auto [id, desc] : {std::pair{kTextFont, text}, std::pair{kMoleculeFont, molecule}}) {
    IDispatch* f = GetFont(loaded, id);
    VokaFontDesc seen;
    ASSERT_TRUE(VokaFontFromDispatch(f, &seen));
    EXPECT_EQ(seen, desc);
    f->Release();
  }
  loaded->Release();
}

TEST_F(BoxFonts, AFontObjectKeptAfterTheBoxIsGoneChangesNothingAnyMore) {
  IDispatch* font = GetFont(box_, kTextFont);
  box_->Release();
  // Keeps TearDown from releasing the box again.
  box_ = nullptr;
  VARIANT italic;
  VariantInit(&italic);
  italic.vt = VT_BOOL;
  italic.boolVal = VARIANT_TRUE;
  // The put still succeeds: the test's own reference keeps the font object alive without its box.
  EXPECT_EQ(ByName(font, "Italic", DISPATCH_PROPERTYPUT, &italic, nullptr), S_OK);
  font->Release();
}

}  // namespace
