// The PDF printer: device capabilities, job files named from the document,
// pages of the chosen paper size, abort procedures and escapes.
#include "scratch_home.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The page objects of a PDF file (cairo writes them uncompressed) and
// their media boxes in points.
struct PdfPages {
  int count = 0;
  std::vector<std::pair<double, double>> sizes;
};

PdfPages ReadPages(const std::string& path) {
  PdfPages out;
  std::string pdf = ReadAll(path);
  std::regex page(R"(/Type\s*/Page\b(?!s))");
  out.count = int(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
  std::regex box(R"(/MediaBox\s*\[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it)
    out.sizes.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  return out;
}

class Printer : public ScratchHome {
 protected:
  HDC Open(short paper, short orientation = DMORIENT_PORTRAIT, short scale = 100) {
    DEVMODEA dm;
    VokaDefaultDevMode(&dm);
    dm.dmPaperSize = paper;
    dm.dmOrientation = orientation;
    dm.dmScale = scale;
    return CreateDCA("pdf", "VOKA PDF", nullptr, &dm);
  }
  std::string PrintDir() { return VokaPrintDir(); }
};

TEST_F(Printer, CapabilitiesAreThoseOfA600DotPrinter) {
  HDC dc = Open(DMPAPER_A4);
  ASSERT_NE(dc, HDC(0));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4961);  // 210 mm
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 7016);  // 297 mm
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
  DeleteDC(dc);
  HDC land = Open(DMPAPER_LETTER, DMORIENT_LANDSCAPE);
  EXPECT_EQ(GetDeviceCaps(land, HORZRES), 6600);
  EXPECT_EQ(GetDeviceCaps(land, VERTRES), 5100);
  DeleteDC(land);
  HDC ic = CreateICA("pdf", "VOKA PDF", nullptr, nullptr);
  ASSERT_NE(ic, HDC(0));
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 5100);  // Letter by default
  // Text measured on the printer is in its dots.
  HFONT f = CreateFontA(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(ic, f);
  TEXTMETRICA tm;
  GetTextMetricsA(ic, &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 100);
  SelectObject(ic, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(ic);
  EXPECT_EQ(CreateDCA("nosuch", "Other Printer", nullptr, nullptr), HDC(0));
}

TEST_F(Printer, TwoPagesMakeOnePdfOfTwoPagesOfThePaperSize) {
  HDC dc = Open(DMPAPER_A4);
  DOCINFOA di = {sizeof(DOCINFOA), "VOKA/Draw:1", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    Rectangle(dc, 600, 600, 3000, 1800);
    TextOutA(dc, 700, 2000, "Page", 4);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::string file = PrintDir() + "/VOKA_Draw_1.pdf";
  ASSERT_TRUE(Exists(file));
  char last[1024];
  ASSERT_TRUE(VokaLastPrintFile(last, sizeof last));
  EXPECT_EQ(file, last);
  PdfPages pages = ReadPages(file);
  EXPECT_EQ(pages.count, 2);
  ASSERT_FALSE(pages.sizes.empty());
  for (auto [w, h] : pages.sizes) {
    EXPECT_NEAR(w, 595.28, 0.1);
    EXPECT_NEAR(h, 841.89, 0.1);
  }
}

TEST_F(Printer, RepeatedNamesAreNumbered) {
  std::vector<std::string> want = {"a_b_c.pdf", "a_b_c-2.pdf", "a_b_c-3.pdf"};
  for (const std::string& name : want) {
    HDC dc = Open(DMPAPER_LETTER);
    DOCINFOA di = {sizeof(DOCINFOA), "a/b:c", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &di), 0);
    StartPage(dc);
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    EXPECT_TRUE(Exists(PrintDir() + "/" + name)) << name;
  }
}

TEST_F(Printer, TheProfileNamesTheFolder) {
  std::string folder = std::string(getenv("VOKA_HOME")) + "/elsewhere";
  WriteProfileString("windows", "device", ("VOKA PDF,pdf," + folder).c_str());
  char dev[64], drv[64], port[1024];
  ASSERT_TRUE(VokaGetDefaultPrinter(dev, sizeof dev, drv, sizeof drv, port, sizeof port));
  EXPECT_STREQ(dev, "VOKA PDF");
  EXPECT_STREQ(drv, "pdf");
  HDC dc = CreateDCA(drv, dev, nullptr, nullptr);
  DOCINFOA di = {sizeof(DOCINFOA), "Job", nullptr, nullptr, 0};
  StartDocA(dc, &di);
  StartPage(dc);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  EXPECT_TRUE(Exists(folder + "/Job.pdf"));
  WriteProfileString("windows", "device", "broken");
  EXPECT_FALSE(VokaGetDefaultPrinter(dev, sizeof dev, drv, sizeof drv, port, sizeof port));
}

// The names of a folder's entries.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

// A job in progress has no file under its name yet: a job that is killed
// leaves none, and the next job cleans up what a dead one wrote.
TEST_F(Printer, TheJobsFileAppearsOnlyWhenTheJobEnds) {
  std::string folder = PrintDir();
  mkdir(folder.c_str(), 0755);
  // What a job of a process that is gone left behind, and one of a
  // process that still runs (this one's parent).
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  std::string dead = folder + "/.Old.pdf.voka-print-" + std::to_string(gone) + "-1";
  std::string alive = folder + "/.Busy.pdf.voka-print-" + std::to_string(getppid()) + "-1";
  for (const std::string& f : {dead, alive}) std::ofstream(f) << "%PDF-";

  HDC dc = Open(DMPAPER_LETTER);
  DOCINFOA di = {sizeof(DOCINFOA), "Report", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  Rectangle(dc, 600, 600, 3000, 1800);
  ASSERT_GT(EndPage(dc), 0);
  EXPECT_FALSE(Exists(folder + "/Report.pdf")) << "not before the job ends";
  EXPECT_FALSE(Exists(dead)) << "a dead job's leftovers are removed";
  EXPECT_TRUE(Exists(alive)) << "a running job's file is left alone";
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(ReadPages(folder + "/Report.pdf").count, 1);
  std::vector<std::string> left = Entries(folder);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".Busy.pdf.voka-print-" + std::to_string(getppid()) + "-1",
                                            "Report.pdf"}));

  // A job given up (the DC deleted mid-job, as when its program ends)
  // leaves nothing either; nor does one written to a named output.
  std::string named = folder + "/named.pdf";
  dc = Open(DMPAPER_LETTER);
  DOCINFOA out = {sizeof(DOCINFOA), "Named", named.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &out), 0);
  StartPage(dc);
  EXPECT_FALSE(Exists(named));
  DeleteDC(dc);
  EXPECT_FALSE(Exists(named));
  EXPECT_EQ(Entries(folder).size(), 2u);
}

