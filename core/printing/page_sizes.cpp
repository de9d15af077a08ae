// Paper sizes and the page set-up code.
#include "core/printing/printing.h"

namespace {

// Turns paper codes into sizes in tenths of an inch and packs a paper code with its orientation
// into four bytes. Sizes come from a table whose metric rows are converted on lookup; a code
// without a row gets 85 by 110. Packing and unpacking mirror each other, so a two-letter name
// added to one has to be added to the other.
struct Paper {
  int16_t code;
  int16_t width;
  int16_t height;
  bool metric;  // millimetres, else tenths of an inch
};

constexpr Paper kPapers[] = {
    {1, 85, 110, false},  {2, 85, 110, false},  {18, 85, 110, false}, {3, 110, 170, false},
    {17, 110, 170, false}, {4, 170, 110, false}, {5, 85, 140, false},  {6, 55, 85, false},
    {7, 75, 105, false},  {14, 85, 130, false}, {41, 85, 130, false}, {16, 100, 140, false},
    {19, 39, 89, false},  {20, 41, 95, false},  {21, 45, 104, false}, {22, 45, 110, false},
    {23, 50, 115, false}, {37, 39, 75, false},  {38, 36, 65, false},  {39, 149, 110, false},
    {40, 85, 120, false}, {8, 297, 420, true},  {9, 210, 297, true},  {10, 210, 297, true},
    {11, 148, 210, true}, {12, 250, 354, true}, {13, 182, 257, true}, {15, 215, 275, true},
    {27, 110, 220, true}, {28, 162, 229, true}, {29, 324, 458, true}, {30, 229, 324, true},
    {31, 114, 162, true}, {32, 114, 229, true}, {33, 250, 353, true}, {34, 176, 250, true},
    {35, 176, 125, true}, {36, 110, 230, true},
};

// An inch is 254 tenths of a millimetre, and adding 127, half the divisor, rounds to the nearest:
// 210 mm gives 21127 / 254 = 83.
int32_t Tenths(int32_t mm) { return (mm * 100 + 127) / 254; }

}  // namespace

void qelPaperTenths(int32_t paper_code, int32_t* width, int32_t* height) {
  int32_t w = 85;
  int32_t h = 110;
  for (const Paper& p : kPapers) {
    if (p.code != paper_code) continue;
    w = p.metric ? Tenths(p.width) : p.width;
    h = p.metric ? Tenths(p.height) : p.height;
    break;
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
}

void qelPageCode(int32_t paper_code, int32_t orientation, uint8_t code[4]) {
  const char* name = nullptr;
  switch (paper_code) {
    case 1:
      name = "LT";
      break;
    case 5:
      name = "LG";
      break;
    case 9:
      name = "A4";
      break;
    case 13:
      name = "B5";
      break;
    default:
      break;
  }
  if (name != nullptr) {
    code[0] = static_cast<uint8_t>(name[0]);
    code[1] = static_cast<uint8_t>(name[1]);
  } else {
    // Codes without a name are stored low byte first, so 300 becomes 44, 1; bits above the
    // sixteenth are dropped.
    code[0] = static_cast<uint8_t>(paper_code & 0xFF);
    code[1] = static_cast<uint8_t>((paper_code >> 8) & 0xFF);
  }
  code[2] = orientation == 2 ? 'L' : 'P';
  code[3] = 0;
}

void qelPageFromCode(const uint8_t code[4], int32_t* paper_code, int32_t* orientation) {
  // The bytes are read as a number first, which is then replaced if they spell one of the four
  // names.
  int32_t paper = code[0] | (code[1] << 8);
  if (code[0] == 'L' && code[1] == 'T') paper = 1;
  if (code[0] == 'L' && code[1] == 'G') paper = 5;
  if (code[0] == 'A' && code[1] == '4') paper = 9;
  if (code[0] == 'B' && code[1] == '5') paper = 13;
  if (paper_code != nullptr) *paper_code = paper;
  if (orientation != nullptr) *orientation = code[2] == 'L' ? 2 : 1;
}
