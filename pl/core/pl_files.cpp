// The open-file table and the reads and writes of PL I/O statements.
#include "pl/core/pl_files.h"

#include "pl/core/pl_buffers.h"
#include "pl/core/pl_console_input.h"
#include "pl/core/pl_debugger.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_framework.h"
#include "pl/core/pl_memory.h"
#include "pl/core/pl_strings.h"
#include "pl/core/program_table.h"
#include "pl/core/vm.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace pl {
namespace {

// Keeps a fixed table of open disk files and in-memory buffer files, and carries out the
// statements that read and write them or the console. A statement first copies a table entry into
// g_io through SelectPLFile, or marks g_io as the console, then reads or writes through it;
// EndPLFileIO stores a buffer file's position back. Error codes go into the shared g_ioResult,
// which callers read with PLIOResult. In the kind values bit 1 marks a disk file and bit 4 a text
// file, so 5 is disk text and 10 is neither.
enum Kind : uint8_t { kFree = 0, kDiskText = 5, kVirtualText = 6, kDiskTyped = 9, kVirtualTyped = 10 };
enum Access : uint8_t { kNoAccess = 0, kRead = 1, kWrite = 2, kReadWrite = 3 };

// One slot of the table. An access of kNoAccess marks it free. A disk file owns its stream, while
// buffer points at memory that this table does not free.
struct PLFileEntry {
  uint8_t kind = kFree;
  std::string name;
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t position = 0;
  FILE* stream = nullptr;
  uint8_t access = kNoAccess;
  bool endOfLine = false;
};

// Working copy for the statement in progress. Changes to position stay here until EndPLFileIO;
// slot is -1 for the console and when nothing is selected.
struct CurrentIO {
  uint8_t access = kNoAccess;
  uint8_t kind = kFree;
  int slot = -1;
  FILE* stream = nullptr;
  uint8_t* buffer = nullptr;
  uint32_t capacity = 0;
  uint32_t position = 0;
  bool console = false;
};

PLFileEntry g_files[kPLFileSlots];
CurrentIO g_io;
int32_t g_ioResult = 0;
// String ids whose text supplies the extension for a name without one. The value 40 switches this
// off, as it does for reading by default.
int g_creationType = 49;
int g_readType = 40;

bool IsDisk(uint8_t kind) { return (kind & 1) != 0; }
bool IsText(uint8_t kind) { return (kind & 4) != 0; }
bool Readable(uint8_t a) { return a == kRead || a == kReadWrite; }
bool Writable(uint8_t a) { return a == kWrite || a == kReadWrite; }

// Maps a file id to its slot, or to -1 when it is out of range or the slot is free. The
// subtraction is done in 64 bits because a PL variable may hold any 32-bit value and the
// difference could overflow.
int SlotOf(int32_t id) {
  int64_t s = static_cast<int64_t>(id) - kFirstPLFileId;
  if (s < 0 || s >= kPLFileSlots) return -1;
  return g_files[s].access == kNoAccess ? -1 : static_cast<int>(s);
}

int FreeSlot() {
  for (int i = 0; i < kPLFileSlots; ++i)
    if (g_files[i].access == kNoAccess) return i;
  return -1;
}

// Takes the text from the first dot on: "*.abc" gives ".abc", while a wildcard after the dot, as
// in "*.*", gives no extension.
std::string ExtensionOf(int stringId) {
  char pattern[40];
  if (PLLoadString(stringId, pattern, sizeof pattern) == 0) return "";
  const char* dot = strchr(pattern, '.');
  if (dot == nullptr || strchr(dot, '*') != nullptr) return "";
  return dot;
}

// The last dot counts only after the last separator, so "a.b/c" has no extension.
bool HasExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  size_t sep = name.find_last_of("/\\:");
  return dot != std::string::npos && (sep == std::string::npos || dot > sep);
}

// The working copy of a virtual file's position lives in g_io during a
// statement.
bool AtVirtualEnd() {
  // The position test must come first, since it guards the buffer access. Text also ends at a zero
  // byte, but in a typed buffer zero is ordinary data.
  return g_io.position >= g_io.capacity ||
         (IsText(g_io.kind) && g_io.buffer[g_io.position] == 0);
}

