/*
 * Turns codes into residues and grows a sequence from them in one container sketch. A text line
 * goes through ReadSequenceText and ReadNextCode, a single code through InsertResidueByCode; both
 * paths end in AddResidueToSequence, which checks the attachments, merges the residue in, joins it
 * and caps what stays open. The builder carries the state between calls: insertion selects
 * starting, appending or inserting, and residues are remembered by object ID because item indexes
 * do not outlast compacting. nextPoint has to be set before a residue is added, as the residue is
 * merged in exactly there.
 */
#include "sketch/residues/sequence_builder.h"

#include "sketch/residues/residue_links.h"

#include "core/dialogs/message_boxes.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/atom_access.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/residues/residue_attachments.h"
#include "sketch/residues/residue_library.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/residue_record.h"
#include "sketch/residues/sequence_edit.h"
#include "sketch/residues/sequence_splice.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/residues/sequence_steps.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/geometry/transforms.h"
#include "sketch/view/default_text_font.h"

#include <cstring>
#include <string>

namespace {

constexpr SkPoint kFreshPoint = {250, 200};
constexpr int32_t kMaxCodeChars = 80;

int32_t Index(Sketch* s, int32_t id) { return s && id > 0 ? GetObjIndexFromID(s, id) : -1; }

void Refuse(SequenceBuilder* b, int32_t message) {
  b->lastMessage = message;
  QELErrorWindow(nullptr, message, nullptr, nullptr);
}

// Moves every residue after r (leaving groups included) by the offset.
void ShiftAfter(Sketch* s, int32_t r, int32_t dx, int32_t dy) {
  if (!dx && !dy) return;
  // The step limit and the test against r end the walk on rings and damaged links. A leaving group
  // is moved too, but it closes the chain, so the walk stops after it.
  int32_t steps = s->itemCount;
  for (int32_t n = NextSequenceNeighbor(s, r); n >= 0 && n != r && steps-- > 0; n = NextSequenceNeighbor(s, n)) {
    MoveObj(s, n, dx, dy);
    if (IsLeavingGroup(s, n)) break;
  }
}

}  // namespace

void InitSequenceBuilder(SequenceBuilder* b) {
  ResetSequenceBuilder(b);
  b->nextPoint = kFreshPoint;
}

// Only nextPoint survives. The container becomes null and insertion 0, so the next residue starts
// a new sequence in a new container.
void ResetSequenceBuilder(SequenceBuilder* b) {
  SkPoint keep = b->nextPoint;
  *b = SequenceBuilder{};
  b->nextPoint = keep;
  b->flipState = 1;
  b->typingStart = -1;
  b->typingEnd = -1;
}

// Counts back while the previous anchor lies strictly further left. With anchors at x 100, 200,
// 300 and then 100 on the next line, the fourth residue gets 1, because 300 is not less than 100.
int32_t GetPositionInLine(Sketch* s, int32_t r) {
  int32_t p = 1;
  int32_t steps = s ? s->itemCount : 0;
  for (int32_t cur = r, prev = PrevSequenceResidue(s, r); prev >= 0 && prev != r && steps-- > 0;
       cur = prev, prev = PrevSequenceResidue(s, prev)) {
    if (GetResidueAnchorPoint(s, prev).x >= GetResidueAnchorPoint(s, cur).x) break;
    ++p;
  }
  return p;
}

// A full line or a line advance leads to the start of a new line, anything else to the next place
// on this one. With wrap 10, the residue at place 10 walks back 9 steps to find the x where its
// line starts.
SkPoint NextResiduePoint(Sketch* s, int32_t r, int32_t lineAdvance, int32_t columnAdvance) {
  int32_t w = GetSequenceShowField(kSeqWrap), b = GetSequenceShowField(kSeqBlockSize);
  int32_t spacing = GetSequenceShowField(kSeqResidueSpacing);
  int32_t p = w > 0 || b > 0 || lineAdvance > 0 ? GetPositionInLine(s, r) : 0;
  SkPoint at = GetResidueAnchorPoint(s, r);
  int32_t step = spacing + (GetSequenceShowField(kSeqResiduePlusLabel) ? ResidueLabelWidth(s, r) : 0);
  if ((w > 0 && p == w) || lineAdvance > 0) {
    int32_t first = r;
    for (int32_t k = 1; k < p; ++k) {
      int32_t prev = PrevSequenceResidue(s, first);
      if (prev < 0) break;
      first = prev;
    }
    SkPoint start = GetResidueAnchorPoint(s, first);
    int32_t down = GetSequenceShowField(kSeqLineSpacing);
    if (GetSequenceShowField(kSeqLinePlusTwoLines)) down += ResidueLineHeight(s, r);
    // Two line advances at a spacing of 300 go down 600, so empty lines of the text stay visible.
    if (lineAdvance > 0) down *= lineAdvance;
    // Blanks at the start of a file's line keep their places on the new
    // line too.
    return {start.x + (columnAdvance > 0 ? step * columnAdvance : 0), at.y + down};
  }
  int32_t x = at.x + step;
  // The gap follows each full block: with blocks of 10, residue spacing 200 and block spacing 100,
  // place 10 at x 2000 gives 2300. A block spacing below 1 also drops the extra character width.
  if (b > 0 && p % b == 0 && GetSequenceShowField(kSeqBlockSpacing) >= 1) {
    x += GetSequenceShowField(kSeqBlockSpacing);
    if (GetSequenceShowField(kSeqBlockPlusChar)) x += ResidueCharWidth(s, r);
  }
  if (columnAdvance > 0) x += step * columnAdvance;
  return {x, at.y};
}

