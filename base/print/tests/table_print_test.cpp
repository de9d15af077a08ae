// Printing forms with table boxes: the lots table and the branched table
// of the browsing fixture printed for the whole list; the window keeps its
// record, path and table positions.
#include "base/browse/branch_cursors.h"
#include "base/browse/record_display.h"
#include "base/browse/tests/browse_database.h"
#include "base/database/tests/keep_picture.h"
#include "base/forms/form_record.h"
#include "base/forms/table_record.h"
#include "base/forms/table_rows.h"
#include "base/print/form_print.h"
#include "base/print/header_footer.h"
#include "base/print/print_command.h"
#include "base/shell/form_window_events.h"
#include "core/framework/window_ops.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/forms/current_object.h"
#include "base/shell/menu_states.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/printing/printing.h"
#include "core/styledtext/edit_text.h"
#include "platform/handles.h"
#include "platform/memory.h"
#include "platform/test_agent.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/query/q_language.h"

#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TablePrint : public BaseProgramTest {
 protected:
  void TearDown() override {
    if (record_ != nullptr) PopFormWindow(record_);
    record_ = nullptr;
    QELClosePrinter();
    QELResetPrinter();
    QELDisableOpenPrintDialog(0);
    SetPrintFormsPerPage(0, 1, 1);
    SetPrintScope(0, 0);
    BaseProgramTest::TearDown();
  }
  void Open() {
    DSInit(10, nullptr);
    std::string error;
    std::string path = MakeBrowseDatabase(docs_, &error);
    DSEnd();
    ASSERT_FALSE(path.empty()) << error;
    ASSERT_EQ(Start(path), 1);
    ASSERT_EQ(Windows().size(), 1u);
    window_ = Windows()[0];
    record_ = PushFormWindow(window_);
    ASSERT_NE(record_, nullptr);
    SetFormWindowModeAndButtons(window_, record_, kModeBrowse);
    // Three records keep the pages few.
    QParsed* parsed = QParse("ID < 4", 0);
    ASSERT_NE(parsed, nullptr);
    ASSERT_EQ(QSearch(parsed), 1);
    QFree(parsed);
    FillFormData(record_->form, 0);
  }
  FormRecord* Form() { return static_cast<FormRecord*>(QELGlobalLock(record_->form)); }
  void Done() { QELGlobalUnlock(record_->form); }
  // The bytes of a table's cursor tree (its row paths for a lots table).
  std::string Tree(int32_t index) {
    FormObject* table = FormObjAt(Form(), index);
    QELGlobalHandle tree = GetBranchPath(table);
    std::string bytes;
    if (tree != 0) {
      bytes.assign(static_cast<const char*>(QELGlobalLock(tree)), QELGlobalSize(tree));
      QELGlobalUnlock(tree);
    }
    Done();
    return bytes;
  }
  int32_t PrintList(int32_t current) {
    std::filesystem::remove_all(home_.path() + "/print");
    FormRecord* form = Form();
    form->current = current;
    Done();
    SetPrintFormsPerPage(0, 1, 1);
    SetPrintScope(1, 0);
    QELDisableOpenPrintDialog(1);
    if (PrintForm(window_, record_, 2) != 1) return -1;
    return LastPrintedPageCountForTest();
  }
  std::string Pdf() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path()))
      if (entry.path().extension() == ".pdf") return entry.path().string();
    return "";
  }
  QELWindowRecord* window_ = nullptr;
  FormWindowRecord* record_ = nullptr;
};

TEST_F(TablePrint, TablesGoOnOverPagesAndTheWindowKeepsItsPlace) {
  Open();
  FormRecord* form = Form();
  int32_t rootBefore = DSGetIndexAtContext(form->path, 0);
  Done();
  std::string branchedBefore = Tree(kTableBranched);

  // The lots table current: every record of the list is printed, a page
  // for each record at least.
  int32_t pages = PrintList(kTableLots);
  EXPECT_GE(pages, 2);
  std::string pdf = Pdf();
  ASSERT_FALSE(pdf.empty());
  const char* keep = std::getenv("VOKA_PNG_DIR");
  std::string picture = (keep ? std::string(keep) : home_.path()) + "/table-print";
  std::string command = "pdftoppm -r 60 -png -f 1 -l 1 -singlefile '" + pdf + "' '" + picture + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  form = Form();
  EXPECT_EQ(DSGetIndexAtContext(form->path, 0), rootBefore);
  Done();

  // The branched table current: its rows of the three records fit one
  // page; its cursor tree is stepped while printing and put back.
  EXPECT_EQ(PrintList(kTableBranched), 1);
  EXPECT_EQ(Tree(kTableBranched), branchedBefore);
  form = Form();
  EXPECT_EQ(DSGetIndexAtContext(form->path, 0), rootBefore);
  Done();
}

