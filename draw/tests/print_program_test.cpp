// File > Print in the drawing program: the window's page goes to the
// printer as one page, and the window afterwards shows what it showed
// before, the sketch unchanged.
#include "core/printing/printing.h"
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
