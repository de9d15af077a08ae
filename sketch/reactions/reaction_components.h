// The components of a recognised reaction: their numbers and roles along
// the chain, the stored attachments that keep the chain, the letter labels
// that show the interpretation, and chain marks for the editing commands.
#pragma once

#include "core/memory/global_handle.h"
#include "sketch/model/sketch.h"

#include <cstdint>

// Numbers the components of the chain through the item from its start:
// consecutive components share a number, every component after the
// reaction arrow is a product. 1 when the chain holds a reaction arrow
// (the sketch's reactant and product counts are then stored), else 0.
int NumberReactionComponents(Sketch* sketch, int32_t item);
// Copies the chain links into empty stored attachments of the filtered
// items, level by level; then the molecule groups of a component drawn
// as several fragments become one nesting group (the level is compacted).
void StoreReactionAttachments(Sketch* sketch, uint32_t filter);

// The label text of the chain through the item: "A + B -> C " and so on;
// a movable block the caller frees, 0 when it cannot be made.
QELGlobalHandle BuildReactionLabelText(Sketch* sketch, int32_t item);
// The letter code of the k-th component (0-based): A..Z, AA..ZZ, AAA...
// Writes at most size - 1 characters and a NUL; the code's length.
int32_t FormatComponentCode(int32_t k, char* out, int32_t size);
// The label text of the first arrow (depth first) carrying the valid mark
// or, for the noted form, the adjusted-interpretation note; 0 when none.
QELGlobalHandle GetValidReactionLabelText(Sketch* sketch);
QELGlobalHandle GetNotedReactionLabelText(Sketch* sketch);

// The component labels of the current sketch window.
void ShowReactionLabels(Sketch* sketch, int show);
// Turns the labels of the current window off (before an edit).
void HideReactionLabels();
void DrawReactionLabels(Sketch* sketch);
int AreReactionLabelsShown();
void SetReactionLabelsShown(int flag);

// Chain marks: MarkReactionChainGroups leaves the bit on components only;
// AddReactionChainMark does not clear first.
void MarkReactionChainGroups(Sketch* sketch, int32_t item, uint32_t bit);
void AddReactionChainMark(Sketch* sketch, int32_t item, uint32_t bit);
// The symbols of every chain that holds an item passing the filter get
// the bits; 1 when some chain object passed the filter.
int ExtendSelectionToReactionChains(Sketch* sketch, uint32_t filter, uint32_t bits);
// For n >= 1 the first non-component item after component n; for n = 0
// the item before component 1; -1 when there is none.
int32_t FindItemAfterComponent(Sketch* sketch, int32_t n);
// The molecule group or no-structure box of the level passing the filter
// whose order number is n; -1 when none.
int32_t FindComponentByOrder(Sketch* sketch, uint32_t filter, int32_t n);
