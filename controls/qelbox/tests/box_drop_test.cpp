// Drops on a box: text becomes a text box's value; a drop the box does not
// store reports no effect, so the source keeps its data.
#include "controls/qelbox/box_control.h"

#include "platform/clipboard.h"
#include "platform/drag_drop.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives a box's drop target by hand with a text data source and checks the effect it reports and
// the text it then holds. Each case takes one drop through DragEnter, DragOver and Drop, the order
// the target needs before it accepts anything. TextSource gives the block to the source, which
// frees it, and returns the source with one reference for the test to release.
VokaDataSource* TextSource(const char* text) {
  VokaDataSource* source = VokaDataSource::Create();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  memcpy(GlobalLock(block), text, strlen(text) + 1);
  GlobalUnlock(block);
  source->CacheGlobal(CF_TEXT, block);
  return source;
}

// One drop: the box's field type, the keys held, and the effect and text expected.
struct Case {
  int32_t fieldType;
  DWORD keys;
  DWORD effect;
  const char* shown;
};

// Field types 1 and 2 take text, and MK_CONTROL turns the move into a copy; types 4 and 9 refuse
// with either key state.
TEST(BoxDrop, TextOnATextBoxOnlyAndNoEffectOtherwise) {
  const Case cases[] = {
      {2, 0, DROPEFFECT_MOVE, "dropped"},
      {1, MK_CONTROL, DROPEFFECT_COPY, "dropped"},
      {4, 0, DROPEFFECT_NONE, ""},  // a number box stores nothing: no move
      {9, MK_CONTROL, DROPEFFECT_NONE, ""},
  };
  for (const Case& c : cases) {
    CVOKACtrl* box = new CVOKACtrl;
    box->AddRef();
    box->state().fieldType = c.fieldType;
    IDropTarget* target = nullptr;
    ASSERT_EQ(box->QueryInterface(IID_IDropTarget, reinterpret_cast<void**>(&target)), S_OK);
    VokaDataSource* source = TextSource("dropped");
    // No drop effect has this value, so a call that leaves the out parameter alone is noticed.
    DWORD effect = 99;
    EXPECT_EQ(target->DragEnter(source, c.keys, POINT{1, 1}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.fieldType;
    EXPECT_EQ(target->DragOver(c.keys, POINT{2, 2}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.fieldType;
    EXPECT_EQ(target->Drop(source, c.keys, POINT{2, 2}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.fieldType;
    EXPECT_EQ(box->dataHolderForTest().DisplayText(), c.shown) << c.fieldType;
    // A count of 0 here proves that the box kept no reference from DragEnter or Drop.
    EXPECT_EQ(source->Release(), 0u);  // the box let go of the data
    target->Release();
    box->Release();
  }
}

// Drop alone is not enough: it acts only between an enter and a leave.
TEST(BoxDrop, ADropWithoutAnEnterOrAfterALeaveDoesNothing) {
  CVOKACtrl* box = new CVOKACtrl;
  box->AddRef();
  box->state().fieldType = 2;
  // Unlike QueryInterface above, this pointer is used without a reference to release.
  IDropTarget* target = box->dropTarget();
  VokaDataSource* source = TextSource("x");
  DWORD effect = 99;
  target->Drop(source, 0, POINT{}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  target->DragEnter(source, 0, POINT{}, &effect);
  target->DragLeave();
  target->Drop(source, 0, POINT{}, &effect);
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(box->dataHolderForTest().DisplayText(), "");
  // The box renders its text for a copy or drag.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA("to drag");
  box->SetDataValue(v);
  // Cleared before rendering, so the text that follows must come from the box's own copy.
  VariantClear(&v);
  HGLOBAL rendered = box->RenderText();
  ASSERT_NE(rendered, HGLOBAL(0));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(rendered)), "to drag");
  GlobalUnlock(rendered);
  // The rendered block belongs to the caller, who frees it.
  GlobalFree(rendered);
  EXPECT_EQ(source->Release(), 0u);
  box->Release();
}

}  // namespace
