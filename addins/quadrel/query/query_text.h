// The substructure clause of a query text, as a PL program hands it over:
// "(MOL SSS 12 )" names the structure field MOL and the structure
// reference 12.
#pragma once

#include <cstddef>
#include <string>

struct SubstructureClause {
  std::string field;
  std::string structure;
};

// 1 when the upper-cased text holds "SSS" with a blank on both sides, the
// field name and the structure reference filled in; 0 otherwise.
int FindSubstructureClause(const std::string& queryText, SubstructureClause* clause);

// The same into the caller's buffers, each cut to its size (with its
// terminating zero); a buffer of size 0 is left alone.
int FindSubstructureClause(const std::string& queryText, char* field, size_t fieldSize, char* structure,
                           size_t structureSize);
