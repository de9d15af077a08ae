// Recognition of a drawn reaction scheme: the components, plus signs and
// arrow of a drawing are linked into one chain by their geometry, checked,
// and the result answered as status bits; the stored attachments that a
// sketch keeps of a reaction are kept consistent when objects move; the
// chemistry inspector counts the problem marks the recognition leaves.
#pragma once

#include "sketch/model/sketch.h"

#include <cstdint>

// Status bits of AnalyzeReaction. The low four bits are the errors.
constexpr int32_t kRxnErrorMask = 0xF;
constexpr int32_t kRxnUninterpreted = 0x2;
constexpr int32_t kRxnMultistep = 0x4;
constexpr int32_t kRxnNoArrow = 0x8;
constexpr int32_t kRxnAdjusted = 0x10;
constexpr int32_t kRxnAdjacentGroups = 0x20;
constexpr int32_t kRxnPlusInside = 0x40;
constexpr int32_t kRxnNoReactants = 0x80;
constexpr int32_t kRxnNoProducts = 0x100;

// Flag filter as everywhere (0 all, 0x4000 unselected, else any of the
// bits); apply marks the result on the reaction objects.
int32_t AnalyzeReaction(Sketch* sketch, uint32_t filter, int apply);

void DetachRxnAttachments(Sketch* sketch, int32_t item);
// For an arrow (turned, resized, an end dragged): it forgets its stored
// attachments and, when it was a reaction arrow, the level's reaction is
// read again from where its objects lie. For a text that stopped being a plus sign: it leaves the
// reaction chain and the reactant and product sides of the level's arrows
// are counted again.
void UpdateReactionArrowComponents(Sketch* sketch, int32_t item);
// The reaction arrows among the filtered items forget their stored
// attachments and the reaction is read again; nothing happens when none
// is one. A reaction arrow here is one a reading took into a reaction
// (its type, its links or its stored attachments say so), not every line
// with a head.
void UpdateReactionArrowsOfSet(Sketch* sketch, uint32_t filter);
// The reaction of a drawing that holds a reaction arrow is read again
// from where its objects lie (after objects moved): its chain, arrow and
// component numbers follow; a drawing that no longer makes one reaction
// keeps its arrows as plain lines until it does again.
void UpdateReactionComponents(Sketch* sketch);
void DetachRxnAttachmentsOutsideSet(Sketch* sketch, int32_t item, uint32_t filter);
void DetachRxnAttachmentsOfSet(Sketch* sketch, uint32_t filter);

// The number of items of the tree whose mark word (1, 2, 4 or 8) has any
// of the bits, in the low 16 bits; 0xFFFF when there is none. Without
// countAll it stops at the first.
int32_t CountObjMarks(Sketch* sketch, uint32_t filter, int countAll, int32_t word, uint32_t bits);
int32_t CountRxnMultistepMarks(Sketch* sketch, uint32_t filter);
int32_t CountRxnNoReactantMarks(Sketch* sketch, uint32_t filter);
int32_t CountRxnNoProductMarks(Sketch* sketch, uint32_t filter);
int32_t CountRxnUninterpretedMarks(Sketch* sketch, uint32_t filter);
int32_t CountRxnNoArrowMarks(Sketch* sketch, uint32_t filter);
int32_t CountRxnNoReactantNotes(Sketch* sketch, uint32_t filter);
int32_t CountRxnNoProductNotes(Sketch* sketch, uint32_t filter);
int32_t CountRxnFoundNotes(Sketch* sketch, uint32_t filter);
int32_t CountRxnPlusNotes(Sketch* sketch, uint32_t filter, int countAll);
int32_t CountRxnAdjacentGroupNotes(Sketch* sketch, uint32_t filter, int countAll);

// ORs the bits into the mark word of every reaction object (components,
// plus signs, arrow candidates, atoms, bonds, chemistry sub-sketches).
void MarkReactionObjs(Sketch* sketch, uint32_t filter, int32_t word, uint32_t bits);

// The mark words' reaction bits.
constexpr uint32_t kRxnMarkValid = 0x1;      // word 8
constexpr uint32_t kRxnNoteFound = 0x8;      // word 4
constexpr uint32_t kRxnNotePlus = 0x10000;   // word 4
constexpr uint32_t kRxnNoteAdjacent = 0x20000;
constexpr uint32_t kRxnNoteAdjusted = 0x8000;