// The next white-space separated token of a virtual text file.
bool VirtualToken(std::string* token) {
  while (g_io.position < g_io.capacity && g_io.buffer[g_io.position] != 0 &&
         isspace(g_io.buffer[g_io.position]))
    ++g_io.position;
  if (AtVirtualEnd()) return false;
  token->clear();
  while (g_io.position < g_io.capacity && g_io.buffer[g_io.position] != 0 &&
         !isspace(g_io.buffer[g_io.position]) && token->size() < 256)
    *token += static_cast<char>(g_io.buffer[g_io.position++]);
  return true;
}

void StoreEndOfLine(bool eol) {
  if (g_io.slot >= 0) g_files[g_io.slot].endOfLine = eol;
}

bool DebuggerActive() {
  PLProgram* p = CurrentPLProgram();
  return PLTerminalDebuggerOpen() || (p != nullptr && p->debugged);
}

bool EndOfLineFlag() { return g_io.slot >= 0 && g_files[g_io.slot].endOfLine; }

bool ReadableConsole() { return g_io.console && Readable(g_io.access); }

// Disk text files are read as a text-mode stream reads them: a carriage
// return before a line feed is dropped, so a file written on Windows reads
// the same as one written here.
int ReadTextByte(FILE* f) {
  int c = fgetc(f);
  if (c != '\r') return c;
  int d = fgetc(f);
  if (d == '\n') return d;
  if (d != EOF) ungetc(d, f);
  return c;
}

// The next byte ReadTextByte would give, leaving the stream where it was.
int PeekTextByte(FILE* f) {
  // One pushed-back byte is not enough, as ReadTextByte may consume two for a CR LF pair. The
  // position is therefore saved and restored, with ungetc only for streams that cannot report one.
  long at = ftell(f);
  int c = ReadTextByte(f);
  if (at >= 0) fseek(f, at, SEEK_SET);
  else if (c != EOF) ungetc(c, f);
  return c;
}

}  // namespace

bool InitPLFileTable(int flag) {
  if (flag == 0) CloseAllPLFiles();
  ResetPLConsoleInput();
  for (PLFileEntry& e : g_files) e = PLFileEntry();
  g_io = CurrentIO();
  g_ioResult = 0;
  return true;
}

void CloseAllPLFiles() {
  for (PLFileEntry& e : g_files) {
    if (e.stream != nullptr) fclose(e.stream);
    e = PLFileEntry();
  }
  g_io = CurrentIO();
}

int32_t PLIOResult() { return g_ioResult; }
void SetPLIOResult(int32_t code) { g_ioResult = code; }

void OpenPLDiskFile(bool text, int32_t varAddress, const std::string& name,
                    const std::string& mode) {
  g_ioResult = 0;
  int32_t current = LoadInt(varAddress);
  // A variable that still holds an open file's id is refused with 3 and left unchanged, so that id
  // is not lost. A bad mode or a failed open stores 0 instead.
  if (SlotOf(current) >= 0) {
    g_ioResult = 3;
    return;
  }
  int slot = FreeSlot();
  if (slot < 0) {
    g_ioResult = 11;
    return;
  }
  char m = mode.empty() ? '\0' : static_cast<char>(tolower(static_cast<unsigned char>(mode[0])));
  const char* fmode = nullptr;
  uint8_t access = kNoAccess;
  if (m == 'a') {
    fmode = text ? "a+" : "ab+";
    access = kWrite;
  } else if (m == 'r' && !(mode.size() > 1 && tolower(static_cast<unsigned char>(mode[1])) == 'w')) {
    // Text is opened in binary as well, because ReadTextByte does the line-end conversion itself.
    // The mode "rw" falls through to the 13 below.
    fmode = "rb";
    access = kRead;
  } else if (m == 'w') {
    fmode = "wb";
    access = kWrite;
  }
  if (fmode == nullptr) {
    g_ioResult = 13;
    StoreInt(varAddress, 0);
    return;
  }
  std::string path = name;
  int type = access == kRead ? g_readType : g_creationType;
  if (type != 40 && !HasExtension(path)) path += ExtensionOf(type);
  // Opened with the C library on the name as given: no shell is involved.
  FILE* f = fopen(PLResolveFileName(path, 94).c_str(), fmode);
  if (f == nullptr) {
    g_ioResult = access == kRead ? 1 : 2;
    StoreInt(varAddress, 0);
    return;
  }
  PLFileEntry& e = g_files[slot];
  e = PLFileEntry();
  e.kind = text ? kDiskText : kDiskTyped;
  e.name = path.substr(0, 260);
  e.stream = f;
  e.access = access;
  StoreInt(varAddress, kFirstPLFileId + slot);
}

