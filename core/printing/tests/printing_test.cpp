// Page sizes, the page set-up code and a print job on the PDF printer.
#include "core/framework/tests/framework_fixture.h"
#include "core/drawing/drawing_layer.h"
#include "core/printing/printing.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the page code and size tables directly, then runs whole jobs through the framework and
// inspects what they leave behind. The job tests share a fixture that starts the program and
// resets the printer state afterwards, because the settings outlive a single test. Printed output
// is judged from the PDF files under the test's home directory, once by counting page objects and
// once by measuring the pixels of a rendered page. The cancel test drives the abort dialog with
// posted mouse messages while a page is being ended.
TEST(PageCodeTest, CodesOfPaperAndOrientation) {
  struct Case {
    int32_t paper;
    int32_t orientation;
    uint8_t code[4];
  } cases[] = {
      {9, 2, {'A', '4', 'L', 0}}, {9, 1, {'A', '4', 'P', 0}},  {1, 1, {'L', 'T', 'P', 0}},
      {5, 2, {'L', 'G', 'L', 0}}, {13, 1, {'B', '5', 'P', 0}}, {70, 1, {70, 0, 'P', 0}},
      {300, 2, {44, 1, 'L', 0}},
  };
  for (const Case& c : cases) {
    uint8_t code[4] = {9, 9, 9, 9};
    qelPageCode(c.paper, c.orientation, code);
    EXPECT_EQ(0, std::memcmp(code, c.code, 4)) << c.paper;
    int32_t paper = 0;
    int32_t orientation = 0;
    qelPageFromCode(c.code, &paper, &orientation);
    EXPECT_EQ(paper, c.paper);
    EXPECT_EQ(orientation, c.orientation);
  }
  // Anything but 'L' reads as portrait.
  const uint8_t odd[4] = {'A', '4', 'x', 0};
  int32_t orientation = 0;
  qelPageFromCode(odd, nullptr, &orientation);
  EXPECT_EQ(orientation, 1);
}

// Covers both inch and metric rows. Codes 0, 24, 42 and 999 have no row and must give the fallback
// of 85 by 110. Paper 8 shows the rounding: 420 mm is 42127 / 254 = 165.
TEST(PageCodeTest, PaperSizesInTenthsOfAnInch) {
  struct Case {
    int32_t paper;
    int32_t width;
    int32_t height;
  } cases[] = {{9, 83, 117},   {1, 85, 110},   {8, 117, 165},  {11, 58, 83},   {4, 170, 110},
               {999, 85, 110}, {0, 85, 110},   {2, 85, 110},   {18, 85, 110},  {3, 110, 170},
               {17, 110, 170}, {5, 85, 140},   {6, 55, 85},    {7, 75, 105},   {14, 85, 130},
               {41, 85, 130},  {16, 100, 140}, {19, 39, 89},   {20, 41, 95},   {21, 45, 104},
               {22, 45, 110},  {23, 50, 115},  {37, 39, 75},   {38, 36, 65},   {39, 149, 110},
               {40, 85, 120},  {10, 83, 117},  {12, 98, 139},  {13, 72, 101},  {15, 85, 108},
               {27, 43, 87},   {28, 64, 90},   {29, 128, 180}, {30, 90, 128},  {31, 45, 64},
               {32, 45, 90},   {33, 98, 139},  {34, 69, 98},   {35, 69, 49},   {36, 43, 91},
               {24, 85, 110},  {42, 85, 110}};
  for (const Case& c : cases) {
    int32_t w = 0;
    int32_t h = 0;
    qelPaperTenths(c.paper, &w, &h);
    EXPECT_EQ(w, c.width) << c.paper;
    EXPECT_EQ(h, c.height) << c.paper;
  }
}

// Starts the framework for each test. The printer is closed and reset before the base class shuts
// down, which also returns the job counter to 1, so expected file names do not depend on the order
// of the tests.
class PrintJobTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
  }
  void TearDown() override {
    QELClosePrinter();
    QELResetPrinter();
    FrameworkTest::TearDown();
  }
  std::vector<std::filesystem::path> PdfFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
      if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    }
    return files;
  }
};

TEST_F(PrintJobTest, NoDialogJobMakesATwoPagePdfNamedFromTheDocument) {
  QELDisableOpenPrintDialog(1);
  ASSERT_EQ(QELOpenPrinter(), 1);
  EXPECT_EQ(QELIsPrintingOn(), 1);
  EXPECT_NE(QELGetPrinterDC(), 0u);
  ASSERT_EQ(QELStartPrinter(), 1);
  EXPECT_EQ(QELEjectPage(), 1);
  QELClosePrinter();
  EXPECT_EQ(QELIsPrintingOn(), 0);
  EXPECT_GT(QELGetPrintStatus(), 0);
  // The file is looked for after QELClosePrinter, since the document is complete only once EndDoc
  // has run.
  auto files = PdfFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].filename().string(), "VOKA_Draw_1.pdf");
  std::ifstream in(files[0], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string pdf = text.str();
  size_t pages = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
       at = pdf.find("/Type /Page", at + 1)) {
    // The search text is also the start of "/Type /Pages", the node of the page tree, so those
    // twelve characters are compared to leave it out of the count.
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  // One eject makes two pages, because QELEjectPage starts a new page and QELClosePrinter ends it.
  EXPECT_EQ(pages, 2u);
  EXPECT_EQ(qelPrintJobCounter(), 2);
}

