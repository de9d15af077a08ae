// Reader of reaction data files (RDfiles) and concatenated rxnfiles: each
// call delivers one single-product reaction into the current reaction
// records (product as component 0, reactants as components 1..n).
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>
#include <cstdio>

namespace rxtype {

// True when a reaction was delivered. `counter` numbers entries without a
// usable registry number; a counter below 1 starts a run. Molecules embedded
// in data fields become components only while fewer than `extraLimit`
// reactants are kept.
bool readRdf(FILE* f, int32_t& counter, int32_t extraLimit);

int32_t lastRxnNumber();
// Forgets the entry being delivered and any buffered line, as at the start
// of the process (the numbering flag keeps its state).
void resetRdfReader();
// Product number delivered by the last call (1 = first product of an entry)
// and the number of products of that entry.
int32_t deliveredProduct();
int32_t deliveredProductCount();

int32_t allocReadAreas();
int32_t freeReadAreas();
void clearReaction(RxReactionRecord* rxn);

// Reads a value or a range "a-b", with '>', '<' and '=' markers.
int32_t rangeValue(const char* text, float& low, float& high, float widening);

// Copies an RDfile to `out` line by line (the molecule lines read by the
// molfile reader excepted) while reading its molecules into molecule
// record 0. 1 when the input held a reaction round, else 0.
int32_t readRdfEcho(FILE* in, FILE* out);
// Reads one SDfile record into molecule record 0 of the current reaction.
int32_t readSdf(FILE* f);

}  // namespace rxtype
