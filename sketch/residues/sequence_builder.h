// Adding residues one after another to a sequence: the builder state, the
// attachment check, the place of the next residue and the scan of codes
// from a text line.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

constexpr int32_t kAppendToSequence = 30000;
// Messages of a residue that cannot join.
constexpr int32_t kMsgNewNoLeft = 2048;
constexpr int32_t kMsgNewNoRight = 2049;
constexpr int32_t kMsgLastNoRight = 2050;
constexpr int32_t kMsgFirstNoLeft = 2051;

struct SequenceBuilder {
  Sketch* container;      // null until the first residue
  SkPoint nextPoint;
  int32_t columnAdvance;
  int32_t lineAdvance;
  int32_t insertion;      // object ID; 30000 appends, 0 or less starts anew
  int32_t first;          // object IDs
  int32_t last;
  int32_t flipState;      // 1 or 2
  int32_t font;
  int32_t typingStart;
  int32_t typingEnd;
  int32_t lastMessage;    // the last refusal shown, 0 none
};

void InitSequenceBuilder(SequenceBuilder* builder);
void ResetSequenceBuilder(SequenceBuilder* builder);
// The container on first use: a new molecule-group child of the sketch;
// then the residue. Its object ID or 0.
int32_t AppendResidueSketch(Sketch* sketch, Sketch* residue, SequenceBuilder* builder);
// Adds (and frees) the residue sketch; the new residue's object ID or 0.
int32_t AddResidueToSequence(SequenceBuilder* builder, Sketch* residue);
// 1 when the residue can join at the insertion position; else the
// message (also kept in lastMessage) is shown and 0 answered.
int CheckResidueAttachments(SequenceBuilder* builder, Sketch* residue);
void PrepareNextResiduePoint(SequenceBuilder* builder);
SkPoint NextResiduePoint(Sketch* sketch, int32_t residue, int32_t lineAdvance, int32_t columnAdvance);
// The 1-based place of the residue in its line: the run along the
// sequence in which the anchor x grows.
int32_t GetPositionInLine(Sketch* sketch, int32_t residue);

// A residue built from the code: with residue ID 0 or less a new sequence
// in a new container of the sketch; else joined to the residue's sequence
// (the sketch holding it) after its last residue (append), before it, or
// after it. At the point, or where the sequence puts it when null. The
// new residue's object ID, 0 on failure.
int32_t InsertResidueByCode(Sketch* sketch, const char* code, int32_t residueID, const SkPoint* point, int append,
                            int insertBefore);
// Scans one code from text: 1 with *consumed set, 0 on a control
// character or when no residue can be made. A code pending at a blank, a
// tab or the end of the text is added as well.
int ReadNextCode(Sketch* sketch, const char* text, SequenceBuilder* builder, int32_t* consumed);
// 1 when every code of the line was added.
int ReadSequenceText(Sketch* sketch, const char* text, SequenceBuilder* builder);
