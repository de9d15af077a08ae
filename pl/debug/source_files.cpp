// The source files of programs loaded for debugging: the table of
// registered files with the offset of each line, the cache that keeps at
// most five of them open, and listing and searching.
#include "pl/debug/debug_state.h"
#include "pl/debug/pl_debug.h"

#include "pl/core/pl_errors.h"
#include "pl/core/pl_framework.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace pl {
namespace {

constexpr int kCacheEntries = 5;
constexpr size_t kNameLength = 520;

// file is null until the first listing and again after the cache drops it, while lines, lineCount
// and position stay. position is where the next listing or search starts, 0 meaning there was none
// yet.
struct SourceFile {
  std::string name;
  int references = 0;
  FILE* file = nullptr;
  std::vector<int64_t> lines;  // entry n: offset of line n; entry 0 is 0
  uint16_t lineCount = 0;
  uint16_t position = 0;
};

// Rank 0 is the entry used last, rank 4 the next to be dropped; index -1 marks a free entry. done
// stays false while a listing or search is reading through the entry.
struct CacheEntry {
  int index = -1;
  int rank = 0;
  bool done = false;
};

// The place in slots is the number that breakpoints and callers hold, so a file must not move
// while registered. Destroying a SourceFile does not close its FILE, hence the fclose before each
// reset.
struct SourceTable {
  std::unique_ptr<SourceFile> slots[kPLMaxSourceFiles];
  int count = 0;
  CacheEntry cache[kCacheEntries];
};

SourceTable& Table() {
  static SourceTable t;
  return t;
}

void ResetCache() {
  for (int i = 0; i < kCacheEntries; ++i) Table().cache[i] = CacheEntry{-1, i, false};
}

FILE* OpenText(const std::string& name) {
  return fopen(PLResolveFileName(name, 94).c_str(), "r");
}

// Reads one listing line of at most 255 characters; false at the end of
// the file. *ended tells whether the read reached the end of the file.
bool ReadSourceLine(FILE* f, std::string* line, bool* ended) {
  // A longer line comes back in pieces, each counted as a line of its own: 300 characters give one
  // of 255 and one of 45.
  char buffer[256];
  if (fgets(buffer, sizeof buffer, f) == nullptr) {
    *ended = true;
    line->clear();
    return false;
  }
  *ended = feof(f) != 0;
  size_t n = strlen(buffer);
  while (n > 0 && (buffer[n - 1] == '\n' || buffer[n - 1] == '\r')) --n;
  line->assign(buffer, n);
  return true;
}

SourceFile* Slot(int index) {
  if (index < 0 || index >= kPLMaxSourceFiles) return nullptr;
  return Table().slots[index].get();
}

// Takes the file into the cache and opens it; its cache entry, or -1.
int MakeAvailable(int index) {
  SourceTable& t = Table();
  SourceFile* f = Slot(index);
  if (f == nullptr) return -1;
  int chosen = -1;
  for (int i = 0; i < kCacheEntries; ++i)
    if (t.cache[i].index == index) chosen = i;
  if (chosen < 0) {
    for (int i = 0; i < kCacheEntries && chosen < 0; ++i)
      if (t.cache[i].index < 0) chosen = i;
    if (chosen < 0) {
      // With all five taken, the entry of rank 4 goes. Entry 0 serves when none has that rank, as
      // can happen before the first ResetCache, since ranks start at 0.
      for (int i = 0; i < kCacheEntries; ++i)
        if (t.cache[i].rank == kCacheEntries - 1) chosen = i;
      if (chosen < 0) chosen = 0;
      CacheEntry& e = t.cache[chosen];
      if (!e.done) ErrDiagMesWithType(37);
      if (SourceFile* old = Slot(e.index); old != nullptr && old->file != nullptr) {
        fclose(old->file);
        old->file = nullptr;
      }
    }
    // A file that left the cache keeps its listing position: the next
    // listing goes on where the last one ended.
    if (f->file == nullptr) f->file = OpenText(f->name);
    t.cache[chosen].index = index;
  }
  if (f->file == nullptr) return -1;
  // Only the entries in front of this one move back: using rank 3 turns 0, 1, 2 into 1, 2, 3 and
  // leaves 4 alone. done goes false here, so the caller has to set it when it finishes reading.
  int rank = t.cache[chosen].rank;
  for (CacheEntry& e : t.cache)
    if (e.rank < rank) ++e.rank;
  t.cache[chosen].rank = 0;
  t.cache[chosen].done = false;
  return chosen;
}

// Needed before each run of reads, as the last listing may have left the handle anywhere. The seek
// also clears the end-of-file flag that ReadSourceLine tests.
void SeekLine(SourceFile* f, int line) {
  int64_t at = line >= 0 && static_cast<size_t>(line) < f->lines.size() ? f->lines[static_cast<size_t>(line)] : 0;
  fseek(f->file, static_cast<long>(at), SEEK_SET);
}

}  // namespace