// The runs of dark and light pixels along row y of a PGM picture that
// pdftoppm wrote, between the first and the last dark pixel.
std::vector<int> RunsAlongRow(const std::string& pgm, int* row_found) {
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  // Exactly one whitespace character separates the header from the pixels; skipping more could
  // swallow pixel data.
  in.get();
  std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
  // The row with the most dark pixels is the line's.
  int best = -1, best_count = 0;
  for (int y = 0; y < h; ++y) {
    int n = 0;
    for (int x = 0; x < w; ++x) n += px[static_cast<size_t>(y) * w + x] < 128;
    // The strict comparison keeps the topmost of equally dark rows, and best stays -1 for a
    // picture without dark pixels.
    if (n > best_count) best = y, best_count = n;
  }
  std::vector<int> runs;
  *row_found = best;
  if (best < 0) return runs;
  const unsigned char* r = px.data() + static_cast<size_t>(best) * w;
  int first = 0, last = w - 1;
  while (first < w && r[first] >= 128) ++first;
  while (last > first && r[last] >= 128) --last;
  // The first run is dark, so even indexes are dashes and odd ones gaps: 18 dark, 6 light and 18
  // dark pixels give 18, 6, 18.
  for (int x = first; x <= last;) {
    bool dark = r[x] < 128;
    int n = 0;
    while (x <= last && (r[x] < 128) == dark) ++x, ++n;
    runs.push_back(n);
  }
  return runs;
}

// A dashed line printed reads as dashed: the PDF's dashes and gaps have
// the length the screen gives them at 100 % (18 and 6 pixels at 96 dpi),
// not a pattern made from the printer's fine dots.
TEST_F(PrintJobTest, DashesPrintAtTheLengthTheScreenShows) {
  QELDisableOpenPrintDialog(1);
  ASSERT_EQ(QELOpenPrinter(), 1);
  ASSERT_EQ(QELStartPrinter(), 1);
  HDC dc = QELGetPrinterDC();
  QELSetTargetDC(dc);
  QELPenSize(1);
  QELPenStyle(PS_DASH);
  // The pen's own dash array, in printer dots (600 dpi): 18 and 6 screen
  // pixels.
  HPEN pen = static_cast<HPEN>(GetCurrentObject(dc, OBJ_PEN));
  // The dash array makes the record's length variable, so GetObject is first asked for the size
  // alone.
  std::vector<char> buf(static_cast<size_t>(GetObjectA(pen, 0, nullptr)));
  ASSERT_GE(buf.size(), sizeof(EXTLOGPEN));
  GetObjectA(pen, static_cast<int>(buf.size()), buf.data());
  auto* ext = reinterpret_cast<EXTLOGPEN*>(buf.data());
  ASSERT_EQ(ext->elpNumEntries, 2u);
  // 18 pixels at 96 dpi are 112.5 dots at 600 dpi, rounded to 113; 6 pixels are 37.5, rounded to
  // 38.
  EXPECT_EQ(ext->elpStyleEntry[0], 113u);
  EXPECT_EQ(ext->elpStyleEntry[1], 38u);
  // 3000 dots are 5 inches, or 480 pixels at 96 dpi, enough for about 20 dashes with their gaps.
  QELMoveTo(600, 1200);
  QELLineTo(3600, 1200);
  QELPenStyle(PS_SOLID);
  QELSetTargetDC(0);
  EXPECT_EQ(QELEjectPage(), 1);
  QELClosePrinter();
  auto files = PdfFiles();
  ASSERT_EQ(files.size(), 1u);
  std::string out = (home_.path() + "/dashes").c_str();
  // Rendering at 96 dpi makes one picture pixel equal one screen pixel, so runs can be compared
  // with 18 and 6 directly. Only the first page is rendered, as the eject leaves a second, empty
  // one.
  std::string command = "pdftoppm -r 96 -gray -f 1 -l 1 -singlefile '" + files[0].string() + "' '" + out +
                        "' 2>/dev/null";
  // The renderer is an external tool, so its failure skips the rest of the test instead of failing
  // it.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) did not run";
  int row = -1;
  std::vector<int> runs = RunsAlongRow(out + ".pgm", &row);
  ASSERT_GE(runs.size(), 9u) << "a dashed line, not a solid one";
  // Inner dashes and gaps (the ends may be cut).
  for (size_t i = 1; i + 1 < runs.size(); ++i) {
    if (i % 2 == 0)
      EXPECT_NEAR(runs[i], 18, 2) << "dash " << i;
    else
      EXPECT_NEAR(runs[i], 6, 2) << "gap " << i;
  }
}

