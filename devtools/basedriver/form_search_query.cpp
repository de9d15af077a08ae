/*
 * Parses the molfile into a locked sketch and returns its unlocked handle, which the caller must
 * delete.
 */
#include "devtools/basedriver/form_search_run.h"

#include "sketch/model/sketch.h"
#include "sketch/molfile/molfile_reader.h"

#include <cstdio>

QELGlobalHandle ReadQueryMolfile(const std::string& molfile) {
  FILE* f = std::fopen(molfile.c_str(), "r");
  if (!f) return 0;
  Sketch* sketch = ReadMolfileStream(f, 0);
  std::fclose(f);
  return sketch ? UnlockSketch(sketch) : 0;
}
