/*
 * Builds small reactions as rxnfile text, writes them into record fields and reads texts and
 * bounds back from a laid-out sketch. The functions that take a handle lock it first and give an
 * empty answer when it is 0 or does not lock. The two readers unlock the sketch again, while
 * PutReactionField disposes of it, so that handle is spent afterwards.
 */
#include "base/forms/tests/reaction_sketches.h"

#include "sketch/clipboard/clipboard_text.h"
#include "sketch/model/grouping.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_chains.h"
#include "sketch/model/sketch.h"
#include "sketch/reactions/reaction_chain.h"
#include "sketch/reactions/reaction_layout.h"
#include "vokalib/ds/ds_records.h"

#include <cstdio>

namespace {

std::string Molecule(const char* a, const char* b, const char* c) {
  // The counts line promises 3 atoms and 2 bonds, so it has to change together with the loop and
  // the bond lines below.
  std::string text = "\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n";
  const char* symbols[] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%10.4f%10.4f    0.0000 %-3s 0  0  0  0  0  0  0  0  0  0  0  0\n", 1.3 * i,
                  i == 1 ? 0.75 : 0.0, symbols[i]);
    text += line;
  }
  text += "  1  2  1  0  0  0  0\n  2  3  1  0  0  0  0\nM  END\n";
  return text;
}

RECT ToRect(const SkRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

QELGlobalHandle ReadTestReaction(int reactants, int products) {
  char counts[16];
  std::snprintf(counts, sizeof counts, "%3d%3d\n", reactants, products);
  std::string text = "$RXN\n\n  test\n\n" + std::string(counts);
  const char* heavy[] = {"O", "N", "S", "Cl"};
  // The middle atom tells the components apart: two reactants and one product get O, N and S. A
  // fifth component would start again at O.
  for (int i = 0; i < reactants + products; ++i) text += "$MOL\n" + Molecule("C", heavy[i % 4], "C");
  Sketch* s = ReadConnectionTableText(text);
  return s ? UnlockSketch(s) : 0;
}

int32_t PutReactionField(int32_t field, QELGlobalHandle reaction) {
  Sketch* s = reaction ? LockSketch(reaction) : nullptr;
  if (!s) return 0;
  int32_t ok = DSPutField(field, s, -1);
  DisposeSketch(s);
  return ok;
}

std::vector<PlacedText> SketchTexts(QELGlobalHandle handle) {
  std::vector<PlacedText> out;
  Sketch* s = handle ? LockSketch(handle) : nullptr;
  if (!s) return out;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    // The plus signs of the reaction are text items too; without this test they would add to the
    // counts the tests compare.
    if (s->items[i].type != kObjText || (s->items[i].flags & kItemDeleted) || IsChainPlusSign(s, i)) continue;
    char text[400] = {};
    EditTextToStr(GetTextObjText(s, i), text, sizeof text);
    SkRect box{};
    GetObjBounds(s, i, &box);
    out.push_back(PlacedText{text, ToRect(box)});
  }
  UnlockSketch(s);
  return out;
}

RECT ReactionPartRect(QELGlobalHandle handle, int32_t n) {
  SkRect r{};
  Sketch* s = handle ? LockSketch(handle) : nullptr;
  if (!s) return RECT{};
  if (n < 0) {
    GetObjBoundingBox(s, FindNextObjOfType(s, kObjRxnArrow, 0), &r);
  } else {
    int32_t role = 0;
    // Components are numbered through reactants and products alike, so with one reactant n = 1 is
    // the first product.
    GetComponentUnionRect(s, GetRxnComponent(s, n, &role), &r);
  }
  UnlockSketch(s);
  return ToRect(SkNormalRect(r));
}