// The header's ending context: with the branched table current it is
// that uncoupled table, as the Print dialog describes it; with the lots
// table current it is the deepest context of the record path.
TEST_F(TablePrint, TheHeaderNamesAnUncoupledTableAsTheEndingContext) {
  Open();
  FormRecord* form = Form();
  HeaderFooterEntry item{QELEditTextFromStr("Ends at &[Ending Context Path]", nullptr, 0, 0), 0};
  ASSERT_NE(item.text, 0u);
  SetHeaderFooterItem(form->headerFooter, kCenterHeader, &item);
  SetHeaderFooterAligns(form->headerFooter);
  Done();
  auto FirstPageText = [this]() {
    std::string text = home_.path() + "/page.txt";
    std::string command = "pdftotext -f 1 -l 1 '" + Pdf() + "' '" + text + "'";
    if (std::system(command.c_str()) != 0) return std::string("(pdftotext failed)");
    std::ifstream in(text);
    std::stringstream all;
    all << in.rdbuf();
    // The PDF places its glyphs one by one: the text read back has no
    // blanks to rely on.
    std::string glyphs;
    for (char c : all.str())
      if (!std::isspace(static_cast<unsigned char>(c))) glyphs += c;
    return glyphs;
  };
  ASSERT_GE(PrintList(kTableBranched), 1);
  std::string branched = FirstPageText();
  EXPECT_NE(branched.find("Endsat(UncoupledTable)"), std::string::npos) << branched;
  ASSERT_GE(PrintList(kTableLots), 1);
  std::string lots = FirstPageText();
  EXPECT_NE(lots.find("Endsat"), std::string::npos) << lots;
  EXPECT_EQ(lots.find("(UncoupledTable)"), std::string::npos) << lots;
}

// The live drawing objects a print job uses: device contexts, pens,
// brushes, fonts, bitmaps, regions and pictures.
std::vector<size_t> LiveDrawingObjects() {
  using voka::HandleKind;
  std::vector<size_t> counts;
  for (HandleKind kind : {HandleKind::DeviceContext, HandleKind::Pen, HandleKind::Brush, HandleKind::Font,
                          HandleKind::Bitmap, HandleKind::Region, HandleKind::Metafile, HandleKind::EnhMetafile})
    counts.push_back(voka::HandleCount(kind));
  return counts;
}

// File > Print, again and again, with a box, the lots table or the
// branched table current, for the list or the current record, one form a
// page or a grid: each job prints the same pages and leaves no memory
// block and no drawing object behind (the form keeps a branched table,
// whose cursor tree is saved and put back by every job).
TEST_F(TablePrint, PrintingAgainTakesNoMoreMemory) {
  Open();
  HWND frame = QELGetFrameHandle();
  struct Case {
    int32_t current, list, context, across, down;
  } cases[] = {
      {kBoxId, 1, 0, 1, 1},
      {kBoxId, 0, 0, 2, 3},
      {kTableLots, 1, kFieldLots, 1, 1},
      {kTableBranched, 1, 0, 1, 1},
      {kTableBranched, 0, kFieldLots, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "current " << c.current << (c.list ? " list" : " record") << " from "
                                    << c.context << ", " << c.across << " x " << c.down);
    FormRecord* form = Form();
    form->current = c.current;
    // File > Print takes the layout from the form.
    form->formsAcross = c.across;
    form->formsDown = c.down;
    Done();
    auto print = [&] {
      SetPrintScope(c.list, c.context);
      QELDisableOpenPrintDialog(1);
      SendMessageA(frame, WM_COMMAND, 528, 0);
      Pump();
      return LastPrintedPageCountForTest();
    };
    const int32_t pages = print();
    ASSERT_GE(pages, 1);
    const size_t blocks = VokaMemoryBlockCount();
    const std::vector<size_t> drawing = LiveDrawingObjects();
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(print(), pages);
      EXPECT_EQ(VokaMemoryBlockCount(), blocks) << "round " << round;
      EXPECT_EQ(LiveDrawingObjects(), drawing) << "round " << round;
    }
  }
  EXPECT_EQ(Messages(), "");
}

