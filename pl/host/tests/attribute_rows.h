// Rows of the object-attribute built-ins on a rectangle, a line and a
// text of a PL sketch: type, box, pen, line style, fill, opacity, arrows,
// the locked mark, text and fonts, the PL default text font; with their
// errors. Every host that serves them runs the same rows (the text rows
// need an active window, which both programs have).
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"
#include "pl/host/tests/sketch_rows.h"

#include <string>
#include <vector>

namespace pl_rows {

inline std::vector<Row> AttributeRows() {
  using pl::kArgErrObjectId;
  using pl::kArgErrObjectType;
  using pl::kArgErrValue;
  enum { kSk, kRect, kLine, kText, kRed, kGreen, kBlue, kSize, kEmphasis, kPlaced };
  const std::string positive = "  pushi 0\n  gti\n  btoi\n";
  // Two lines with a hard break, as the assembler's escape.
  const std::string kTwoLines = "  pushs \"Two\\nlines\"\n";
  // red * 1000000 + green * 1000 + blue of the colour read into the slots.
  const std::string rgb = G(kRed) + "  pushi 1000000\n  muli\n" + G(kGreen) + "  pushi 1000\n  muli\n  addi\n" + G(kBlue) +
                          "  addi\n";
  auto colour = [&](const std::string& getter, int slot) {
    return Call(getter, G(slot) + RefG(kRed) + RefG(kGreen) + RefG(kBlue), kNone) + Pop + rgb;
  };
  return {
      {"sketch", Keep("CreateSketch", "", kSk) + positive, 1},
      {"rectangle", Keep("CreateRectangle", G(kSk) + Real(0) + Real(0) + Real(500) + Real(300), kRect) + positive, 1},
      {"line", Keep("CreateLine", G(kSk) + Real(0) + Real(400) + Real(300) + Real(400), kLine) + positive, 1},
      {"its type", Call("GetSkObjType", G(kRect)), 2},
      {"no such object", Call("GetSkObjType", Int(987654)), 0, kArgErrObjectId},
      {"pen width", Call("SetSkObjPenWidth", G(kRect) + Int(3), kNone) + Pop + Call("GetSkObjPenWidth", G(kRect)), 3},
      {"pen colour, low byte of each part", Call("SetSkObjPenColor", G(kRect) + Int(300) + Int(0) + Int(128), kNone) + Pop +
                                                colour("GetSkObjPenColor", kRect),
       44000128},
      {"line style", Call("SetSkObjLineStyle", G(kRect) + Int(2), kNone) + Pop + Call("GetSkObjLineStyle", G(kRect)), 2},
      {"fill pattern", Call("SetSkObjFillPattern", G(kRect) + Int(5), kNone) + Pop + Call("GetSkObjFillPattern", G(kRect)), 5},
      {"fill colour", Call("SetSkObjFillColor", G(kRect) + Int(10) + Int(20) + Int(30), kNone) + Pop +
                          colour("GetSkObjFillColor", kRect),
       10020030},
      {"opaque", Call("SetSkObjOpaqueStyle", G(kRect) + "  pushb 1\n", kNone) + Pop + Call("GetSkObjOpaqueStyle", G(kRect), kBool),
       1},
      {"clear", Call("SetSkObjOpaqueStyle", G(kRect) + "  pushb 0\n", kNone) + Pop + Call("GetSkObjOpaqueStyle", G(kRect), kBool),
       0},
      {"box, corners in any order", Call("SetSkObjBox", G(kRect) + Real(600) + Real(350) + Real(100) + Real(50), kNone) + Pop +
                                        BoxEdge(kRect, 0),
       1000},
      {"its right", BoxEdge(kRect, 2), 6000},
      {"locked", Call("SetSkObjLocked", G(kRect) + "  pushb 1\n", kNone) + Pop + Call("GetSkObjLocked", G(kRect), kBool), 1},
      {"arrowhead", Call("SetSkObjArrowStyle", G(kLine) + Int(1), kNone) + Pop + Call("GetSkObjArrowStyle", G(kLine)), 1},
      {"both ends", Call("SetSkObjArrowEndPoints", G(kLine) + Int(3), kNone) + Pop + Call("GetSkObjArrowEndPoints", G(kLine)), 3},
      {"no end 4", Call("SetSkObjArrowEndPoints", G(kLine) + Int(4), kNone), 0, kArgErrValue},
      {"ends kept", Call("GetSkObjArrowEndPoints", G(kLine)), 3},
      {"no text of a rectangle", Call("GetSkObjText", G(kRect)) + StrIs(""), 1, kArgErrObjectType},
      // A text of two lines.
      {"text", Keep("CreateText", G(kSk) + Real(0) + Real(600) + Real(100) + Real(700) + "  pushb 1\n" + Int(0) +
                                      kTwoLines,
                    kText) +
                   positive,
       1},
      {"its lines", Call("GetSkObjText", G(kText)) + "  tmpref 256\n" + kTwoLines + "  eqs\n  btoi\n", 1},
      // A text of its natural size stands at the left and top given, also
      // when the unused corner lies above and left of them.
      {"unformatted text", Keep("CreateText", G(kSk) + Real(1000) + Real(2000) + Real(0) + Real(0) + "  pushb 1\n" +
                                                  Int(0) + kTwoLines,
                                              kPlaced) +
                               positive,
       1},
      {"at its left", BoxEdge(kPlaced, 0), 10000},
      {"at its top", BoxEdge(kPlaced, 1), 20000},
      {"bold", Call("SetSkObjTextFont", G(kText) + Str("") + Int(-1) + Int(1), kNone) + Pop +
                   Call("GetSkObjTextFont", G(kText) + RefStr() + RefG(kSize) + RefG(kEmphasis), kNone) + Pop + G(kEmphasis),
       1},
      {"a font for a rectangle", Call("SetSkObjTextFont", G(kRect) + Str("Arial") + Int(12) + Int(0), kNone), 0,
       kArgErrObjectType},
      // The PL default text font.
      {"default font", Call("SetDefaultTextFont", Str("Courier") + Int(14) + Int(2), kNone) + Pop +
                           Call("GetDefaultTextFont", RefStr() + RefG(kSize) + RefG(kEmphasis), kNone) + Pop +
                           StrVarIs("Courier"),
       1},
      {"its size", G(kSize), 14},
      {"its emphasis", G(kEmphasis), 2},
      {"face cut to its room", Call("GetDefaultTextFont", "  pushi 4\n  lea 1 1000\n" + RefG(kSize) + RefG(kEmphasis), kNone) +
                                   Pop + StrVarIs("Cou"),
       1},
      {"override does nothing", Call("SetFontOverride", "  pushb 1\n", kNone), 0},
  };
}

}  // namespace pl_rows
