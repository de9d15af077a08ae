// File > Print in the drawing program: the window's page goes to the
// printer as one page, and the window afterwards shows what it showed
// before, the sketch unchanged. A PL program's PrintSketch prints on the
// current window's page.
#include "core/printing/printing.h"
#include "devtools/plasm/plasm.h"
#include "pl/core/host_calls.h"
#include "pl/core/program_table.h"
#include "pl/host/pl_bindings.h"
#include "draw/tests/canvas_program.h"
#include "sketch/model/obj_header.h"
#include "sketch/model/sketch.h"
#include "sketch/view/tests/printed_pages.h"

#include <filesystem>
#include <vector>

namespace {

constexpr int32_t kPrint = 512 + 13;  // File > Print

class PrintProgram : public CanvasProgramTest {};

TEST_F(PrintProgram, ThePageIsPrintedOnOnePageAndTheScreenIsAsBefore) {
  std::vector<COLORREF> before = ClientPixels(window_->window);
  std::vector<SkRect> bounds;
  uint32_t flags = 0;
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    flags = d->sketch->flags;
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) bounds.push_back(SkHeader(c, i)->bounds);
  });
  QELDisableOpenPrintDialog(1);
  Menu(kPrint);
  QELDisableOpenPrintDialog(0);
  QELResetPrinter();
  std::vector<std::filesystem::path> pdfs = PrintedPdfsUnder(home_.path());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(PdfPageCount(pdfs[0]), 1u);
  WithSketchWindow(window_, [&](SketchWindowData* d) {
    EXPECT_EQ(d->sketch->flags, flags) << "printing is no edit";
    Sketch* c = GetObjChildSketch(d->sketch, 0);
    for (int32_t i = 0; c != nullptr && i < c->itemCount; ++i) {
      EXPECT_EQ(SkHeader(c, i)->bounds.left, bounds[static_cast<size_t>(i)].left) << "bounds at screen resolution";
      EXPECT_EQ(SkHeader(c, i)->bounds.bottom, bounds[static_cast<size_t>(i)].bottom);
    }
  });
  Pump();
  EXPECT_TRUE(ClientPixels(window_->window) == before) << "the screen as before";
}

}  // namespace


namespace {

// The body of PRINTIT and PRINTNOW: a copy of the active window's sketch
// printed, with the print dialog switched off by the program meanwhile.
std::string PrintBody() {
  return "  pushb 0\n  xcall AllowPrintDialog\n  xres GetActiveWindowId\n  xcall GetActiveWindowId\n  storei 1 1\n"
         "  xres GetWindowSketchCopy\n  loadi 1 1\n  xcall GetWindowSketchCopy\n  storei 1 5\n"
         "  loadi 1 5\n  xcall PrintSketch\n  pushb 1\n  xcall AllowPrintDialog\n";
}

TEST_F(PrintProgram, APLMenuItemPrintsASketchOnTheWindowsPageAndWithoutAWindowNothingIsPrinted) {
  const std::string text = "stack 1024\nproc MAIN 0 0\n  reserve 20\n  ret 0\nproc PRINTIT 1 1\n" + PrintBody() +
                           "  ret 0\nproc PRINTNOW 2 1 result int 4\n" + PrintBody() + "  pushi 0\n  storei 0 -19\n  ret 0\n";
  std::string path = Doc("print.epl"), error;
  ASSERT_TRUE(plasm::AssembleToFile(text, path, &error)) << error;
  ASSERT_EQ(pl::LoadPLProgram(path.c_str()), 1);
  int32_t done = -1;
  ASSERT_EQ(pl::CallPLIntFunctionByName("PrintNow", &done), 0);
  QELResetPrinter();
  EXPECT_TRUE(PrintedPdfsUnder(home_.path()).empty()) << "no current window, no page";
  int32_t item = pl::PLAppendMenuItem(0x0300, "Print it", "PrintIt");
  ASSERT_GT(item, 0);
  Menu(item);
  QELResetPrinter();
  std::vector<std::filesystem::path> pdfs = PrintedPdfsUnder(home_.path());
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(PdfPageCount(pdfs[0]), 1u);
  pl::PLClearBindingsForTest();
}

}  // namespace
