// Element symbols and the query kinds that have a symbol of their own
// (Q, A, *, LP), as the sketch file and atom lists write them.
#pragma once

#include <cstdint>

// The symbol of an element number or kind, or null when it has none.
const char* AtomicNumberToSymbol(int32_t kind);
// The element number or kind of a symbol (case as written); 0 when unknown.
int32_t SymbolToAtomicNumber(const char* text);