int g_abort_calls = 0;
BOOL CALLBACK StopAfterFirst(HDC, int) { return ++g_abort_calls < 1 ? TRUE : FALSE; }

TEST_F(Printer, AnAbortProcedureEndsTheJobAndRemovesTheFile) {
  HDC dc = Open(DMPAPER_LETTER);
  SetAbortProc(dc, &StopAfterFirst);
  DOCINFOA di = {sizeof(DOCINFOA), "Stopped", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(g_abort_calls, 1);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_FALSE(Exists(PrintDir() + "/Stopped.pdf"));
  DeleteDC(dc);
}

TEST_F(Printer, EscapesOfTheOldInterface) {
  HDC dc = Open(DMPAPER_LETTER);
  int code = SETLINEJOIN;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), nullptr), 1);
  code = 9999;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), nullptr), 0);
  POINT offset = {5, 5}, size = {0, 0};
  EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 1);
  EXPECT_EQ(size.x, 5100);
  char tech[32] = {};
  EXPECT_EQ(Escape(dc, GETTECHNOLOGY, 0, nullptr, tech), 1);
  EXPECT_STREQ(tech, "PDF");
  int join = 1, old = -1;
  EXPECT_EQ(Escape(dc, SETLINEJOIN, sizeof join, reinterpret_cast<LPCSTR>(&join), &old), 1);
  EXPECT_EQ(old, 0);
  const char name[] = "Old style";
  EXPECT_GT(Escape(dc, STARTDOC, sizeof name - 1, name, nullptr), 0);
  EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
  EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
  EXPECT_EQ(ReadPages(PrintDir() + "/Old style.pdf").count, 2);
  DeleteDC(dc);
}