// The labels of a tree control's items, depth first.
std::vector<std::string> TreeLabels(HWND tree, std::vector<LPARAM>* items) {
  std::vector<std::string> labels;
  std::function<void(LPARAM)> walk = [&](LPARAM item) {
    for (; item != 0; item = static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, item))) {
      char label[64] = "";
      TVITEMA info{};
      info.mask = TVIF_TEXT | TVIF_HANDLE;
      info.hItem = reinterpret_cast<HTREEITEM>(item);
      info.pszText = label;
      info.cchTextMax = sizeof label;
      SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info));
      labels.push_back(label);
      items->push_back(item);
      walk(static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, item)));
    }
  };
  walk(static_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
  return labels;
}

// With the record path down to a LOTS entry, Customize offers the contexts
// from the root to LOTS (no data field, no other group), and the one
// chosen becomes the starting context the Print dialog describes.
TEST_F(TablePrint, CustomizeOffersTheContextsAboveTheEndingContext) {
  Open();
  FormRecord* form = Form();
  DSSetCursorContext(kFieldLots);
  QELGlobalHandle lots = DSGetPath(kFieldLots);
  ASSERT_NE(lots, 0u);
  DSDeletePath(form->path);
  form->path = lots;
  form->current = kBoxId;
  Done();
  std::vector<std::string> labels;
  std::string description;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Print", [&](HWND dialog) {
    VokaAgentWhenWindow("#32770", "Customized Data Selection", [&](HWND customize) {
      HWND tree = GetDlgItem(customize, 23);
      std::vector<LPARAM> items;
      labels = TreeLabels(tree, &items);
      if (!items.empty()) SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, items.back());
      KeepPicture(customize, "customize-data-selection");
      SendMessageA(customize, WM_COMMAND, IDOK, 0);
    });
    KeepPicture(dialog, "print");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(45, BN_CLICKED), 0);
    char text[1100] = "";
    GetDlgItemTextA(dialog, 44, text, sizeof text);
    description = text;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(PrintCommand(window_, record_, 2), 0);
  EXPECT_EQ(labels, (std::vector<std::string>{"<ROOT>", "<LOTS>"}));
  EXPECT_EQ(GetPrintLayoutState()->scopeContext, kFieldLots);
  EXPECT_NE(description.find("starting context of LOTS to the ending context of LOTS."), std::string::npos)
      << description;
  EXPECT_EQ(VokaAgentFailures(), 0);
}

// The pixels of the window's client area after the paints it has pending
// (the caption changes with the active window; the client area does not).
std::vector<COLORREF> ClientPixels(HWND window) {
  UpdateWindow(window);
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  std::vector<COLORREF> pixels;
  for (LONG y = client.top; y < client.bottom; ++y)
    for (LONG x = client.left; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return pixels;
}

// While the Print dialog runs the form window shows no current-object
// mark; afterwards the mark is back where it was.
TEST_F(TablePrint, TheCurrentObjectsMarkIsOffWhileThePrintDialogRuns) {
  Open();
  HWND window = window_->window;
  auto mark = [&](bool on) {
    FormRecord* form = Form();
    for (int32_t i = 0; i < form->count; ++i) FormObjAt(form, i)->flags &= ~kObjCurrent;
    form->current = kBoxAmw;
    if (on) FormObjAt(form, kBoxAmw)->flags |= kObjCurrent;
    Done();
    InvalidateRect(window, nullptr, TRUE);
    return ClientPixels(window);
  };
  std::vector<COLORREF> unmarked = mark(false);
  std::vector<COLORREF> marked = mark(true);
  ASSERT_FALSE(marked.empty());
  ASSERT_TRUE(marked != unmarked);
  std::vector<COLORREF> during;
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Print", [&](HWND dialog) {
    during = ClientPixels(window);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(PrintCommand(window_, record_, 2), 0);
  EXPECT_TRUE(during == unmarked) << "the mark shows while the dialog runs";
  EXPECT_TRUE(ClientPixels(window) == marked) << "the mark is not back";
  EXPECT_EQ(VokaAgentFailures(), 0);
}

}  // namespace