void OpenPLVirtualFile(bool text, int32_t bufferId, int32_t length, const std::string& mode,
                       int32_t* fileVariable) {
  uint32_t size = 0;
  uint8_t* buffer = PLGetPtrFromBufID(bufferId, &size);
  // A length of 0 or less takes the whole buffer, and a longer one is held to the buffer's size.
  uint32_t len = (length <= 0) ? size : std::min<uint32_t>(size, static_cast<uint32_t>(length));
  g_ioResult = 0;
  if (SlotOf(*fileVariable) >= 0) {
    g_ioResult = 3;
    return;
  }
  int slot = FreeSlot();
  if (slot < 0) {
    g_ioResult = 11;
    *fileVariable = 0;
    return;
  }
  if (buffer == nullptr || len == 0) {
    g_ioResult = 2;
    *fileVariable = 0;
    return;
  }
  char m = mode.empty() ? '\0' : static_cast<char>(tolower(static_cast<unsigned char>(mode[0])));
  uint32_t position = 0;
  uint8_t access = kNoAccess;
  if (m == 'a') {
    if (!text) {
      g_ioResult = 13;
      *fileVariable = 0;
      return;
    }
    while (position < len && buffer[position] != 0) ++position;
    // Appending needs at least one free byte before the last. With len 10 a terminator at 8 is
    // accepted, while one at 9, or none at all, is refused.
    if (position >= len - 1) {
      g_ioResult = 13;
      *fileVariable = 0;
      return;
    }
    access = kWrite;
  } else if (m == 'r') {
    if (mode.size() > 1 && tolower(static_cast<unsigned char>(mode[1])) == 'w') {
      g_ioResult = 13;
      *fileVariable = 0;
      return;
    }
    // Forces a terminator inside the range, at the cost of its last byte, so that text scans end
    // there at the latest.
    if (text) buffer[len - 1] = 0;
    access = kRead;
  } else if (m == 'w') {
    access = kWrite;
  } else {
    g_ioResult = 13;
    *fileVariable = 0;
    return;
  }
  PLFileEntry& e = g_files[slot];
  e = PLFileEntry();
  e.kind = text ? kVirtualText : kVirtualTyped;
  e.buffer = buffer;
  e.capacity = len;
  e.position = position;
  e.access = access;
  *fileVariable = kFirstPLFileId + slot;
}

void ClosePLFileId(int32_t* fileVariable) {
  g_ioResult = 0;
  int slot = SlotOf(*fileVariable);
  if (slot < 0) {
    g_ioResult = 9;
    return;
  }
  if (g_files[slot].stream != nullptr) fclose(g_files[slot].stream);
  g_files[slot] = PLFileEntry();
  *fileVariable = 0;
}

void ClosePLFile(int32_t varAddress) {
  // Works on a native copy, since the variable lives in PL memory. It is written back only after a
  // successful close, so a failed one leaves the variable as it was.
  int32_t id = LoadInt(varAddress);
  ClosePLFileId(&id);
  if (g_ioResult == 0) StoreInt(varAddress, 0);
}

