// The 3D page through the dialog engine's tab pages: it shows the first
// selected feature, keeps what a visit typed, refuses to be left with an
// invalid text and stores its texts on OK.
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tab_pages.h"
#include "core/framework/framework_messages.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/page3d.h"
#include "sketch/query3d/tests/query3d_test_support.h"
#include "sketch/view/tests/test_sketch_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using query3d_test::Feature;

constexpr int32_t kHost = 59059;

int32_t Host(QELEvent* event) {
  static const int32_t pages[] = {2059};
  if (event->message == WM_INITDIALOG) QELInitTabs(event->record, 1, pages, 0);
  int32_t result = Edit3DPageProc(event);
  if (event->message == WM_DESTROY) QELCleanUpTabs(event->record);
  return result;
}

class Page3D : public ::testing::Test {
 protected:
  void SetUp() override {
    s_ = NewSketch(32);
    atoms_ = AddChain(s_, 4);
    window_ = std::make_unique<TestSketchWindow>(s_);
  }
  void TearDown() override {
    if (record_) QELEndModelessDialog(record_);
    window_.reset();
  }
  void Open(int32_t selected) {
    for (int32_t i = 0; i < s_->itemCount; ++i) s_->items[i].flags &= ~kItemSelected;
    if (selected >= 0) s_->items[selected].flags |= kItemSelected;
    record_ = QELModelessDialogBox(nullptr, kHost, Host);
    ASSERT_NE(record_, nullptr);
  }
  LRESULT Tab(int code) {
    HWND tabs = GetDlgItem(record_->window, kQELTabControl);
    return SendMessageA(record_->window, WM_COMMAND, MAKEWPARAM(kQELTabControl, code), static_cast<LPARAM>(tabs));
  }
  // Asks to leave the page; true when the page let the engine go ahead.
  // The engine marks a refused change (an answer of 0) in the fifth word
  // of the tab control's data record.
  bool Leave() {
    HWND tabs = GetDlgItem(record_->window, kQELTabControl);
    auto* words = reinterpret_cast<uint32_t*>(GetWindowLongPtrA(tabs, 0));
    if (!words) return false;
    words[4] &= ~0x1000u;
    Tab(3);
    return (words[4] & 0x1000u) == 0;
  }
  std::string Text(int32_t id) {
    char t[128] = {};
    GetDlgItemTextA(record_->window, id, t, sizeof t);
    return t;
  }
  void Type(int32_t id, const char* text) { SetDlgItemTextA(record_->window, id, text); }
  void Ok() { SendMessageA(record_->window, WM_COMMAND, IDOK, 0); }
  Sk3DObject* R(int32_t i) { return SkRec<Sk3DObject>(s_, i); }

  Sketch* s_ = nullptr;
  std::vector<int32_t> atoms_;
  std::unique_ptr<TestSketchWindow> window_;
  QELWindowRecord* record_ = nullptr;
};

TEST_F(Page3D, ShowsTheFeatureAndStoresAnEditedRange) {
  int32_t d = Feature(s_, 56, {atoms_[0], atoms_[3]});
  ASSERT_GE(d, 0);
  R(d)->valueFlag = 1;
  R(d)->low = 1.5;
  R(d)->high = 2.5;
  R(d)->measured = 1.75;
  Set3DName(s_, d, "gap");
  Open(d);
  Tab(2);
  EXPECT_EQ(Text(1087), "Distance");
  EXPECT_EQ(Text(1088), "Angstroms");
  EXPECT_EQ(Text(1082), "&Range:");
  EXPECT_EQ(Text(1083), "1.5 - 2.5");
  EXPECT_EQ(Text(1085), "gap");
  EXPECT_EQ(Text(1081), "1.75 \xC5");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(record_->window, 1080)));
  Type(1083, "5 - 2");
  EXPECT_TRUE(Leave());
  // A later visit shows what was typed, not the record.
  Tab(2);
  EXPECT_EQ(Text(1083), "5 - 2");
  Ok();
  EXPECT_DOUBLE_EQ(R(d)->low, 2);
  EXPECT_DOUBLE_EQ(R(d)->high, 5);
}

TEST_F(Page3D, AnInvalidTextKeepsThePageAndStoresNothing) {
  int32_t e = Feature(s_, 63, {atoms_[0], atoms_[2]});
  R(e)->exclusionRadius[0] = R(e)->exclusionRadius[1] = 2;
  Open(e);
  Tab(2);
  EXPECT_EQ(Text(1083), "2");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(record_->window, 1086)));
  Type(1083, "25");
  EXPECT_FALSE(Leave());
  Ok();
  EXPECT_DOUBLE_EQ(R(e)->exclusionRadius[0], 2);
  Type(1083, "4");
  CheckDlgButton(record_->window, 1086, BST_CHECKED);
  Ok();
  EXPECT_DOUBLE_EQ(R(e)->exclusionRadius[0], 4);
  EXPECT_DOUBLE_EQ(R(e)->exclusionRadius[1], 4);
  EXPECT_EQ(R(e)->ignore, 1);
}

TEST_F(Page3D, WithoutASelectedFeatureThePageIsNotHandled) {
  Open(atoms_[0]);
  EXPECT_EQ(Tab(2), 0);
  EXPECT_EQ(Text(1083), "");
}

TEST_F(Page3D, DataFeaturesShowTheFieldAndTheQuery) {
  int32_t a = Feature(s_, kObj3DAtomData, {atoms_[1]});
  Set3DName(s_, a, "charge");
  Set3DQueryText(s_, a, ">0");
  Open(a);
  Tab(2);
  EXPECT_EQ(Text(1082), "&Field:");
  EXPECT_EQ(Text(1084), "&Query:");
  EXPECT_EQ(Text(1083), "charge");
  EXPECT_EQ(Text(1085), ">0");
  // Nothing measured: the measured value's label is greyed.
  EXPECT_EQ(Text(1081), "");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(record_->window, 1080)));
  Type(1085, "<2");
  Ok();
  char q[64];
  Get3DQueryText(s_, a, q, sizeof q);
  EXPECT_STREQ(q, "<2");
}

}  // namespace