void PrepareNextResiduePoint(SequenceBuilder* b) {
  Sketch* c = b->container;
  // Appending has to be tested first, since 30000 is positive as well and would otherwise be
  // looked up as an object ID.
  if (b->insertion >= kAppendToSequence) {
    int32_t last = Index(c, b->last);
    if (last >= 0) b->nextPoint = NextResiduePoint(c, last, b->lineAdvance, b->columnAdvance);
  } else if (b->insertion > 0) {
    // The new residue takes the place of the one it goes before; AddResidueToSequence then moves
    // that one and its followers on.
    int32_t before = Index(c, b->insertion);
    if (before >= 0) b->nextPoint = GetResidueAnchorPoint(c, before);
  }
}

int CheckResidueAttachments(SequenceBuilder* b, Sketch* residue) {
  // Passes whatever has no neighbour to fit: a new sequence, or a sketch whose first item is not a
  // residue atom.
  if (!residue || residue->itemCount == 0 || !IsResidueAtom(residue, 0) || b->insertion <= 0 || !b->container)
    return 1;
  Sketch* c = b->container;
  bool hasLeft = HasAttachDirection(residue, 0, -1), hasRight = HasAttachDirection(residue, 0, 1);
  if (b->insertion >= kAppendToSequence) {
    int32_t last = Index(c, b->last);
    if (!hasLeft) return Refuse(b, kMsgNewNoLeft), 0;
    if (last >= 0 && !HasAttachDirection(c, last, 1)) return Refuse(b, kMsgLastNoRight), 0;
    return 1;
  }
  // Before the first residue only the new right side and the old first left side meet, so the new
  // residue may lack a left attachment. A place inside the sequence needs both.
  if (b->insertion == b->first) {
    if (!hasRight) return Refuse(b, kMsgNewNoRight), 0;
    int32_t first = Index(c, b->first);
    if (first >= 0 && !HasAttachDirection(c, first, -1)) return Refuse(b, kMsgFirstNoLeft), 0;
    return 1;
  }
  if (!hasRight) return Refuse(b, kMsgNewNoRight), 0;
  if (!hasLeft) return Refuse(b, kMsgNewNoLeft), 0;
  return 1;
}

// Takes ownership of the residue and frees it on every path, refusals included, so callers must
// not touch it afterwards.
int32_t AddResidueToSequence(SequenceBuilder* b, Sketch* residue) {
  if (!residue) return 0;
  if (!b->container || !CheckResidueAttachments(b, residue)) {
    DisposeSketch(residue);
    return 0;
  }
  Sketch* c = b->container;
  int32_t id = MergeResidueAt(c, residue, b->nextPoint);
  DisposeSketch(residue);
  // Both advances count for one residue only and are used up even when the merge failed.
  b->columnAdvance = b->lineAdvance = 0;
  if (id <= 0) return 0;
  int32_t r = Index(c, id);
  if (IsFlipAlternateResidues()) {
    // Starting from state 1, the first residue stays as made and the second is flipped, then the
    // pattern repeats.
    if (b->flipState == 2) {
      FlipResidue(c, r);
      b->flipState = 1;
    } else {
      b->flipState = 2;
    }
  }
  if (b->font > 0) SkAtomSetFontIndex(SkAtomItem(c, r), b->font);
  if (b->insertion <= 0) {
    b->first = b->last = id;
    b->insertion = kAppendToSequence;
  } else if (b->insertion >= kAppendToSequence) {
    int32_t last = Index(c, b->last);
    // last moves on only after a successful join, so the next residue is still attached to the end
    // of the real chain.
    if (last >= 0 && JoinResidues(c, last, r)) b->last = id;
  } else if (b->insertion == b->first) {
    int32_t first = Index(c, b->first);
    if (first >= 0 && JoinResidues(c, r, first)) {
      SkPoint next = NextResiduePoint(c, r, 0, 0), at = GetResidueAnchorPoint(c, first);
      MoveObj(c, first, next.x - at.x, next.y - at.y);
      ShiftAfter(c, first, next.x - at.x, next.y - at.y);
      // insertion keeps the old first residue, so the next one takes the splice branch. Adding X
      // and then Y before A gives X-A and then X-Y-A, in typing order.
      b->first = id;
    }
  } else {
    // Before another residue: spliced between it and its predecessor.
    int32_t q = Index(c, b->insertion);
    int32_t p = q >= 0 ? PrevSequenceResidue(c, q) : -1;
    if (p >= 0 && SpliceResidue(c, p, r, q)) {
      SkPoint next = NextResiduePoint(c, r, 0, 0), at = GetResidueAnchorPoint(c, q);
      MoveObj(c, q, next.x - at.x, next.y - at.y);
      ShiftAfter(c, q, next.x - at.x, next.y - at.y);
    }
  }
  // The index is looked up again from the ID, and the ID is what is returned, because capping and
  // compacting can both renumber items.
  CapOpenAttachments(c, Index(c, id), 0);
  CompactSketch(c, 1);
  return id;
}

