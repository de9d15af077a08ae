// The verbs a container runs on a box, its in-place Edit menu, the drop
// source's answers, and a drag of one box's text onto another through the
// system's drag loop, driven by the test agent's mouse.
#include "controls/qelbox/box_control.h"
#include "controls/common/vokadispatch.h"

#include "platform/debug_output.h"

#include "platform/clipboard.h"
#include "platform/drag_drop.h"
#include "platform/menus.h"
#include "platform/metafile.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s);
  return v;
}

class BoxVerbs : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = CreateWindowExA(0, "STATIC", "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 260, 0, 0, 0, nullptr);
    box_ = NewBox(2);
  }
  void TearDown() override {
    box_->DestroyControlWindow();
    box_->Release();
    DestroyWindow(form_);
    Pump();
    VokaAgentReset();
  }
  static CVOKACtrl* NewBox(int32_t fieldType) {
    CVOKACtrl* box = new CVOKACtrl;
    box->AddRef();
    box->state().fieldType = fieldType;
    box->state().fieldNumber = 1;
    box->state().enableDataEdit = true;
    return box;
  }
  HRESULT Verb(LONG verb, RECT r = RECT{10, 10, 210, 60}) {
    return box_->controlObjectForTest().DoVerb(verb, nullptr, form_, &r);
  }
  HWND form_ = 0;
  CVOKACtrl* box_ = nullptr;
};

TEST_F(BoxVerbs, VerbsActivateTheBoxAndOpenTheTextEditorOnlyWhenTheyShould) {
  // Discarding undo state and verbs below -7 are not handled.
  EXPECT_EQ(Verb(-6), E_NOTIMPL);
  EXPECT_EQ(Verb(-8), E_NOTIMPL);
  EXPECT_EQ(box_->window(), HWND(0));
  // In-place activation without UI: the window, but neither the rectangle
  // nor the editor.
  EXPECT_EQ(Verb(-5), S_OK);
  ASSERT_NE(box_->window(), HWND(0));
  EXPECT_EQ(box_->textEditorForTest(), HWND(0));
  EXPECT_EQ(box_->positionRectForTest().right, 0);
  // The primary verb records the rectangle and edits a text field.
  EXPECT_EQ(Verb(0, RECT{10, 10, 220, 70}), S_OK);
  EXPECT_EQ(box_->positionRectForTest().right, 220);
  EXPECT_NE(box_->textEditorForTest(), HWND(0));
  box_->CancelEditData();
  // Editing disabled: the primary verb only shows the box.
  box_->state().enableDataEdit = false;
  EXPECT_EQ(Verb(0), S_OK);
  EXPECT_EQ(box_->textEditorForTest(), HWND(0));
  // Hide.
  EXPECT_EQ(Verb(-3), S_OK);
  EXPECT_FALSE(IsWindowVisible(box_->window()));
}

// A container lists the box's verbs in its menu and calls them back by
// number, and sizes the box through its content aspect (1).
TEST_F(BoxVerbs, TheContainerListsEditAndPropertiesAndSizesTheContent) {
  const OLEVERB* verbs = nullptr;
  ULONG count = 0;
  ASSERT_EQ(box_->controlObjectForTest().EnumVerbs(&verbs, &count), S_OK);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(verbs[0].lVerb, 0);
  EXPECT_STREQ(verbs[0].lpszVerbName, "&Edit...");
  EXPECT_EQ(verbs[1].lVerb, 1);
  EXPECT_STREQ(verbs[1].lpszVerbName, "&Properties...");
  SIZEL size{5000, 2000};
  EXPECT_EQ(box_->controlObjectForTest().SetExtent(1, &size), S_OK);
  SIZEL got{0, 0};
  EXPECT_EQ(box_->controlObjectForTest().GetExtent(1, &got), S_OK);
  EXPECT_EQ(got.cx, size.cx);
  EXPECT_EQ(got.cy, size.cy);
  EXPECT_EQ(box_->controlObjectForTest().SetExtent(4, &size), E_INVALIDARG);  // the icon aspect
}

