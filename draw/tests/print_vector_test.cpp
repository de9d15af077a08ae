// A drawing printed from the File menu: the PDF page holds the labels as
// text and the bonds as paths in the colours the window shows, not one
// picture of the page; poppler's tools read it back, and the page rendered
// back is kept in VOKA_PNG_DIR for a person.
#include "core/framework/window_ops.h"
#include "draw/file_commands.h"
#include "draw/tests/draw_program.h"
#include "platform/test_agent.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/sketch.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int32_t kPrint = 525;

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

void Colour(Sketch* s, uint32_t colour) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (s->items[i].rec == nullptr) continue;
    if (s->items[i].type == kObjAtom || s->items[i].type == kObjBond) SkHeader(s, i)->penColor = colour;
    Colour(GetObjChildSketch(s, i), colour);
  }
}

class PrintVector : public DrawProgramTest {};

TEST_F(PrintVector, APrintedDrawingIsTextAndColouredPaths) {
  VokaTestAgentEnable(true);
  ASSERT_EQ(Start(), 1);
  QELWindowRecord* w = OpenFileInWindow(Fixture("aspirin.mol").c_str(), 33);
  ASSERT_NE(w, nullptr);
  QELMakeWindowActive(w);
  Pump();
  // The bonds and labels in red, as a user colours them.
  WithSketchWindow(w, [](SketchWindowData* d) { Colour(d->sketch, RGB(220, 0, 0)); });
  InvalidateRect(w->window, nullptr, TRUE);
  Pump();
  VokaAgentWhenWindow(nullptr, "Print", [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDOK, 0); });
  Command(w, kPrint);
  Pump();
  std::string pdf;
  for (const auto& entry : std::filesystem::directory_iterator(home_.path() + "/print")) pdf = entry.path().string();
  VokaAgentReset();
  VokaTestAgentEnable(false);
  ASSERT_FALSE(pdf.empty());
  // The labels as text in a font.
  std::string text = Output("pdftotext '" + pdf + "' - 2>&1");
  EXPECT_NE(text.find('O'), std::string::npos) << text;
  EXPECT_NE(Output("pdffonts '" + pdf + "' 2>&1").find("TrueType"), std::string::npos);
  // No picture of the page.
  std::string images = Output("pdfimages -list '" + pdf + "' 2>&1");
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
  // The page rendered back shows the red of the bonds.
  std::string base = home_.path() + "/page";
  Output("pdftoppm -r 100 -f 1 -l 1 -png '" + pdf + "' '" + base + "'");
  std::string png;
  for (const auto& entry : std::filesystem::directory_iterator(home_.path()))
    if (entry.path().extension() == ".png") png = entry.path().string();
  ASSERT_FALSE(png.empty());
  cairo_surface_t* page = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
  int red = 0;
  const int width = cairo_image_surface_get_width(page), height = cairo_image_surface_get_height(page);
  const int stride = cairo_image_surface_get_stride(page) / 4;
  const uint32_t* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(page));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t v = px[y * stride + x];
      unsigned r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
      red += r > 150 && g < 80 && b < 80;
    }
  cairo_surface_destroy(page);
  EXPECT_GT(red, 100);
  if (const char* keep = std::getenv("VOKA_PNG_DIR"); keep != nullptr && *keep)
    std::filesystem::copy_file(png, std::string(keep) + "/printed_aspirin_page.png",
                               std::filesystem::copy_options::overwrite_existing);
  // Small: a picture of the page at 600 dots per inch is much larger.
  EXPECT_LT(std::filesystem::file_size(pdf), 100000u);
}

}  // namespace
