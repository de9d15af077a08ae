// The Print dialog answered by the test agent: OK prints the list to the
// PDF printer, Cancel prints nothing; the description of what prints.
#include "base/print/print_command.h"

#include "base/forms/form_record.h"
#include "base/print/form_print.h"
#include "base/print/page_layout.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/menus/popup_control.h"
#include "core/printing/printing.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PrintCommandTest : public BaseProgramTest {
 protected:
  void TearDown() override {
    QELDisableOpenPrintDialog(0);
    SetPrintFormsPerPage(0, 1, 1);
    SetPrintScope(0, 0);
    BaseProgramTest::TearDown();
  }
  // Runs the command with the agent pressing button on the Print dialog
  // after choosing the list; the description the dialog showed.
  int32_t Run(int button, std::string* description) {
    QELWindowRecord* window = Windows().front();
    FormWindowRecord* record = PushFormWindow(window);
    if (record == nullptr) return -1;
    record->mode = kModeBrowse;
    SetFormMode(record->form, kModeBrowse);
    DSFindAll();
    SetPrintFormsPerPage(0, 1, 1);
    QELDisableOpenPrintDialog(1);
    VokaTestAgentEnable(true);
    VokaAgentWhenWindow("#32770", "Print", [button, description](HWND dialog) {
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(37, BN_CLICKED), 0);
      char text[1100] = "";
      GetDlgItemTextA(dialog, 44, text, sizeof text);
      *description = text;
      SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    });
    int32_t printed = PrintCommand(window, record, 2);
    PopFormWindow(record);
    return printed;
  }
};

TEST_F(PrintCommandTest, OkPrintsEveryRecordOfTheListAndCancelNothing) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  std::string description;
  EXPECT_EQ(Run(IDCANCEL, &description), 0);
  // The root context by its name: its path name is empty.
  char root[32] = "";
  DSGetFieldName(root, 0);
  ASSERT_NE(root[0], '\0');
  EXPECT_EQ(description.rfind(std::string("For each record on the list, all data from the starting context of ") + root +
                                  " to the ending context of " + root + ".",
                              0),
            0u)
      << description;
  EXPECT_NE(description.find("Note: The ending context is set by the currently selected box or table."),
            std::string::npos);
  EXPECT_EQ(Run(IDOK, &description), 1);
  EXPECT_EQ(LastPrintedPageCountForTest(), 3);
}

// Customize (4602) from the Print dialog: its starting contexts are a
// field tree, and OK keeps a starting context the print can use.
TEST_F(PrintCommandTest, CustomizeShowsATreeOfContextsAndOkKeepsAUsableContext) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  std::string treeClass, description;
  QELWindowRecord* window = Windows().front();
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  record->mode = kModeBrowse;
  SetFormMode(record->form, kModeBrowse);
  QELDisableOpenPrintDialog(1);
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Print", [&](HWND dialog) {
    VokaAgentWhenWindow("#32770", "Customized Data Selection", [&](HWND customize) {
      HWND tree = GetDlgItem(customize, 23);
      char name[64] = "";
      GetClassNameA(tree, name, sizeof name);
      treeClass = name;
      LPARAM root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
      SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, root);
      SendMessageA(customize, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(45, BN_CLICKED), 0);
    char text[1100] = "";
    GetDlgItemTextA(dialog, 44, text, sizeof text);
    description = text;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(PrintCommand(window, record, 2), 0);
  PopFormWindow(record);
  EXPECT_EQ(treeClass, "SysTreeView32");
  EXPECT_EQ(GetPrintLayoutState()->scopeContext, 0);  // the root, the only context here
  EXPECT_EQ(description.rfind("For the current record, all data from the starting context of ", 0), 0u) << description;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// Page Layout from the Print dialog comes back to the Print dialog, which
// then prints with the layout chosen there: two forms down a page.
TEST_F(PrintCommandTest, PageLayoutFromThePrintDialogReturnsToIt) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  QELWindowRecord* window = Windows().front();
  FormWindowRecord* record = PushFormWindow(window);
  ASSERT_NE(record, nullptr);
  record->mode = kModeBrowse;
  SetFormMode(record->form, kModeBrowse);
  DSFindAll();
  SetPrintFormsPerPage(0, 1, 1);
  QELDisableOpenPrintDialog(1);
  VokaTestAgentEnable(true);
  std::vector<std::string> seen;
  VokaAgentWhenWindow("#32770", "Print", [&](HWND print) {
    seen.push_back("Print");
    SendMessageA(print, WM_COMMAND, MAKEWPARAM(37, BN_CLICKED), 0);
    VokaAgentWhenWindow("#32770", "Page Layout", [&](HWND layout) {
      seen.push_back("Page Layout");
      // Item 3 of the Vertical popup: 2 down.
      SendDlgItemMessageA(layout, kLayoutDownPopup, QELM_POPUPSELECT, 3, 0);
      VokaAgentWhenWindow("#32770", "Print", [&](HWND again) {
        seen.push_back("Print");
        SendMessageA(again, WM_COMMAND, MAKEWPARAM(37, BN_CLICKED), 0);
        SendMessageA(again, WM_COMMAND, IDOK, 0);
      });
      SendMessageA(layout, WM_COMMAND, kLayoutClose, 0);
    });
    SendMessageA(print, WM_COMMAND, MAKEWPARAM(43, BN_CLICKED), 0);
  });
  PrintCommand(window, record, 2);
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
  int32_t down = form->formsDown;
  QELGlobalUnlock(record->form);
  PopFormWindow(record);
  EXPECT_EQ(seen, (std::vector<std::string>{"Print", "Page Layout", "Print"}));
  EXPECT_EQ(down, 2);
  // Three records, two a page.
  EXPECT_EQ(LastPrintedPageCountForTest(), 2);
  EXPECT_EQ(VokaAgentFailures(), 0);
}

TEST(PrintDescription, FormsAndQueryModeName) {
  EXPECT_EQ(BuildPrintDescription(kModeForms, 37, 0, 0), "Form with field names");
  EXPECT_EQ(BuildPrintDescription(kModeQuery, 36, 0, 0), "Form with query");
  EXPECT_NE(BuildPrintDescription(kModeBrowse, 36, 0, -1).find("(Uncoupled Table)"), std::string::npos);
}

}  // namespace