TEST_F(PrintJobTest, StartingWithoutAnOpenPrinterFails) {
  EXPECT_EQ(QELStartPrinter(), 0);
  EXPECT_EQ(QELEjectPage(), 0);
  // Closing without an open printer has to be harmless, as the fixture's TearDown does it after
  // each test.
  QELClosePrinter();
  EXPECT_EQ(QELIsPrintingOn(), 0);
}

TEST_F(PrintJobTest, SettingsFollowThePageCode) {
  const uint8_t a4_landscape[4] = {'A', '4', 'L', 0};
  QELSetPrintSettingsFromStruct(a4_landscape);
  int32_t w = 0;
  int32_t h = 0;
  QELGetPaperSize(&w, &h);
  // Paper 9 is 83 by 117 upright; landscape swaps the two.
  EXPECT_EQ(w, 117);
  EXPECT_EQ(h, 83);
  uint8_t code[4] = {0};
  QELGetPrintSettingsToStruct(code);
  EXPECT_EQ(0, std::memcmp(code, a4_landscape, 4));
  int32_t orientation = 0;
  QELGetPaperOrientation(&orientation);
  EXPECT_EQ(orientation, 2);
}

TEST_F(PrintJobTest, PrinterSizeIsMeasuredOnTheDefaultPrinter) {
  QELInitializePrinterSettings();
  int32_t w = 0;
  int32_t h = 0;
  QELGetPrinterSize(&w, &h);
  EXPECT_GT(w, 0);
  // 444 is the cap that QELGetPrinterSize puts on both sides.
  EXPECT_LE(w, 444);
  EXPECT_GT(h, 0);
  EXPECT_LE(h, 444);
  RECT rect{};
  QELGetPrintableRect(&rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_GT(rect.right, 0);
}

// The abort dialog of the running job: the dialog the frame owns that
// holds the job's text 101.
HWND AbortDialog() {
  struct Search {
    HWND frame;
    HWND found;
  } search{QELGetFrameHandle(), 0};
  // The callback captures nothing, so the search record travels through the LPARAM; returning
  // FALSE stops at the first match.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM l) -> BOOL {
        Search* s = reinterpret_cast<Search*>(l);
        if (GetWindow(w, GW_OWNER) == s->frame && GetDlgItem(w, 101) != 0) {
          s->found = w;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST_F(PrintJobTest, CancelInTheAbortDialogEndsTheJobAndFreesTheProgram) {
  QELDisableOpenPrintDialog(1);
  ASSERT_EQ(QELOpenPrinter(), 1);
  ASSERT_EQ(QELStartPrinter(), 1);
  HWND dialog = AbortDialog();
  ASSERT_NE(dialog, 0u);
  char text[128] = {0};
  GetDlgItemTextA(dialog, 101, text, sizeof text);
  EXPECT_EQ(std::string(text).rfind(std::string(QELGetAppName()) + " ", 0), 0u) << text;
  HWND master = QELMasterWindow()->window;
  EXPECT_FALSE(IsWindowEnabled(master));
  // A framework window waiting to be painted stays unpainted while the
  // job runs; the click on Cancel reaches the dialog through the abort
  // procedure that the printer calls at the end of the page.
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  // Uses up the messages left from creating the window, so that the paint request made below is
  // the one being tested.
  PumpMessages();
  RecordedEvents().clear();
  InvalidateRect(child->window, nullptr, TRUE);
  EXPECT_EQ(QELEjectPage(), 1);
  EXPECT_EQ(CountEvents(WM_PAINT, child), 0);
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  ASSERT_NE(cancel, 0u);
  RECT r{};
  GetClientRect(cancel, &r);
  LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  // The clicks are posted, not sent, so they wait in the queue until the abort procedure fetches
  // them during the next eject.
  PostMessageA(cancel, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(cancel, WM_LBUTTONUP, 0, at);
  // Cancel arrives while this call is running, so it already has to report the abort.
  EXPECT_EQ(QELEjectPage(), 0);
  QELClosePrinter();
  EXPECT_EQ(QELIsPrintingOn(), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(master));
  // A cancelled job must leave no file behind.
  EXPECT_TRUE(PdfFiles().empty());
}

TEST_F(PrintJobTest, ANewWindowTakesTheDefaultPaperWithoutMarkingItChanged) {
  // The flag is shared by the whole program, so it is cleared before the window is created.
  QELSetPrinterIsDirty(0);
  QELWindowRecord* child = NewChild();
  ASSERT_NE(child, nullptr);
  EXPECT_NE(child->paper_size, 0);
  EXPECT_EQ(child->page_orientation, 1);
  EXPECT_EQ(QELGetPrinterIsDirty(), 0);
  // An explicit change, unlike taking the defaults, has to reach the window and set the flag.
  QELSetPaperOrientation(2);
  EXPECT_EQ(child->page_orientation, 2);
  EXPECT_EQ(QELGetPrinterIsDirty(), 1);
}

}  // namespace
