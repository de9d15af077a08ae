/*
 * Collects characters up to a line feed; an empty line still returns 1, since reading any
 * character counts.
 */
#include "sketch/residues/text_lines.h"

int ReadWholeLine(FILE* f, std::string* line, size_t maxChars) {
  line->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line->size() < maxChars) line->push_back(static_cast<char>(c));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any ? 1 : 0;
}