void SelectPLFile(int32_t fileId) {
  int slot = SlotOf(fileId);
  // Cleared before the test, so that a bad id leaves no access: a read made next gives 5 and a
  // write 6.
  g_io = CurrentIO();
  if (slot < 0) return;
  const PLFileEntry& e = g_files[slot];
  g_io.access = e.access;
  g_io.kind = e.kind;
  g_io.slot = slot;
  g_io.stream = e.stream;
  g_io.buffer = e.buffer;
  g_io.capacity = e.capacity;
  g_io.position = e.position;
}

void SelectPLConsole() {
  // A file already selected keeps the statement; the console is taken only when g_io has no
  // access.
  if (g_io.access != kNoAccess) return;
  g_io = CurrentIO();
  g_io.access = kReadWrite;
  g_io.console = true;
  BeginPLConsoleStatement();
}

void EndPLFileIO() {
  // A disk stream keeps its own position, but a buffer file would start the next statement at the
  // old place without this.
  if (g_io.slot >= 0 && !IsDisk(g_io.kind)) g_files[g_io.slot].position = g_io.position;
  g_io = CurrentIO();
}

std::string ReadPLString(int32_t declaredSize) {
  g_ioResult = 0;
  if (!Readable(g_io.access)) {
    g_ioResult = 5;
    return "";
  }
  if (g_io.console) return ReadPLConsoleString(declaredSize);
  // An earlier string read has already consumed the line end, so string reads give 14 until
  // EndPLReadLine clears the flag.
  if (EndOfLineFlag()) {
    g_ioResult = 14;
    return "";
  }
  // With a declared size of 5 the line "abcdef" comes back as "abcd" and then "ef"; the second
  // read meets the line break and sets the flag.
  size_t max = declaredSize > 1 ? static_cast<size_t>(declaredSize - 1) : 0;
  std::string s;
  bool eol = false;
  if (IsDisk(g_io.kind)) {
    int c = 0;
    // Tells an empty line from the end of the file: a lone line feed sets it, so the string is
    // empty but the result stays 0.
    bool any = false;
    while (s.size() < max && (c = ReadTextByte(g_io.stream)) != EOF) {
      any = true;
      if (c == '\n') {
        eol = true;
        break;
      }
      s += static_cast<char>(c);
    }
    if (!any) g_ioResult = 4;
  } else {
    if (g_io.position >= g_io.capacity) {
      g_ioResult = 4;
      return "";
    }
    while (s.size() < max && g_io.position < g_io.capacity) {
      uint8_t c = g_io.buffer[g_io.position];
      if (c == 0) break;
      if (c == '\r' || c == '\n') {
        ++g_io.position;
        if (c == '\r' && g_io.position < g_io.capacity && g_io.buffer[g_io.position] == '\n')
          ++g_io.position;
        eol = true;
        break;
      }
      s += static_cast<char>(c);
      ++g_io.position;
    }
  }
  StoreEndOfLine(eol);
  return s;
}

namespace {
// Reads one number for ReadPLInt and ReadPLReal, which handle a readable console before the call.
// T must match the type both formats expect. The output is 0 after a failure, so the callers can
// ignore the returned flag. A buffer token is used up whole, while a disk read stops at the first
// character that does not fit: "12ab" gives 12 either way, but the disk file still holds "ab".
template <typename T>
bool ReadNumber(const char* diskFormat, const char* tokenFormat, T* out) {
  g_ioResult = 0;
  *out = 0;
  if (!Readable(g_io.access)) {
    g_ioResult = 5;
    return false;
  }
  if (g_io.console || !IsText(g_io.kind)) {
    g_ioResult = g_io.console ? 4 : 8;
    return false;
  }
  if (IsDisk(g_io.kind)) {
    int n = fscanf(g_io.stream, diskFormat, out);
    if (n == EOF) g_ioResult = 4;
    else if (n != 1) g_ioResult = 8;
    if (n != 1) *out = 0;
    return n == 1;
  }
  std::string token;
  if (!VirtualToken(&token)) {
    g_ioResult = 4;
    return false;
  }
  if (sscanf(token.c_str(), tokenFormat, out) != 1) {
    *out = 0;
    g_ioResult = 8;
    return false;
  }
  return true;
}
}  // namespace

