// Tool identifiers: the tools of the palette, the menus and the window
// record. A tool's name is the string whose id is the tool id plus 2000.
#pragma once

#include <cstdint>

// In a namespace of their own: the view names a few tools for its own
// purposes (the effective tools) under similar names.
namespace tid {
constexpr int32_t kSelect = 1000;
constexpr int32_t k2DRotate = 1001;
constexpr int32_t kEraser = 1002;
constexpr int32_t kRect = 1003;
constexpr int32_t kRoundRect = 1004;
constexpr int32_t kLine = 1005;
constexpr int32_t kPolygon = 1006;
constexpr int32_t kEllipse = 1007;
constexpr int32_t kArc = 1008;
constexpr int32_t kContinuousLine = 1009;
constexpr int32_t kText = 1010;
constexpr int32_t kBracketRect = 1011;
constexpr int32_t kMoleculeSelect = 1012;
constexpr int32_t kFirstBond = 1014;
constexpr int32_t kLastBond = 1021;
constexpr int32_t kOpenTemplatePage = 1025;
constexpr int32_t kPreviousTemplate = 1026;
constexpr int32_t kPickedTemplate = 1100;
// The tool template's number when it came from a template window.
constexpr int32_t kPickedTemplateNumber = -2;
constexpr int32_t kInspector = 1103;
constexpr int32_t kMapAtoms = 1108;
constexpr int32_t kUnmapAtoms = 1109;
constexpr int32_t kSequence = 1110;
constexpr int32_t kCircArc = 1111;
constexpr int32_t kSCurve = 1112;
constexpr int32_t kSequenceShape = 1113;
constexpr int32_t kMoleculeSelect2 = 1114;
constexpr int32_t kBracket = 1115;
constexpr int32_t kLassoSelect = 1128;
constexpr int32_t k3DRotate = 1129;
constexpr int32_t kCircArc2 = 1130;
constexpr int32_t kEllipticalArc = 1131;
// Modal tools: the Align dialog's pick, the 3D feature pick.
constexpr int32_t kModalAlignPick = 1130;
constexpr int32_t kModal3DPick = 1134;
// The next press aligns the grid (Options > Pick Grid).
constexpr int32_t kModalGridPick = 1135;
// Arrow tools that draw curved arrows, a continuous line and an S-curve.
constexpr int32_t kArcArrowFirst = 1318;
constexpr int32_t kArcArrowLast = 1319;
constexpr int32_t kPolylineArrow = 1320;
constexpr int32_t kSCurveArrow = 1321;
}  // namespace tid
