// Printing a form window of the running program to the PDF printer: pages
// per layout and scope, and the window's record after printing.
#include "base/print/form_print.h"

#include "base/forms/form_record.h"
#include "base/print/header_footer.h"
#include "base/shell/form_window_stack.h"
#include "base/shell/tests/base_program.h"
#include "core/printing/printing.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class FormPrint : public BaseProgramTest {
 protected:
  void TearDown() override {
    QELClosePrinter();
    QELResetPrinter();
    QELDisableOpenPrintDialog(0);
    SetPrintFormsPerPage(0, 1, 1);
    SetPrintScope(0, 0);
    SetPrintMargins(1.0, 1.0, 1.0, 1.0, 0.25, 0.25, 2);
    BaseProgramTest::TearDown();
  }
  // Prints the window in Browse mode with the hit list of all records,
  // starting on the second record; the pages of the PDF written, or -1.
  int Print(int32_t across, int32_t down, int32_t list, int32_t* rootAfter, const char* footer = nullptr) {
    std::filesystem::remove_all(home_.path() + "/print");
    QELWindowRecord* window = Windows().front();
    FormWindowRecord* record = PushFormWindow(window);
    if (record == nullptr) return -1;
    record->mode = kModeBrowse;
    SetFormMode(record->form, kModeBrowse);
    EXPECT_EQ(DSFindAll(), 1);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    if (form->path == 0) form->path = DSGetPath(0);
    if (footer != nullptr) {
      HeaderFooterEntry item{QELEditTextFromStr(footer, nullptr, 0, 0), 0};
      SetHeaderFooterItem(form->headerFooter, kCenterFooter, &item);
      SetHeaderFooterAligns(form->headerFooter);
    }
    DSClearPath(form->path);
    DSIncrementPath(form->path, 0);
    DSSetPath(form->path);
    QELGlobalUnlock(record->form);
    SetPrintFormsPerPage(0, across, down);
    SetPrintScope(list, 0);
    QELDisableOpenPrintDialog(1);
    int32_t printed = PrintForm(window, record, 2);
    form = static_cast<FormRecord*>(QELGlobalLock(record->form));
    *rootAfter = DSGetIndexAtContext(form->path, 0);
    QELGlobalUnlock(record->form);
    PopFormWindow(record);
    return printed == 1 ? PdfPages() : -1;
  }
  int PdfPages() {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
      if (entry.path().extension() != ".pdf") continue;
      pdf_ = entry.path().string();
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string s = text.str();
      int pages = 0;
      for (size_t at = s.find("/Type /Page"); at != std::string::npos; at = s.find("/Type /Page", at + 1))
        if (s.compare(at, 12, "/Type /Pages") != 0) ++pages;
      return pages;
    }
    return -1;
  }
  // Dark pixels of page n of the PDF at 50 dpi in rows [top, bottom) as
  // fractions of the page height; -1 when it cannot be read.
  int DarkPixels(int page, double top, double bottom) { return DarkPixelsIn(page, top, bottom, 0.0, 1.0); }
  // The same in columns [left, right) as fractions of the page width.
  int DarkPixelsIn(int page, double top, double bottom, double left, double right) {
    std::string base = home_.path() + "/page";
    std::string command = "pdftoppm -r 50 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) +
                          " -singlefile '" + pdf_ + "' '" + base + "'";
    if (std::system(command.c_str()) != 0) return -1;
    std::ifstream in(base + ".pgm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, maxval = 0;
    in >> magic >> w >> h >> maxval;
    in.get();
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    if (!in) return -1;
    int dark = 0;
    for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y)
      for (int x = static_cast<int>(left * w); x < static_cast<int>(right * w); ++x)
        dark += px[static_cast<size_t>(y) * w + x] < 128;
    return dark;
  }
  std::string pdf_;
};

TEST_F(FormPrint, PagesFollowTheLayoutAndTheWindowKeepsItsRecord) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  // The sample database holds three records; its form is 6 x 4 inches,
  // and a letter page inside 1-inch margins takes two of them at full size.
  struct Case {
    int32_t across, down, list, pages;
  } cases[] = {
      {1, 1, 1, 3},  // one form a page for each record of the list
      {2, 3, 1, 1},  // six cells a page
      {0, 0, 1, 2},  // as many full-size forms as fit: two a page
      {1, 1, 0, 1},  // the current record alone
  };
  for (const Case& c : cases) {
    int32_t root = -1;
    EXPECT_EQ(Print(c.across, c.down, c.list, &root), c.pages)
        << c.across << " x " << c.down << (c.list ? " list" : " record");
    EXPECT_EQ(root, 2) << "the window shows the record it showed before";
    EXPECT_EQ(LastPrintedPageCountForTest(), c.pages);
  }
}

// As many forms as fit at full size: a form wider than the page's body is
// cut at the body's right edge, not printed over the margin.
TEST_F(FormPrint, AFullSizeFormWiderThanTheBodyStopsAtItsMargin) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  // Letter paper with 4 inches on the right: a body 3.5 inches wide (from
  // 1 to 4.5 of 8.5 inches) for the 6-inch form.
  SetPrintMargins(1.0, 4.0, 1.0, 1.0, 0.25, 0.25, 2);
  int32_t root = -1;
  ASSERT_GE(Print(0, 0, 0, &root), 1);
  EXPECT_GT(DarkPixelsIn(1, 0.1, 0.5, 0.12, 0.52), 100) << "the form's left part is printed";
  EXPECT_EQ(DarkPixelsIn(1, 0.1, 0.5, 0.55, 1.0), 0) << "nothing right of the body";
}

TEST_F(FormPrint, TheFooterPrintsOnEveryPageWithItsNumber) {
  ASSERT_EQ(Start(Database("a.db")), 1);
  ASSERT_FALSE(Windows().empty());
  int32_t root = -1;
  ASSERT_EQ(Print(1, 1, 1, &root, "Page &[Page] of the report"), 3);
  for (int page = 1; page <= 3; ++page) {
    EXPECT_GT(DarkPixels(page, 0.85, 1.0), 20) << "footer on page " << page;
    // The form itself, labels and data, fills the upper half.
    EXPECT_GT(DarkPixels(page, 0.0, 0.5), 100) << "the form on page " << page;
  }
  if (const char* keep = std::getenv("VOKA_KEEP_PRINT")) std::filesystem::copy_file(pdf_, keep);
}

}  // namespace
