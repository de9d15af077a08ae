// The connection-table line medium.
#include "sketch/molfile/ct_line_io.h"

#include "core/files/text_files.h"
#include "sketch/file/ct_buffers.h"
#include "sketch/seams/pl_line_buffer_seam.h"

#include <cstring>

namespace {

int g_plMode = 0;
int g_memoryMode = 0;
// The last line read was longer than the room the caller gave.
int g_lastCut = 0;
int32_t g_linesRead = 0;

int ReadFileLine(FILE* f, char* buffer, int32_t size) {
  int c = std::getc(f);
  if (c == EOF) return 0;
  int32_t n = 0;
  while (c != EOF && c != '\r' && c != '\n') {
    if (n < size - 1) buffer[n++] = static_cast<char>(c);
    else if (c != ' ' && c != '\t') g_lastCut = 1;  // trailing blanks carry nothing
    c = std::getc(f);
  }
  buffer[n] = 0;
  if (c == '\r' || c == '\n') {
    // CR LF and LF CR end one line together.
    int next = std::getc(f);
    if (next != EOF && !((next == '\n' || next == '\r') && next != c)) std::ungetc(next, f);
  }
  return 1;
}

int ReadPLLine(const PLLineBufferOps* ops, char* buffer, int32_t size) {
  if (!ops || !ops->readLine) return 0;
  int eol = 0;
  if (!ops->readLine(buffer, static_cast<size_t>(size), &eol)) return 0;
  size_t n = std::strlen(buffer);
  // Nothing read and no line end: a NUL, the end of the data.
  if (!eol && n == 0) return 0;
  if (!eol && n == static_cast<size_t>(size - 1)) {
    char rest[128];
    int more = 0;
    do {
      more = ops->readLine(rest, sizeof rest, &eol);
      if (more && rest[std::strspn(rest, " \t")]) g_lastCut = 1;
    } while (more && !eol && rest[0]);
  }
  return 1;
}

}  // namespace

int WriteTextLine(FILE* file, const char* text) {
  if (!text) text = "";
  if (file) return QELPutLine(file, text);
  if (g_plMode) {
    const PLLineBufferOps* ops = GetPLLineBufferOps();
    if (!ops || !ops->writeLine) return 0;
    // A line cut short, or without its line feed, is a failed write.
    int32_t stored = ops->writeLine(text, 1);
    return stored == static_cast<int32_t>(std::strlen(text)) + 1 ? 1 : 0;
  }
  if (g_memoryMode) return WriteCTLine(text);
  return 0;
}

int ReadTextLine(FILE* file, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  g_lastCut = 0;
  int ok = 0;
  if (file) ok = ReadFileLine(file, buffer, size);
  else if (g_plMode) ok = ReadPLLine(GetPLLineBufferOps(), buffer, size);
  else if (g_memoryMode) ok = ReadCTLine(buffer, size, &g_lastCut);
  if (!ok) buffer[0] = 0;
  else ++g_linesRead;
  return ok;
}

void SetPLBufferLineMode(int32_t plObjectId, int on) {
  const PLLineBufferOps* ops = GetPLLineBufferOps();
  if (on) {
    g_plMode = ops && ops->select && ops->select(plObjectId) ? 1 : 0;
  } else {
    if (g_plMode && ops && ops->release) ops->release();
    g_plMode = 0;
  }
}

void SetMemoryLineMode(int on) { g_memoryMode = on ? 1 : 0; }
int IsPLBufferLineModeForTest() { return g_plMode; }
int IsMemoryLineModeForTest() { return g_memoryMode; }
int LastTextLineWasCut() { return g_lastCut; }
void SetTextLinesRead(int32_t count) { g_linesRead = count; }
int32_t TextLinesRead() { return g_linesRead; }