int32_t ReadPLInt() {
  int v = 0;
  if (ReadableConsole()) return ReadPLConsoleInt(&g_ioResult);
  ReadNumber(" %d", "%d", &v);
  return v;
}

double ReadPLReal() {
  double v = 0;
  if (ReadableConsole()) return ReadPLConsoleReal(&g_ioResult);
  ReadNumber(" %lf", "%lf", &v);
  return v;
}

uint8_t ReadPLChar() {
  g_ioResult = 0;
  if (!Readable(g_io.access)) {
    g_ioResult = 5;
    return 0;
  }
  if (g_io.console) return ReadPLConsoleChar();
  if (!IsText(g_io.kind)) return 0;
  if (IsDisk(g_io.kind)) {
    int c = ReadTextByte(g_io.stream);
    // End of file gives 255 with result 4; the result is what tells it from a stored byte of 255.
    if (c == EOF) {
      g_ioResult = 4;
      return 255;
    }
    return static_cast<uint8_t>(c);
  }
  if (g_io.position >= g_io.capacity) {
    g_ioResult = 4;
    return 255;
  }
  return g_io.buffer[g_io.position++];
}

// Finishes a readln. The result is not cleared on entry, so an error from the reads before it
// stays visible.
void EndPLReadLine() {
  if (!Readable(g_io.access)) {
    g_ioResult = 5;
    return;
  }
  if (g_io.console) {
    EndPLConsoleLine();
    return;
  }
  // If a string read has already passed the line break, skipping again would lose the following
  // line.
  if (!EndOfLineFlag()) {
    if (IsDisk(g_io.kind)) {
      int c;
      while ((c = fgetc(g_io.stream)) != EOF && c != '\n') {
      }
    } else {
      while (g_io.position < g_io.capacity && g_io.buffer[g_io.position] != 0 &&
             g_io.buffer[g_io.position] != '\r' && g_io.buffer[g_io.position] != '\n')
        ++g_io.position;
      if (g_io.position < g_io.capacity) {
        uint8_t c = g_io.buffer[g_io.position];
        if (c == '\r' || c == '\n') {
          ++g_io.position;
          if (c == '\r' && g_io.position < g_io.capacity && g_io.buffer[g_io.position] == '\n')
            ++g_io.position;
        }
      }
    }
  }
  StoreEndOfLine(false);
}

bool PLCurrentFileWritable() {
  g_ioResult = 0;
  if (!Writable(g_io.access)) {
    g_ioResult = 6;
    return false;
  }
  return true;
}

void WritePLText(const std::string& text) {
  g_ioResult = 0;
  if (!Writable(g_io.access)) {
    g_ioResult = 6;
    return;
  }
  if (g_io.console) {
    // Console output reaches the debugger only while one is active.
    if (DebuggerActive()) DebMesStr(text.c_str());
    return;
  }
  if (!IsText(g_io.kind)) return;
  if (IsDisk(g_io.kind)) {
    if (!text.empty() && fputs(text.c_str(), g_io.stream) == EOF) g_ioResult = 6;
    return;
  }
  uint32_t room = g_io.position < g_io.capacity ? g_io.capacity - g_io.position : 0;
  uint32_t n = std::min<uint32_t>(room, static_cast<uint32_t>(text.size()));
  if (n == 0) {
    g_ioResult = 6;
    return;
  }
  memcpy(g_io.buffer + g_io.position, text.data(), n);
  g_io.position += n;
  // Terminates the text without moving the position, so the next write overwrites the zero. A
  // buffer filled to its last byte gets none.
  if (g_io.position < g_io.capacity) g_io.buffer[g_io.position] = 0;
}

void EndPLWriteLine() {
  if (!Writable(g_io.access)) {
    g_ioResult = 6;
    return;
  }
  if (g_io.console) {
    if (DebuggerActive()) DebMesStr("\n");
    return;
  }
  if (!IsText(g_io.kind)) return;
  if (IsDisk(g_io.kind)) {
    if (fputc('\n', g_io.stream) == EOF) g_ioResult = 6;
    return;
  }
  if (g_io.position >= g_io.capacity) {
    g_ioResult = 6;
    return;
  }
  g_io.buffer[g_io.position++] = '\n';
}

