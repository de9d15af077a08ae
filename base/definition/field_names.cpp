/*
 * Walks two names in step, folding case byte by byte; null matches only null.
 */
#include "base/definition/field_names.h"

#include <cctype>

bool SameFieldName(const char* a, const char* b) {
  if (!a || !b) return a == b;
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}