TEST_F(BoxVerbs, ATextBoxThatCanBeEditedMergesTheEditMenu) {
  struct Case {
    int32_t fieldType;
    bool edit, swap;
    bool menu;
  } cases[] = {
      {2, true, true, true},
      {9, true, true, false},   // a structure is edited elsewhere
      {2, false, true, false},  // editing disabled
      {2, true, false, false},  // SwapMenus off
  };
  for (const Case& c : cases) {
    CVOKACtrl* box = NewBox(c.fieldType);
    box->state().enableDataEdit = c.edit;
    box->state().swapMenus = c.swap;
    RECT r{10, 10, 210, 60};
    box->controlObjectForTest().DoVerb(-1, nullptr, form_, &r);
    ASSERT_EQ(box->inPlaceMenuForTest() != 0, c.menu) << c.fieldType << c.edit << c.swap;
    if (c.menu) {
      HMENU edit = GetSubMenu(box->inPlaceMenuForTest(), 0);
      ASSERT_NE(edit, HMENU(0));
      EXPECT_EQ(GetMenuItemID(edit, 0), 57643u);  // Undo
    }
    box->DestroyControlWindow();
    box->Release();
  }
}

TEST_F(BoxVerbs, TheDropSourceFollowsEscapeAndTheLeftButton) {
  IDropSource* source = nullptr;
  ASSERT_EQ(box_->QueryInterface(IID_IDropSource, reinterpret_cast<void**>(&source)), S_OK);
  EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON | MK_CONTROL), S_OK);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_CONTROL), DRAGDROP_S_DROP);
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  source->Release();
}

TEST_F(BoxVerbs, AStructureBoxOffersItsPictureAndNoTextWithout) {
  CVOKACtrl* box = NewBox(9);
  VokaDataSource* source = box->MakeDataSource();
  ASSERT_NE(source, nullptr);
  FORMATETC text{CF_TEXT, nullptr, 1, -1, TYMED_HGLOBAL};
  FORMATETC picture{CF_METAFILEPICT, nullptr, 1, -1, TYMED_MFPICT};
  EXPECT_NE(source->QueryGetData(&text), S_OK);
  STGMEDIUM medium{};
  // No picture was drawn: nothing to render.
  EXPECT_NE(source->GetData(&picture, &medium), S_OK);
  source->Release();
  box->Release();
}