void ReadPLBlock(int32_t address, int32_t n) {
  g_ioResult = 0;
  if (!Readable(g_io.access)) {
    g_ioResult = 5;
    return;
  }
  if (IsText(g_io.kind) || g_io.console) {
    g_ioResult = 7;
    return;
  }
  if (n <= 0) return;
  uint8_t* dst = PLResolve(address, static_cast<uint32_t>(n));
  if (dst == nullptr) return;
  uint32_t got = 0;
  if (IsDisk(g_io.kind)) {
    while (got < static_cast<uint32_t>(n)) {
      // Transfers go in pieces of up to 100 bytes, so 250 is read as 100, 100 and 50. A short
      // piece means end of file or an error and ends the loop.
      uint32_t piece = std::min<uint32_t>(100, static_cast<uint32_t>(n) - got);
      size_t r = fread(dst + got, 1, piece, g_io.stream);
      got += static_cast<uint32_t>(r);
      if (r < piece) break;
    }
  } else {
    uint32_t left = g_io.position < g_io.capacity ? g_io.capacity - g_io.position : 0;
    got = std::min<uint32_t>(left, static_cast<uint32_t>(n));
    memcpy(dst, g_io.buffer + g_io.position, got);
    g_io.position += got;
  }
  if (got < static_cast<uint32_t>(n)) {
    // A short read clears the rest of the target, so no old bytes pass for data: getting 5 of 8
    // bytes leaves bytes 5 to 7 zero.
    memset(dst + got, 0, static_cast<size_t>(n) - got);
    g_ioResult = 4;
  }
}

void WritePLBlock(int32_t address, int32_t n) {
  g_ioResult = 0;
  if (!Writable(g_io.access)) {
    g_ioResult = 6;
    return;
  }
  if (IsText(g_io.kind) || g_io.console) {
    g_ioResult = 7;
    return;
  }
  if (n <= 0) return;
  uint8_t* src = PLResolve(address, static_cast<uint32_t>(n));
  if (src == nullptr) return;
  uint32_t put = 0;
  if (IsDisk(g_io.kind)) {
    while (put < static_cast<uint32_t>(n)) {
      uint32_t piece = std::min<uint32_t>(100, static_cast<uint32_t>(n) - put);
      size_t w = fwrite(src + put, 1, piece, g_io.stream);
      put += static_cast<uint32_t>(w);
      if (w < piece) break;
    }
  } else {
    uint32_t left = g_io.position < g_io.capacity ? g_io.capacity - g_io.position : 0;
    put = std::min<uint32_t>(left, static_cast<uint32_t>(n));
    memcpy(g_io.buffer + g_io.position, src, put);
    g_io.position += put;
    if (g_io.position < g_io.capacity) g_io.buffer[g_io.position] = 0;
  }
  // The bytes that fitted stay written; 6 reports that some did not.
  if (put < static_cast<uint32_t>(n)) g_ioResult = 6;
}

bool PLFileEof(int32_t fileId) {
  g_ioResult = 0;
  int slot = SlotOf(fileId);
  if (slot < 0) {
    g_ioResult = 9;
    return true;
  }
  PLFileEntry& e = g_files[slot];
  // A statement may be in progress on this very file, and then its working position is newer than
  // the one in the table.
  uint32_t position = (g_io.slot == slot) ? g_io.position : e.position;
  if (IsDisk(e.kind)) {
    int c = fgetc(e.stream);
    if (c == EOF) return true;
    ungetc(c, e.stream);
    return false;
  }
  return position >= e.capacity || (IsText(e.kind) && e.buffer[position] == 0);
}