int32_t AppendResidueSketch(Sketch* s, Sketch* residue, SequenceBuilder* b) {
  if (!b->container) {
    Sketch* c = NewSketch(10);
    if (!c || AddChildSketchObj(s, c) < 0) {
      // A child that could not be added still belongs to this function and is freed here, together
      // with the residue.
      if (c) DisposeSketch(c);
      DisposeSketch(residue);
      return 0;
    }
    b->container = c;
  }
  return AddResidueToSequence(b, residue);
}

// A code ends at a blank, at the delimiter or at the fixed length n; with n 0 only the first two
// and the character limit apply. For "Ala-Gly" with delimiter "-" and n 0, the first call reads
// "Ala" and consumes 4 characters.
int ReadNextCode(Sketch* s, const char* text, SequenceBuilder* b, int32_t* consumed) {
  int32_t n = GetCurrentCodeLength();
  int32_t delimiter = GetSequenceShowField(kSeqDelimiter);
  std::string code;
  int32_t i = 0;
  bool complete = false;
  for (;; ++i) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == 0 || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
      if (ch) ++i;
      break;
    }
    if (ch < 32) {
      *consumed = i + 1;
      return 0;
    }
    if (static_cast<int32_t>(ch) == delimiter) {
      ++i;
      complete = true;
      break;
    }
    code.push_back(static_cast<char>(ch));
    if (static_cast<int32_t>(code.size()) >= kMaxCodeChars || (n > 0 && static_cast<int32_t>(code.size()) >= n)) {
      ++i;
      complete = true;
      break;
    }
  }
  *consumed = i;
  // A code pending at a blank, a tab or the line end is added too, as
  // typing adds one: else a delimited line would lose its last code.
  (void)complete;
  // Repeated blanks, or a delimiter right after a code of full length, give an empty code, which
  // succeeds without adding anything.
  if (code.empty()) return 1;
  PrepareNextResiduePoint(b);
  // With length 3, "Al" followed by a blank becomes "?", as does any code that yields no residue,
  // so the place in the sequence is kept.
  if (n > 0 && static_cast<int32_t>(code.size()) < n) code = "?";
  Sketch* residue = MakeResidueFromCode(code.c_str());
  if (!residue) residue = MakeResidueFromCode("?");
  if (!residue) return 0;
  return AppendResidueSketch(s, residue, b) > 0 ? 1 : 0;
}

int ReadSequenceText(Sketch* s, const char* text, SequenceBuilder* b) {
  if (!text) return 0;
  size_t length = std::strlen(text);
  size_t at = 0;
  int ok = 1;
  {
    // The inner block ends the pause before FixResidueLinks runs once for the whole line.
    ResidueLinkNumberingPause pause;
    while (ok && at < length) {
      int32_t used = 0;
      if (!ReadNextCode(s, text + at, b, &used)) ok = 0;
      // Advancing by at least one character guarantees that the loop ends.
      at += used > 0 ? static_cast<size_t>(used) : 1;
    }
  }
  FixResidueLinks(s);
  return ok;
}

int32_t InsertResidueByCode(Sketch* s, const char* code, int32_t residueID, const SkPoint* point, int append,
                            int insertBefore) {
  if (!s || !code) return 0;
  SequenceBuilder b;
  InitSequenceBuilder(&b);
  if (residueID > 0) {
    int32_t r = Index(s, residueID);
    if (r < 0) return 0;
    int32_t first = GetSequenceFirst(s, r), last = GetSequenceLast(s, r);
    b.container = s;
    b.first = first >= 0 ? GetObjID(s, first) : 0;
    b.last = last >= 0 ? GetObjID(s, last) : 0;
    int32_t next = NextSequenceResidue(s, r);
    // Inserting after A in A-B-C becomes inserting before B; after the last residue it becomes
    // appending. append wins over insertBefore.
    if (append || (!insertBefore && (r == last || next < 0)))
      b.insertion = kAppendToSequence;
    else
      b.insertion = insertBefore ? residueID : GetObjID(s, next);
    // A ring has neither end: only splicing before a residue fits it.
    if (b.insertion == kAppendToSequence && !b.last) return 0;
  } else {
    b.insertion = 0;
  }
  // Without a point, a new sequence keeps the fresh point that InitSequenceBuilder set.
  if (point)
    b.nextPoint = *point;
  else if (residueID > 0)
    PrepareNextResiduePoint(&b);
  Sketch* residue = MakeResidueFromCode(code);
  if (!residue) return 0;
  return residueID > 0 ? AddResidueToSequence(&b, residue) : AppendResidueSketch(s, residue, &b);
}