// Drops files whatever their reference counts, so file numbers obtained earlier are void
// afterwards.
void ClearPLSourceTable() {
  SourceTable& t = Table();
  for (auto& slot : t.slots) {
    if (slot && slot->file != nullptr) fclose(slot->file);
    slot.reset();
  }
  t.count = 0;
  ResetCache();
}

int FindPLSourceFile(const char* name) {
  if (name == nullptr) return -1;
  for (int i = 0; i < kPLMaxSourceFiles; ++i) {
    SourceFile* f = Slot(i);
    // Compares at most the 520 characters that OpenPLSourceFile keeps, so an overlong name still
    // finds its own entry.
    if (f != nullptr && strncasecmp(f->name.c_str(), name, kNameLength) == 0) return i;
  }
  return -1;
}

int OpenPLSourceFile(const char* name) {
  if (name == nullptr) return -1;
  int known = FindPLSourceFile(name);
  if (known >= 0) {
    SourceFile* f = Slot(known);
    // The count is an 8-bit field; a 256th user would wrap it to none.
    if (f->references < 255) ++f->references;
    return known;
  }
  SourceTable& t = Table();
  if (t.count >= kPLMaxSourceFiles) return -1;
  int index = -1;
  for (int i = 0; i < kPLMaxSourceFiles && index < 0; ++i)
    if (!t.slots[i]) index = i;
  if (index < 0) return -1;
  std::string fileName(name, strnlen(name, kNameLength));
  FILE* file = OpenText(fileName);
  if (file == nullptr) return -1;
  auto f = std::make_unique<SourceFile>();
  f->name = fileName;
  f->lines.push_back(0);
  std::string line;
  for (;;) {
    int64_t offset = ftell(file);
    bool ended = false;
    ReadSourceLine(file, &line, &ended);
    // The 16-bit line count of the record: a longer file lists its first
    // 65535 lines.
    if (f->lines.size() > 0xFFFF) break;
    f->lines.push_back(offset);
    if (ended) break;
  }
  // Registering only indexes the file; MakeAvailable opens it again for a listing, so a full table
  // does not need a hundred handles.
  fclose(file);
  f->lineCount = static_cast<uint16_t>(f->lines.size() - 1);
  f->lines.shrink_to_fit();
  f->references = 1;
  t.slots[index] = std::move(f);
  ++t.count;
  return index;
}

void ClosePLSourceFile(int index) {
  SourceFile* f = Slot(index);
  if (f == nullptr) return;
  if (f->references >= 2) {
    --f->references;
    return;
  }
  SourceTable& t = Table();
  for (CacheEntry& e : t.cache) {
    if (e.index != index) continue;
    int rank = e.rank;
    // Closes the gap in the ranks: when rank 1 goes, 2, 3 and 4 become 1, 2 and 3, and the freed
    // entry takes 4.
    for (CacheEntry& other : t.cache)
      if (other.rank > rank) --other.rank;
    e = CacheEntry{-1, kCacheEntries - 1, false};
  }
  if (f->file != nullptr) fclose(f->file);
  t.slots[index].reset();
  --t.count;
}

