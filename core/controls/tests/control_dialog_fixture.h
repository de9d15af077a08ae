// A modeless framework dialog holding one control of each kind that the
// control functions serve, for the time of a test.
#pragma once

#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/tests/dialog_test_templates.h"
#include "core/framework/tests/framework_fixture.h"

// A modeless dialog is built from an in-memory template before each test and ended after it, and
// tests reach its controls through the record and the ids below. The template lives as a member of
// the fixture, so its resource is there before the dialog is made and outlasts it.
enum : int32_t {
  kEdit = 301,
  kList = 302,
  kCombo = 303,
  kTree = 304,
  kScroll = 305,
  kOther = 307,
  kSortedList = 308,
  kLabel = 309,
};

class ControlDialogTest : public FrameworkTest {
 protected:
  static constexpr uint16_t kTemplate = 721;
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    // With no parent record given, the dialog stands alone; its events go to RecordingCallback,
    // where tests can count them.
    record_ = QELModelessDialogBox(nullptr, kTemplate, RecordingCallback);
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override {
    // The dialog has to end while the framework is still up, so this comes before the base class's
    // teardown.
    QELEndModelessDialog(record_);
    FrameworkTest::TearDown();
  }
  // Gives 0 when the dialog has no such control, which tests use to see that one is gone.
  HWND Control(int32_t id) const { return GetDlgItem(record_->window, id); }

  TestDialogResource template_{kTemplate,
                               "Controls",
                               {{"Edit", "", kEdit, ES_AUTOHSCROLL | WS_TABSTOP, 4, 4, 80, 12},
                                {"ListBox", "", kList, WS_VSCROLL, 4, 20, 60, 40},
                                {"ComboBox", "", kCombo, CBS_DROPDOWN, 4, 64, 40, 60},
                                {"SysTreeView32", "", kTree, TVS_HASLINES, 90, 20, 60, 50},
                                {"ScrollBar", "", kScroll, SBS_VERT, 154, 4, 8, 60},
                                {"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 90, 80, 30, 14},
                                {"Button", "Other", kOther, BS_PUSHBUTTON, 124, 80, 30, 14},
                                {"ListBox", "", kSortedList, LBS_SORT | WS_VSCROLL, 4, 100, 60, 30},
                                {"Static", "label", kLabel, SS_LEFT, 90, 4, 30, 10}},
                               170,
                               140};
  QELWindowRecord* record_ = nullptr;
};
