// Rows of the sketch and graphic-object built-ins that need no window: a
// PL program draws into a sketch of its own, shapes, selects, collects,
// groups and orders the items, and writes and reads the sketch in files
// and buffers (in `folder`; the picture file is "rows.wmf"). Every host
// that serves these built-ins runs the same rows.
#pragma once

#include "pl/host/intrinsic_args.h"
#include "pl/host/tests/pl_rows.h"

#include <string>
#include <vector>

namespace pl_rows {

// Builds a table of small PL programs, each paired with the value it must leave and, where a call
// is meant to fail, the error it must report. The rows form one long session and not independent
// cases: ids returned by the create, read, cut and copy calls are kept in globals, and later rows
// push them again. The selection, the numbered collections, the item order and the item count of
// the main sketch carry over in the same way. A row that is moved, dropped or inserted therefore
// changes what later rows must expect. The box helpers produce program text that asks for a
// bounding box and leaves one edge as an integer.
enum SketchSlot {
  // The values are indexes of PL globals, so each name needs its own number. A slot can outlive
  // what it names: kRect leaves the main sketch in the "cut" row, and kLine still holds its id
  // after "deleted", which is what lets "deleted id" expect kArgErrObjectId. Some slots are
  // refilled: kRead takes the sketch from the .skc file, then the one from the .tgf file, and the
  // last row deletes that second one. kBuffer is first a buffer of 65536 and later one of 4, which
  // is too small for the packed sketch.
  kSk, kRect, kLine, kArc, kRound, kPoly, kGroup, kChild, kCopy, kRead, kCut, kBuffer, kBufSketch, kEllipse,
  // kMetaSize is passed by reference and filled by the metafile writers, while kMeta keeps the
  // buffer id they return. Both are overwritten by each picture row, so "picture item from a
  // buffer" uses the buffer made by "short header", the last one written before it. kMetaSketch is
  // replaced likewise, and "a picture item" must directly follow "picture only" to find the sketch
  // with the single item of type 11. New slots go before kFirstFreeSlot, which then moves up by
  // itself; it is 17 now, as the slots before it run from 0 to 16.
  kMeta, kMetaSketch, kMetaSize, kFirstFreeSlot
};

// The box of the object in a global, one edge (0 left .. 3 right... in the
// order left, top, right, bottom) times 10.
inline std::string BoxEdge(int slot, int edge) {
  // The call writes the four edges into real variables 0 to 3, and Pop drops the 0 that a kNone
  // call leaves, so that the chosen edge is the sole result. Edge must stay within 0 to 3, because
  // variables 4 and 5 belong to the arc, curvature and polygon rows. Scaling by 10 lets an integer
  // comparison see one decimal. For the rectangle made from (300, 200) and (100, 100), edge 0
  // gives 100 * 10 = 1000 and edge 3 gives 200 * 10 = 2000; after the move by (10, 20), edge 1
  // gives (100 + 20) * 10 = 1200.
  return Call("GetSkObjBox", G(slot) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kNone) + Pop + R10(edge);
}

// Uses the same real variables 0 to 3 as BoxEdge, so a value left there by one is lost when the
// other runs. The "scaled sketch" row calls it after a Pop and sets no expected number. The "moved
// sketch" row does without it and measures a difference instead: it saves the left edge before the
// move, subtracts it from the left edge after, and expects 100 unscaled. That holds wherever the
// earlier rows have left the sketch, so changes to the shapes above do not disturb it.
inline std::string SketchEdge(int slot, int edge) {
  // There is no Pop here: the 0 left by the kNone call stays on the stack and addi folds it into
  // the edge, so one value remains. With a left edge of 12.5 the stack holds 0 and 125, and the
  // sum is 125. Removing the addi would leave two values, and adding a Pop as in BoxEdge while
  // keeping the addi would leave it one operand short.
  return Call("GetSketchBoundingBox", G(slot) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kNone) + R10(edge) +
         "  addi\n";
}

// `copies`: whether the host's CopySketch makes a copy (the drawing
// program makes none and answers 0).
inline std::vector<Row> SketchRows(const std::string& folder, bool copies) {
  using pl::kArgErrBufferId;
  using pl::kArgErrCollection;
  using pl::kArgErrFailed;
  using pl::kArgErrIndex;
  using pl::kArgErrObjectId;
  using pl::kArgErrObjectType;
  using pl::kArgErrSketchId;
  // The folder is joined with a slash, so it comes without one at its end, and it must hold no
  // missing.skc, since a row expects that read to fail. The counts below follow from six items.
  // Collection 1 holds the rectangle and the line, so "not" gives 6 - 2 = 4, "and" gives 0, "or"
  // gives 6 and "xor" against all six gives 4. Grouping the four selected items leaves 6 - 4 + 1 =
  // 3, and ungrouping restores 6. Cutting the rectangle and deleting the line leave the 4 that the
  // file and buffer rows expect to read back.
  const std::string file = folder + "/rows.skc", text = folder + "/rows.tgf";
  return {
      {"new sketch", Keep("CreateSketch", "", kSk), std::nullopt},
      {"empty", Call("GetTotalSkObjs", G(kSk)), 0},
      {"rectangle, corners reordered", Keep("CreateRectangle", G(kSk) + Real(300) + Real(200) + Real(100) + Real(100), kRect),
       std::nullopt},
      {"rect left", BoxEdge(kRect, 0), 1000},
      {"rect bottom", BoxEdge(kRect, 3), 2000},
      {"type rect", Call("GetSkObjType", G(kRect)), 2},
      {"line keeps its direction", Keep("CreateLine", G(kSk) + Real(500) + Real(0) + Real(400) + Real(50), kLine),
       std::nullopt},
      {"type line", Call("GetSkObjType", G(kLine)), 4},
      {"arc", Keep("CreateArc", G(kSk) + Real(0) + Real(0) + Real(100) + Real(100) + Real(0) + Real(90), kArc),
       std::nullopt},
      {"arc end", Call("GetArcLimits", G(kArc) + RefR(4) + RefR(5), kNone) + Pop + R10(5), 900},
      {"arc limits set", Call("SetArcLimits", G(kArc) + Real(45) + Real(180), kNone), 0},
      {"arc begin", Call("GetArcLimits", G(kArc) + RefR(4) + RefR(5), kNone) + Pop + R10(4), 450},
      {"arc end again", R10(5), 1800},
      {"arc limits of a rectangle: nothing, no report", Call("SetArcLimits", G(kRect) + Real(10) + Real(20), kNone), 0},
      {"arc limits of a rectangle are 0", Call("GetArcLimits", G(kRect) + RefR(4) + RefR(5), kNone) + Pop + R10(4) +
                                               R10(5) + "  addi\n",
       0},
      {"rounded rect", Keep("CreateRoundedRect", G(kSk) + Real(0) + Real(0) + Real(100) + Real(80) + Real(10) + Real(20),
                            kRound),
       std::nullopt},
      {"its curvature", Call("GetRoundedRectCurvature", G(kRound) + RefR(4) + RefR(5), kNone) + Pop + R10(5), 200},
      {"curvature set", Call("SetRoundedRectCurvature", G(kRound) + Real(7) + Real(8), kNone), 0},
      {"curvature x", Call("GetRoundedRectCurvature", G(kRound) + RefR(4) + RefR(5), kNone) + Pop + R10(4), 70},
      {"ellipse", Keep("CreateEllipse", G(kSk) + Real(0) + Real(0) + Real(10) + Real(10), kEllipse), std::nullopt},
      {"type ellipse", Call("GetSkObjType", G(kEllipse)), 6},
      {"polygon", Keep("CreatePoly", G(kSk) + "  pushb 1\n", kPoly), std::nullopt},
      {"no points", Call("GetTotalPolyPoints", G(kPoly)), 0},
      {"point", Call("AddPolyPoint", G(kPoly) + Int(1) + Real(10) + Real(10), kNone), 0},
      {"appended", Call("AddPolyPoint", G(kPoly) + Int(10) + Real(30) + Real(30), kNone), 0},
      {"in front", Call("AddPolyPoint", G(kPoly) + Int(0) + Real(5) + Real(5), kNone), 0},
      {"three points", Call("GetTotalPolyPoints", G(kPoly)), 3},
      {"first", Call("GetPolyPoint", G(kPoly) + Int(1) + RefR(4) + RefR(5), kNone) + Pop + R10(4), 50},
      {"n = 0 answers the first", Call("GetPolyPoint", G(kPoly) + Int(0) + RefR(4) + RefR(5), kNone) + Pop + R10(4),
       50},
      {"n above the count answers the last",
       Call("GetPolyPoint", G(kPoly) + Int(9) + RefR(4) + RefR(5), kNone) + Pop + R10(4), 300},
      {"moved", Call("SetPolyPoint", G(kPoly) + Int(2) + Real(20) + Real(25), kNone), 0},
      {"second", Call("GetPolyPoint", G(kPoly) + Int(2) + RefR(4) + RefR(5), kNone) + Pop + R10(5), 250},
      {"deleted", Call("DeletePolyPoint", G(kPoly) + Int(1), kNone), 0},
      {"two points", Call("GetTotalPolyPoints", G(kPoly)), 2},
      {"not smooth", Call("GetPolySmooth", G(kPoly), kBool), 0},
      {"smoothed", Call("SetPolySmooth", G(kPoly) + "  pushb 1\n", kNone) + Pop + Call("GetPolySmooth", G(kPoly), kBool), 1},
      {"six items", Call("GetTotalSkObjs", G(kSk)), 6},
      {"first item", Call("GetSkObjId", G(kSk) + Int(1)) + SameAs(kRect), 1},
      {"item 0", Call("GetSkObjId", G(kSk) + Int(0)), 0, kArgErrIndex},
      {"item 7", Call("GetSkObjId", G(kSk) + Int(7)), 0, kArgErrIndex},
      {"no such sketch", Call("GetTotalSkObjs", Int(0)), 0, kArgErrSketchId},
      {"line into no sketch", Call("CreateLine", Int(0) + Real(0) + Real(0) + Real(1) + Real(1)), 0, kArgErrSketchId},
      // Moving and shaping.
      {"moved rect", Call("MoveSkObj", G(kRect) + Real(10) + Real(20), kNone), 0},
      {"its left", BoxEdge(kRect, 0), 1100},
      {"its top", BoxEdge(kRect, 1), 1200},
      {"scaled rect", Call("ScaleSkObj", G(kRect) + Real(400) + Real(400) + Real(0) + Real(0), kNone), 0},
      {"its right", BoxEdge(kRect, 2), 4000},
      {"flipped line", Call("FlipSkObj", G(kLine) + "  pushb 1\n", kNone), 0},
      {"rect cropped", Call("CropSkObj", G(kRect) + Real(-50) + Real(10) + Real(200) + Real(300), kNone), 0},
      {"line cannot be cropped", Call("CropSkObj", G(kLine) + Real(0) + Real(0) + Real(1) + Real(1), kNone), 0,
       kArgErrObjectType},
      {"rotated rect", Call("RotateSkObj", G(kRect) + Real(0) + Real(0) + Real(0), kNone), 0},
      {"no such object", Call("MoveSkObj", Int(987654) + Real(1) + Real(1), kNone), 0, kArgErrObjectId},
      // Selection, collections, groups and order.
      {"select", Call("DeselectAllSkObj", G(kSk), kNone) + Pop + Call("SelectSkObj", G(kRect), kNone) + Pop + Call("IsSkObjSelected", G(kRect), kBool), 1},
      {"line not selected", Call("IsSkObjSelected", G(kLine), kBool), 0},
      {"all", Call("SelectAllSkObj", G(kSk), kNone) + Pop + Call("IsSkObjSelected", G(kLine), kBool), 1},
      {"deselect", Call("DeselectSkObj", G(kLine), kNone) + Pop + Call("IsSkObjSelected", G(kLine), kBool), 0},
      {"none", Call("DeselectAllSkObj", G(kSk), kNone) + Pop + Call("IsSkObjSelected", G(kRect), kBool), 0},
      {"collect", Call("CollectSkObj", G(kRect) + Int(1), kNone) + Pop + Call("CollectSkObj", G(kLine) + Int(1), kNone) +
                      Pop + Call("GetTotalSkObjsInCollection", G(kSk) + Int(1)),
       2},
      {"second member", Call("GetSkObjFromSkCollection", G(kSk) + Int(1) + Int(2)) + SameAs(kLine), 1},
      {"no third member", Call("GetSkObjFromSkCollection", G(kSk) + Int(1) + Int(3)), 0, kArgErrIndex},
      {"collection 16", Call("CollectSkObj", G(kRect) + Int(16), kNone), 0, kArgErrCollection},
      {"count of collection 0", Call("GetTotalSkObjsInCollection", G(kSk) + Int(0)), 0, kArgErrCollection},
      {"not", Call("NotSkCollection", G(kSk) + Int(1) + Int(2), kNone) + Pop +
                  Call("GetTotalSkObjsInCollection", G(kSk) + Int(2)),
       4},
      {"not leaves the source", Call("GetTotalSkObjsInCollection", G(kSk) + Int(1)), 2},
      {"and", Call("AndSkCollections", G(kSk) + Int(1) + Int(2) + Int(3), kNone) + Pop +
                  Call("GetTotalSkObjsInCollection", G(kSk) + Int(3)),
       0},
      {"or", Call("OrSkCollections", G(kSk) + Int(1) + Int(2) + Int(3), kNone) + Pop +
                 Call("GetTotalSkObjsInCollection", G(kSk) + Int(3)),
       6},
      {"xor", Call("XorSkCollections", G(kSk) + Int(1) + Int(3) + Int(4), kNone) + Pop +
                  Call("GetTotalSkObjsInCollection", G(kSk) + Int(4)),
       4},
      {"removed", Call("RemoveSkObjFromCollection", G(kRect) + Int(1), kNone) + Pop +
                      Call("GetTotalSkObjsInCollection", G(kSk) + Int(1)),
       1},
      {"copied", Call("CopySkCollection", G(kSk) + Int(1) + Int(5), kNone) + Pop +
                     Call("GetTotalSkObjsInCollection", G(kSk) + Int(5)),
       1},
      {"collection to selection", Call("CopySkCollectionToSelected", G(kSk) + Int(2), kNone) + Pop +
                                      Call("IsSkObjSelected", G(kArc), kBool),
       1},
      {"only its members", Call("IsSkObjSelected", G(kLine), kBool), 0},
      {"selection to collection", Call("CopySelectedToSkCollection", G(kSk) + Int(6), kNone) + Pop +
                                      Call("GetTotalSkObjsInCollection", G(kSk) + Int(6)),
       4},
      {"cleared", Call("ClearSkCollection", G(kSk) + Int(6), kNone) + Pop +
                      Call("GetTotalSkObjsInCollection", G(kSk) + Int(6)),
       0},
      {"all collected", Call("CollectAllSkObj", G(kSk) + Int(7), kNone) + Pop +
                            Call("GetTotalSkObjsInCollection", G(kSk) + Int(7)),
       6},
      {"all cleared", Call("ClearAllSkCollections", G(kSk), kNone) + Pop +
                          Call("GetTotalSkObjsInCollection", G(kSk) + Int(2)),
       0},
      {"group of four", Keep("GroupSelectedSkObj", G(kSk), kGroup) + Pop + Call("GetTotalSkObjs", G(kSk)), 3},
      {"its sketch", Keep("GetSketchIdOfGroup", G(kGroup), kChild) + Pop + Call("GetTotalSkObjs", G(kChild)), 4},
      {"ungrouped", Call("UngroupSelectedSkObj", G(kSk), kNone) + Pop + Call("GetTotalSkObjs", G(kSk)), 6},
      {"nothing to group", Call("DeselectAllSkObj", G(kSk), kNone) + Pop + Call("GroupSelectedSkObj", G(kSk)), 0,
       kArgErrFailed},
      {"to front", Call("SelectSkObj", G(kRect), kNone) + Pop + Call("BringSelectedSkObjToFront", G(kSk), kNone) +
                       Pop + Call("GetSkObjId", G(kSk) + Int(6)) + SameAs(kRect),
       1},
      {"to back", Call("SendSelectedSkObjToBack", G(kSk), kNone) + Pop + Call("GetSkObjId", G(kSk) + Int(1)) +
                      SameAs(kRect),
       1},
      {"copy of the selection", Keep("CopySelectedSkObj", G(kSk), kCopy) + Pop + Call("GetTotalSkObjs", G(kCopy)), 1},
      {"nothing taken", Call("GetTotalSkObjs", G(kSk)), 6},
      {"cut", Keep("CutSelectedSkObj", G(kSk), kCut) + Pop + Call("GetTotalSkObjs", G(kCut)), 1},
      {"taken out", Call("GetTotalSkObjs", G(kSk)), 5},
      {"deleted", Call("DeleteSkObj", G(kLine), kNone) + Pop + Call("GetTotalSkObjs", G(kSk)), 4},
      {"deleted id", Call("DeleteSkObj", G(kLine), kNone), 0, kArgErrObjectId},
      {"copy", Call("CopySketch", G(kSk)) + "  pushi 0\n  gti\n  btoi\n", copies ? 1 : 0},
      // Whole sketches: bounds, move, scale, flip and rotate.
      {"scaled sketch", Call("ScaleSketch", G(kSk) + Real(0) + Real(0) + Real(1000) + Real(1000), kNone) + Pop +
                            SketchEdge(kSk, 0) ,
       std::nullopt},
      {"moved sketch", Call("GetSketchBoundingBox", G(kSk) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kNone) + Pop +
                           "  loadr 1 401\n  storer 1 441\n" + Call("MoveSketch", G(kSk) + Real(100) + Real(0), kNone) +
                           Pop + Call("GetSketchBoundingBox", G(kSk) + RefR(0) + RefR(1) + RefR(2) + RefR(3), kNone) +
                           Pop + "  loadr 1 401\n  loadr 1 441\n  subr\n  rtoi\n",
       100},
      {"rotating no sketch reports nothing", Call("RotateSketch", Int(0) + Real(0) + Real(0) + Real(90), kNone), 0},
      {"flipped sketch", Call("FlipSketch", G(kSk) + Real(0) + Real(0) + Int(0), kNone), 0},
      {"rotated sketch", Call("RotateSketch", G(kSk) + Real(0) + Real(0) + Real(90), kNone), 0},
      {"mode", Call("GetSketchMode", G(kSk)), 1102},
      {"rotation switches", Call("SetRotationFlags", "  pushb 0\n  pushb 0\n", kNone), 0},
      // Files and buffers.
      {"written", Call("WriteSketchFile", Str(file) + G(kSk), kBool), 1},
      {"read", Keep("ReadSketchFile", Str(file), kRead) + Pop + Call("GetTotalSkObjs", G(kRead)), 4},
      {"text written", Call("WriteTGFFile", Str(text) + G(kSk), kBool), 1},
      {"text read", Keep("ReadTGFFile", Str(text), kRead) + Pop + Call("GetTotalSkObjs", G(kRead)), 4},
      {"missing file", Call("ReadSketchFile", Str(folder + "/missing.skc")), 0, kArgErrFailed},
      // Named without an extension, the file gets the picture's own.
      {"picture file", Call("WriteSystemMetaFile", G(kSk) + Str(folder + "/rows"), kNone), 0},
      // Pictures in PL buffers: with the packed sketch in their comments,
      // or (a negative id) a picture only.
      {"picture with the sketch", Keep("WriteSystemMetafileToBuffer", G(kSk) + RefG(kMetaSize), kMeta) + Pop + G(kMetaSize) +
                                       "  pushi 16\n  gti\n  btoi\n",
       1},
      {"the sketch back", Keep("ReadSystemMetafileFromBuffer", G(kMeta) + Int(0), kMetaSketch) + Pop +
                              Call("GetTotalSkObjs", G(kMetaSketch)),
       4},
      {"picture only", Keep("WriteSystemMetafileToBuffer", G(kSk) + "  negi\n" + RefG(kMetaSize), kMeta) + Pop +
                           Keep("ReadSystemMetafileFromBuffer", G(kMeta) + Int(0), kMetaSketch) + Pop +
                           Call("GetTotalSkObjs", G(kMetaSketch)),
       1},
      {"a picture item", Call("GetSkObjId", G(kMetaSketch) + Int(1)) + "  storei 1 793\n" +
                             Call("GetSkObjType", "  loadi 1 793\n"),
       11},
      {"short header", Keep("WriteOleMetafileToBuffer", G(kSk) + RefG(kMetaSize), kMeta) + Pop +
                           Keep("ReadSystemMetafileFromBuffer", G(kMeta) + Int(0), kMetaSketch) + Pop +
                           Call("GetTotalSkObjs", G(kMetaSketch)),
       4},
      {"picture item from a buffer", Call("CreateMetafileSkObj", G(kSk) + G(kMeta) + Int(0)) + "  storei 1 793\n" +
                                         Call("GetSkObjType", "  loadi 1 793\n"),
       11},
      {"one more item", Call("GetTotalSkObjs", G(kSk)), 5},
      {"and gone", Call("GetSkObjId", G(kSk) + Int(5)) + "  storei 1 793\n" + Call("DeleteSkObj", "  loadi 1 793\n", kNone) +
                       Pop + Call("GetTotalSkObjs", G(kSk)),
       4},
      {"no picture buffer", Call("ReadSystemMetafileFromBuffer", Int(987654) + Int(0)), 0, kArgErrBufferId},
      {"buffer", Keep("CreateBuffer", Int(65536), kBuffer), std::nullopt},
      {"packed", Call("WriteSketchToBuffer", G(kBuffer) + G(kSk), kBool), 1},
      {"unpacked", Keep("ReadSketchFromBuffer", G(kBuffer), kBufSketch) + Pop + Call("GetTotalSkObjs", G(kBufSketch)),
       4},
      {"no buffer", Call("ReadSketchFromBuffer", Int(0)), 0, kArgErrFailed},
      {"too small a buffer", Call("DeleteBuffer", G(kBuffer), kNone) + Pop + Keep("CreateBuffer", Int(4), kBuffer) +
                                 Pop + Call("WriteSketchToBuffer", G(kBuffer) + G(kSk), kBool),
       0, kArgErrFailed},
      {"deleted sketch", Call("DeleteSketch", G(kRead), kNone) + Pop + Call("GetTotalSkObjs", G(kRead)), 0,
       kArgErrSketchId},
  };
}

}  // namespace pl_rows