// Lists further + 1 lines starting at first, where 0xFFFF means the kept position.
void TypePLSourceLines(int index, int first, int further) {
  if (index < 0 || index >= kPLMaxSourceFiles) return;
  int entry = MakeAvailable(index);
  SourceFile* f = Slot(index);
  if (entry < 0 || f == nullptr || f->file == nullptr) return;
  int position = f->position == 0 ? 1 : f->position;
  if (first == 0xFFFF) first = position;
  if (first > f->lineCount) {
    Table().cache[entry].done = true;
    return;
  }
  if (first < 1) first = 1;
  position = first;
  SeekLine(f, position);
  std::string line;
  for (int i = 0; i < further + 1; ++i) {
    bool ended = false;
    ReadSourceLine(f->file, &line, &ended);
    PrintPLSourceLine(index, position, line.c_str());
    // Leaves before the increment, so position stays on the last line and the next listing shows
    // that line again.
    if (ended || position >= f->lineCount) {
      DebMesStr("<End of File>\n");
      break;
    }
    ++position;
  }
  f->position = static_cast<uint16_t>(position);
  Table().cache[entry].done = true;
}

// A hit leaves position on the line after it, so repeating the search walks through the matches.
// Empty text matches whatever line comes next.
void SearchPLSource(int index, const char* text) {
  if (index < 0 || index >= kPLMaxSourceFiles || text == nullptr) return;
  int entry = MakeAvailable(index);
  SourceFile* f = Slot(index);
  if (entry < 0 || f == nullptr || f->file == nullptr) return;
  int position = f->position == 0 ? 1 : f->position;
  SeekLine(f, position);
  std::string wanted(text);
  for (char& c : wanted) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  bool found = false;
  std::string line;
  while (position <= f->lineCount) {
    bool ended = false;
    bool read = ReadSourceLine(f->file, &line, &ended);
    if (!read) break;
    std::string lower = line;
    for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (lower.find(wanted) != std::string::npos) {
      PrintPLSourceLine(index, position, line.c_str());
      ++position;
      found = true;
      break;
    }
    ++position;
    if (ended) break;
  }
  f->position = static_cast<uint16_t>(position > 0xFFFF ? 0xFFFF : position);
  if (!found) {
    DebMesF("'%s' not found\n", text);
    f->position = 1;
    SeekLine(f, 1);
  }
  Table().cache[entry].done = true;
}

// For line numbers of up to three digits, indexes 4 to 6 are the blanks after the colon.
// Breakpoint 3 writes B3 and leaves index 6 for '>'; breakpoint 14 fills all three, so '>' lands
// on the text.
void PrintPLSourceLine(int index, int line, const char* text) {
  char* mes = GetPLDebugMes();
  snprintf(mes, 256, "%3d:   %s", line, text != nullptr ? text : "");
  size_t n = strlen(mes);
  // Keeps the newline on a cut line: the last two of the 256 bytes are always newline and NUL.
  if (n >= 254) {
    mes[254] = '\n';
    mes[255] = '\0';
  } else {
    mes[n] = '\n';
    mes[n + 1] = '\0';
  }
  int at = 4;
  if (PLProgram* p = DebuggedProgram()) {
    const PLDebugRecords& d = p->debug;
    for (int i = 0; i < d.breakCount; ++i) {
      const PLBreakpoint& b = d.breaks[i];
      if (b.kind != 1 || b.source != index || b.value != line) continue;
      int number = i + 1;
      mes[4] = 'B';
      if (number < 10) {
        mes[5] = static_cast<char>('0' + number);
        at = 6;
      } else {
        mes[5] = static_cast<char>('0' + number / 10);
        mes[6] = static_cast<char>('0' + number % 10);
        at = 7;
      }
      break;
    }
    if (d.line != 0xFFFF && line == d.line + d.extra && index == d.source) mes[at] = '>';
  }
  DebMes();
}

int PLSourceFileCountForTest() { return Table().count; }
std::string PLSourceFileName(int index) {
  SourceFile* f = Slot(index);
  return f != nullptr ? f->name : std::string();
}
// 0 means that no file has this number, since a registered file has at least one line.
int PLSourceLineCount(int index) {
  SourceFile* f = Slot(index);
  return f != nullptr ? f->lineCount : 0;
}
int PLSourceReferenceCountForTest(int index) {
  SourceFile* f = Slot(index);
  return f != nullptr ? f->references : 0;
}
int PLSourceListingPosition(int index) {
  SourceFile* f = Slot(index);
  return f != nullptr ? f->position : 0;
}
bool PLSourceFileIsOpenForTest(int index) {
  SourceFile* f = Slot(index);
  return f != nullptr && f->file != nullptr;
}

}  // namespace pl
