/*
 * Passes molfile text through temporary files to the stream-based reader and writer, closing each
 * file before returning.
 */
#include "sketch/molfile/tests/molfile_test_support.h"

#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"

namespace molfile_test {

Sketch* ReadText(const std::string& text, int wrap) {
  FILE* f = TextFile(text);
  if (!f) return nullptr;
  Sketch* s = ReadMolfileStream(f, wrap);
  std::fclose(f);
  return s;
}

std::string WriteText(Sketch* sketch, int* ok) {
  FILE* f = std::tmpfile();
  if (!f) return "";
  int result = WriteMolfileStream(sketch, f, 0);
  // Without a temporary file this is not reached, and ok keeps its old value.
  if (ok) *ok = result;
  std::string text = Slurp(f);
  std::fclose(f);
  return text;
}

}  // namespace molfile_test
