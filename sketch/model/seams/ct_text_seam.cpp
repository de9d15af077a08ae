// Memory text mode of the molfile writer, and a stand-in reader.
#include "sketch/model/seams/ct_text_seam.h"

#include "sketch/model/seams/molfile_seam.h"
#include "sketch/model/sketch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Passes molfile text through two callbacks, one taking output lines and one supplying input
// lines. Writing renders the whole file into memory and then hands it on line by line; reading
// consumes the input without interpreting it and returns a new sketch. The callbacks and the read
// counters are shared state, so the callbacks must be set first.
CTLineOutput g_out = nullptr;
CTLineInput g_in = nullptr;
int32_t g_linesRead = 0;
int32_t g_lastReader = 0;

int Put(const char* line) { return g_out ? g_out(line) : 0; }

// Reader 1 stops at the end mark; reader 2 goes on until the input callback returns 0.
Sketch* ReadUntilEnd(int32_t reader) {
  if (!g_in) return nullptr;
  g_lastReader = reader;
  g_linesRead = 0;
  char line[256];
  while (g_in(line, sizeof line)) {
    ++g_linesRead;
    if (reader == 1 && std::strncmp(line, "M  END", 6) == 0) break;
  }
  return NewSketch(4);
}
}  // namespace

void SetMolfileMemoryTextMode(CTLineOutput output, CTLineInput input) {
  g_out = output;
  g_in = input;
}

int IsMolfileMemoryTextMode() { return g_out || g_in ? 1 : 0; }

int WriteMolfileText(Sketch* s) {
  // The connection table is written by the molfile writer into memory and
  // handed on line by line.
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  if (!f) return 0;
  int ok = WriteMolfileStream(s, f, 1);
  // Closing comes before any use of text and size, which the memory stream settles on flush or
  // close.
  ok = (std::fclose(f) == 0) && ok;
  if (ok && text) {
    char* line = text;
    char* end = text + size;
    while (ok && line < end) {
      char* nl = static_cast<char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
      char* stop = nl ? nl : end;
      if (stop > line && stop[-1] == '\r') --stop;
      // At the end of the text this is the terminating null that the memory stream keeps past
      // size, so the write stays inside the buffer.
      char saved = *stop;
      *stop = 0;
      ok = Put(line);
      *stop = saved;
      line = nl ? nl + 1 : end;
    }
  }
  std::free(text);
  return ok;
}

int WriteRxnfileText(Sketch*) { return Put("$RXN") && Put("") && Put("  VOKA") && Put("") && Put("  0  0"); }

Sketch* ReadMolfileText() { return ReadUntilEnd(1); }
Sketch* ReadRxnfileText() { return ReadUntilEnd(2); }

int32_t StubMolfileLinesRead() { return g_linesRead; }
int32_t StubLastMolfileReader() { return g_lastReader; }