bool PLFileEoln(int32_t fileId) {
  g_ioResult = 0;
  int slot = SlotOf(fileId);
  if (slot < 0) {
    g_ioResult = 9;
    return true;
  }
  PLFileEntry& e = g_files[slot];
  if (IsDisk(e.kind)) {
    int c = IsText(e.kind) ? PeekTextByte(e.stream) : fgetc(e.stream);
    if (c == EOF) return true;
    if (!IsText(e.kind)) ungetc(c, e.stream);
    return c == '\n';
  }
  uint32_t position = (g_io.slot == slot) ? g_io.position : e.position;
  if (position >= e.capacity) return true;
  uint8_t c = e.buffer[position];
  return c == 0 || c == '\r' || c == '\n';
}

FILE* GetFilePtrFromPLFileID(int32_t fileId) {
  int slot = SlotOf(fileId);
  if (slot < 0) {
    g_ioResult = 9;
    return nullptr;
  }
  g_ioResult = 0;
  // A buffer file also gives null, but with result 0, where a bad id gives 9.
  return IsDisk(g_files[slot].kind) ? g_files[slot].stream : nullptr;
}

uint8_t* GetPLFileBufferPtr(int32_t fileId, uint32_t* capacity) {
  // The capacity is optional: a caller that knows it passes none.
  uint32_t ignored = 0;
  if (capacity == nullptr) capacity = &ignored;
  *capacity = 0;
  int slot = SlotOf(fileId);
  if (slot < 0) {
    g_ioResult = 9;
    return nullptr;
  }
  g_ioResult = 0;
  if (IsDisk(g_files[slot].kind)) return nullptr;
  *capacity = g_files[slot].capacity;
  // Hands out the buffer itself, so writes through the pointer change the file's contents without
  // moving its position.
  return g_files[slot].buffer;
}

bool IsPLFileWritable(int32_t fileId) {
  int slot = SlotOf(fileId);
  return slot >= 0 && Writable(g_files[slot].access);
}

bool IsPLFileReadable(int32_t fileId) {
  int slot = SlotOf(fileId);
  return slot >= 0 && Readable(g_files[slot].access);
}

// Reads from the buffer file selected in g_io and leaves g_ioResult alone. One byte is kept for
// the terminator: with size 4, "abcdef" gives "abc" and endOfLine false, and the next call goes on
// at "d". An empty line returns true with an empty string and endOfLine set.
bool ReadPLFileLine(char* destination, size_t size, bool* endOfLine) {
  *endOfLine = false;
  if (size == 0) return false;
  destination[0] = '\0';
  if (g_io.buffer == nullptr || IsDisk(g_io.kind) || g_io.position >= g_io.capacity) return false;
  size_t n = 0;
  while (n + 1 < size && g_io.position < g_io.capacity) {
    uint8_t c = g_io.buffer[g_io.position];
    if (c == 0) break;
    if (c == '\r' || c == '\n') {
      ++g_io.position;
      if (c == '\r' && g_io.position < g_io.capacity && g_io.buffer[g_io.position] == '\n')
        ++g_io.position;
      *endOfLine = true;
      break;
    }
    destination[n++] = static_cast<char>(c);
    ++g_io.position;
  }
  destination[n] = '\0';
  return true;
}

// Returns the bytes stored, counting the line end but not the terminator, so a full buffer shows
// as a lower count: "abc" with a line end and 2 bytes left gives 2.
int WritePLFileLine(const char* text, bool lineEnd) {
  if (g_io.buffer == nullptr || IsDisk(g_io.kind)) return 0;
  int written = 0;
  for (const char* p = text; p != nullptr && *p != '\0' && g_io.position < g_io.capacity; ++p) {
    g_io.buffer[g_io.position++] = static_cast<uint8_t>(*p);
    ++written;
  }
  if (lineEnd && g_io.position < g_io.capacity) {
    g_io.buffer[g_io.position++] = '\n';
    ++written;
  }
  if (g_io.position < g_io.capacity) g_io.buffer[g_io.position] = 0;
  return written;
}

// Takes effect at the next OpenPLDiskFile that creates or appends; files already open keep their
// names.
void SetPLFileCreationType(int stringId) { g_creationType = stringId; }
void SetPLFileReadType(int stringId) { g_readType = stringId; }

}  // namespace pl