TEST_F(Printer, CallsOutOfOrderFail) {
  HDC dc = Open(DMPAPER_LETTER);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_EQ(StartDocA(dc, nullptr), SP_ERROR);
  HDC screen = GetDC(0);
  DOCINFOA di = {sizeof(DOCINFOA), "x", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocA(screen, &di), SP_ERROR);
  ReleaseDC(0, screen);
  // A DC deleted in the middle of a job leaves no half-written file.
  ASSERT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  DeleteDC(dc);
  EXPECT_FALSE(Exists(PrintDir() + "/x.pdf"));
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* f = popen(command.c_str(), "r");
  if (f == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

// A page is written as the drawing: text as text in its font, lines and
// fills as paths in their colours, and no picture of the page; poppler's
// tools read it back.
TEST_F(Printer, APageHoldsTextAndColouredPathsNotAPicture) {
  HDC dc = Open(DMPAPER_LETTER);
  DOCINFOA di = {sizeof(DOCINFOA), "vector", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  HPEN red = CreatePen(PS_SOLID, 12, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, red);
  MoveToEx(dc, 600, 600, nullptr);
  LineTo(dc, 3600, 600);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  POINT wedge[] = {{600, 1200}, {3600, 1100}, {3600, 1300}};
  Polygon(dc, wedge, 3);
  Ellipse(dc, 4000, 1000, 4600, 1600);
  HFONT font = CreateFontA(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetTextColor(dc, RGB(0, 128, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 600, 2000, "Benzene", 7);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(font);
  DeleteObject(blue);
  DeleteObject(red);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::string file = PrintDir() + "/vector.pdf";
  ASSERT_TRUE(Exists(file));
  // Text: a font in the file and the words read back.
  std::string fonts = Output("pdffonts '" + file + "' 2>&1");
  EXPECT_NE(fonts.find("TrueType"), std::string::npos) << fonts;
  EXPECT_NE(Output("pdftotext '" + file + "' - 2>&1").find("Benzene"), std::string::npos);
  // No picture of the page.
  std::string images = Output("pdfimages -list '" + file + "' 2>&1");
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the header only
  // The colours as drawn: the page rendered back has the red line, the
  // blue wedge and the green text.
  std::string ppm = Output("pdftoppm -r 72 -f 1 -l 1 '" + file + "' 2>/dev/null");
  ASSERT_GT(ppm.size(), 100u);
  int fields = 0;
  size_t at = 0;
  while (fields < 4 && at < ppm.size()) {  // "P6", width, height, 255
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    ++fields;
  }
  ++at;
  bool sawRed = false, sawBlue = false, sawGreen = false;
  for (size_t k = at; k + 2 < ppm.size(); k += 3) {
    unsigned r = static_cast<unsigned char>(ppm[k]), g = static_cast<unsigned char>(ppm[k + 1]),
             b = static_cast<unsigned char>(ppm[k + 2]);
    sawRed |= r > 200 && g < 60 && b < 60;
    sawBlue |= b > 200 && r < 60 && g < 60;
    sawGreen |= g > 90 && r < 60 && b < 60;
  }
  EXPECT_TRUE(sawRed);
  EXPECT_TRUE(sawBlue);
  EXPECT_TRUE(sawGreen);
  // Small: a picture of a letter page at 600 dpi is megabytes.
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_LT(st.st_size, 60000);
}

}  // namespace