// A drag from one text box to another: the press leaves its start square,
// the pointer crosses to the second box and lets go with Ctrl held (a
// move is not allowed: the box's drags only copy).
TEST_F(BoxVerbs, ATextDraggedOntoAnotherBoxBecomesItsValue) {
  Verb(-1, RECT{10, 10, 200, 60});
  VARIANT v = Text("dragged text");
  box_->SetDataValue(v);
  VariantClear(&v);
  CVOKACtrl* other = NewBox(2);
  RECT r{10, 100, 200, 150};
  other->controlObjectForTest().DoVerb(-1, nullptr, form_, &r);
  ASSERT_EQ(RegisterDragDrop(other->window(), other->dropTarget()), S_OK);
  EXPECT_EQ(RegisterDragDrop(other->window(), other->dropTarget()), DRAGDROP_E_ALREADYREGISTERED);

  HWND from = box_->window(), to = other->window();
  VokaTestAgentEnable(true);
  VokaAgentKey(VK_CONTROL, true);
  VokaAgentAddStep([from] { VokaAgentMouseDown(from, 30, 20, VOKA_BUTTON_LEFT); });
  VokaAgentAddStep([from] { VokaAgentMouseMove(from, 40, 24); });
  VokaAgentAddStep([to] { VokaAgentMouseMove(to, 30, 20); });
  VokaAgentAddStep([to] { VokaAgentMouseUp(to, 30, 20, VOKA_BUTTON_LEFT); });
  MSG m;
  while (VokaAgentPendingSteps() > 0 && GetMessageA(&m, 0, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  Pump();
  VokaAgentKey(VK_CONTROL, false);
  Pump();
  VokaTestAgentEnable(false);
  EXPECT_EQ(other->dataHolderForTest().DisplayText(), "dragged text");
  EXPECT_EQ(box_->dataHolderForTest().DisplayText(), "dragged text") << "a copy leaves the source's value";

  // Without Ctrl the target would move, which the box does not allow:
  // nothing is dropped.
  VARIANT w = Text("second");
  box_->SetDataValue(w);
  VariantClear(&w);
  VokaTestAgentEnable(true);
  VokaAgentAddStep([to] { VokaAgentMouseDown(to, 20, 20, VOKA_BUTTON_LEFT); });
  VokaAgentAddStep([to] { VokaAgentMouseMove(to, 30, 20); });
  VokaAgentAddStep([to] { VokaAgentMouseUp(to, 30, 20, VOKA_BUTTON_LEFT); });
  EXPECT_EQ(box_->StartDragDrop(), static_cast<DWORD>(DROPEFFECT_NONE));
  VokaTestAgentEnable(false);
  EXPECT_EQ(other->dataHolderForTest().DisplayText(), "dragged text");

  // Escape over the target cancels the drag, Ctrl or not.
  VokaTestAgentEnable(true);
  VokaAgentKey(VK_CONTROL, true);
  VokaAgentAddStep([to] { VokaAgentMouseDown(to, 20, 20, VOKA_BUTTON_LEFT); });
  VokaAgentAddStep([to] { VokaAgentMouseMove(to, 30, 20); });
  VokaAgentAddStep([] { VokaAgentKey(VK_ESCAPE, true); });
  VokaAgentAddStep([to] { VokaAgentMouseUp(to, 30, 20, VOKA_BUTTON_LEFT); });
  EXPECT_EQ(box_->StartDragDrop(), static_cast<DWORD>(DROPEFFECT_NONE));
  VokaAgentKey(VK_ESCAPE, false);
  VokaAgentKey(VK_CONTROL, false);
  Pump();
  VokaTestAgentEnable(false);
  EXPECT_EQ(other->dataHolderForTest().DisplayText(), "dragged text");

  EXPECT_EQ(RevokeDragDrop(to), S_OK);
  EXPECT_EQ(RevokeDragDrop(to), DRAGDROP_E_NOTREGISTERED);
  other->DestroyControlWindow();
  other->Release();
}

// A press with EnableDrag starts a drag only once the pointer leaves the
// square from two pixels left and above the press to just short of two
// right and below; inside it, the press stays a click.
TEST_F(BoxVerbs, ADragStartsOnlyOutsideTheStartSquare) {
  struct Case {
    int dx, dy;
    bool drags;
  };
  const Case cases[] = {{1, 1, false}, {-2, -2, false}, {0, 1, false}, {2, 0, true}, {0, -3, true}, {-3, 1, true}};
  Verb(-1, RECT{10, 10, 200, 60});
  box_->state().enableDrag = true;
  HWND from = box_->window();
  voka_controls::SetClientTrace(1);
  int x = 20;
  for (const Case& c : cases) {
    x += 25;  // each press elsewhere, so no two make a double click
    VokaDebugCaptureStart();
    VokaTestAgentEnable(true);
    VokaAgentAddStep([from, x] { VokaAgentMouseDown(from, x, 20, VOKA_BUTTON_LEFT); });
    VokaAgentAddStep([from, x, c] { VokaAgentMouseMove(from, x + c.dx, 20 + c.dy); });
    VokaAgentAddStep([from, x, c] { VokaAgentMouseUp(from, x + c.dx, 20 + c.dy, VOKA_BUTTON_LEFT); });
    MSG m;
    while (VokaAgentPendingSteps() > 0 && GetMessageA(&m, 0, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    Pump();
    VokaTestAgentEnable(false);
    const std::string trace = VokaDebugCaptureStop();
    EXPECT_NE(trace.find("ButtonDown Event"), std::string::npos) << c.dx << "," << c.dy;
    EXPECT_EQ(trace.find("StartDragDrop") != std::string::npos, c.drags) << c.dx << "," << c.dy;
  }
  voka_controls::SetClientTrace(0);
}

}  // namespace
