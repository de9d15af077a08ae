// Attachment arrows beside an atom and the order mark of an R-group atom,
// measured in a sketch window.
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_labels.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/view/atom_label_drawing.h"
#include "sketch/view/attachment_marks.h"
#include "sketch/view/tests/view_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kMarkLength = 120;

double Angle(const AttachmentSegment& s) {
  // Counter-clockwise on the screen (y down).
  return std::atan2(-(s.end.y - s.start.y), s.end.x - s.start.x) * 180 / M_PI;
}

double Length(const AttachmentSegment& s) { return std::hypot(s.end.x - s.start.x, s.end.y - s.start.y); }

// A terminal atom at (1000, 1000) bonded to an atom to its right.
struct Terminal {
  Terminal() : canvas(NewSketch(4), 300, 300, 1.0, 0, 0) {
    atom = AddAtomObj(canvas.sketch(), {1000, 1000});
    int32_t other = AddAtomObj(canvas.sketch(), {1200, 1000});
    AddBondObj(canvas.sketch(), 1, atom, other);
    AtomRec(canvas.sketch(), atom)->attachLen = kMarkLength;
  }
  ViewCanvas canvas;
  int32_t atom = -1;
};

TEST(AttachmentMarks, BothPointsGiveTwoArrowsThirtyDegreesApart) {
  Terminal t;
  LayOutSketchForDrawing(t.canvas.sketch());
  AttachmentSegment first{}, second{};
  GetAttachmentSegments(t.canvas.sketch(), t.atom, 3, &first, &second);
  EXPECT_NEAR(Length(first), kMarkLength, 2);
  EXPECT_NEAR(Length(second), kMarkLength, 2);
  double turn = std::remainder(Angle(second) - Angle(first), 360.0);
  EXPECT_NEAR(turn, 30.0, 1.5) << "the second arrow is turned counter-clockwise from the first";
  // An uncharged carbon shows no label: both start at the atom.
  EXPECT_EQ(first.start.x, 1000);
  EXPECT_EQ(first.start.y, 1000);
  // Away from the bond, which runs to the right.
  EXPECT_LT(first.end.x, 1000);
}

TEST(AttachmentMarks, TheStarTextsSitOnTheirArrows) {
  Terminal t;
  LayOutSketchForDrawing(t.canvas.sketch());
  AttachmentSegment first{}, second{};
  GetAttachmentSegments(t.canvas.sketch(), t.atom, 3, &first, &second);
  struct Case {
    int32_t which;
    std::vector<std::string> texts;  // in drawing order
    bool secondOnFirstArrow;
  } cases[] = {{1, {"*"}, false}, {2, {"*\""}, true}, {3, {"*", "*\""}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    t.canvas.Take();
    DrawAttachmentMarks(c.which, first, second, 60, 30, kMarkLength);
    std::vector<std::string> texts;
    std::vector<POINT> at;
    for (const VokaDrawRecord& r : t.canvas.Take())
      if (r.kind == VOKA_DRAW_TEXT) {
        texts.push_back(r.text);
        at.push_back(r.logical.empty() ? POINT{0, 0} : r.logical[0]);
      }
    ASSERT_EQ(texts, c.texts);
    // The last text lies beyond the end of the arrow it belongs to.
    const AttachmentSegment& s = (c.which == 3) ? second : first;
    double along = ((at.back().x - s.start.x) * double(s.end.x - s.start.x) +
                    (at.back().y - s.start.y) * double(s.end.y - s.start.y)) /
                   Length(s);
    EXPECT_GT(along, Length(s) - 40) << "the text is not on its arrow";
  }
}

TEST(AttachmentMarks, WithTheLabelShownTheArrowsStartAtItsEdge) {
  Terminal t;
  AtomRec(t.canvas.sketch(), t.atom)->element = 7;
  LayOutSketchForDrawing(t.canvas.sketch());
  ASSERT_TRUE(IsAtomLabelShown(t.canvas.sketch(), t.atom));
  SkRect label{};
  CalcAtomLabelRect(AtomRec(t.canvas.sketch(), t.atom), &label);
  AttachmentSegment first{};
  GetAttachmentSegments(t.canvas.sketch(), t.atom, 1, &first, nullptr);
  POINT p = first.start;
  bool outside = p.x < label.left || p.x > label.right || p.y < label.top || p.y > label.bottom;
  EXPECT_TRUE(outside) << "the arrow starts inside the label";
  int32_t dx = std::max({label.left - p.x, p.x - label.right, 0});
  int32_t dy = std::max({label.top - p.y, p.y - label.bottom, 0});
  EXPECT_LE(std::max(dx, dy), 6) << "the arrow starts away from the label's edge";
}

TEST(AttachmentMarks, AnRGroupAtomMarksItsFirstBondOnlyWithTwoBonds) {
  ViewCanvas canvas(NewSketch(4), 300, 300, 1.0, 0, 0);
  Sketch* s = canvas.sketch();
  int32_t r = AddAtomObj(s, {1000, 1000});
  AtomRec(s, r)->element = kElemRGroup;
  int32_t left = AddAtomObj(s, {600, 1000});
  AddBondObj(s, 1, r, left);
  LayOutSketchForDrawing(s);
  SkRect mark{};
  EXPECT_EQ(GetRGroupOrderMarkRect(s, r, &mark), 0);
  int32_t below = AddAtomObj(s, {1000, 1400});
  AddBondObj(s, 1, r, below);
  LayOutSketchForDrawing(s);
  // The neighbour with the highest index unless the low order is set; the
  // mark sits three eighths along the bond from the R-group atom.
  ASSERT_EQ(GetRGroupOrderMarkRect(s, r, &mark), 1);
  int32_t cx = (mark.left + mark.right) / 2, cy = (mark.top + mark.bottom) / 2;
  EXPECT_NEAR(cx, 1000, 20);
  EXPECT_GT(cy, 1000);
  EXPECT_LT(cy, 1400 / 2 + 1000 / 2);
  AtomRec(s, r)->flags |= kAtomAtchOrder;
  ASSERT_EQ(GetRGroupOrderMarkRect(s, r, &mark), 1);
  cx = (mark.left + mark.right) / 2;
  cy = (mark.top + mark.bottom) / 2;
  EXPECT_LT(cx, 1000);
  EXPECT_GT(cx, 600);
  EXPECT_NEAR(cy, 1000, 20);
}

}  // namespace
