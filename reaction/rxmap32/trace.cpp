// Trace file of the mapping library. Levels stay in memory between calls;
// the file lives for one traced call.
#include "reaction/rxmap32/trace.h"

#include "reaction/rxmap32/rx_clock.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace rxmap {

int32_t g_traceSwitch = 0;

namespace {
// Function numbers index the table directly and slot 0 stays unused, which leaves 1 to 126.
constexpr int kLevels = 127;
unsigned char g_levels[kLevels] = {};
// Owned by this file: traceSetup opens it, and traceClose or the next traceSetup closes it. Null
// means that there is nothing to write to.
FILE* g_file = nullptr;

void stripEnd(char* s) {
  size_t n = std::strlen(s);
  while (n > 0 && (s[n - 1] == '\n' || s[n - 1] == '\r')) s[--n] = '\0';
}

// Both conditions are needed: the switch can be on although traceSetup failed to create the file.
bool writing() { return g_traceSwitch != 0 && g_file != nullptr; }
}  // namespace

// Line n + 1 of trace.def holds the level of function n, after the title line. When trace.def is
// missing, the former levels and an open file stay as they are.
int traceSetup(int32_t level) {
  if (level <= 0) {
    std::memset(g_levels, 0, sizeof g_levels);
    return 0;
  }
  FILE* def = std::fopen("trace.def", "r");
  if (!def) return 1;
  char line[202];
  if (std::fgets(line, 101, def)) {
    // The first line is a title: skip the rest of it when longer.
    while (!std::strchr(line, '\n') && std::fgets(line, 101, def)) {
    }
  }
  for (int n = 1; n < kLevels; ++n) {
    // When trace.def ends early, the functions without a line keep the level they had before.
    if (!std::fgets(line, 201, def)) break;
    bool whole = std::strchr(line, '\n') != nullptr;
    stripEnd(line);
    // The first character alone decides: "3 newTrSp" gives 3, "12" gives 1, and an empty line or a
    // letter gives 0.
    int v = line[0] - '0';
    g_levels[n] = (v >= 0 && v <= 9) ? static_cast<unsigned char>(v) : 0;
    while (!whole && std::fgets(line, 201, def)) whole = std::strchr(line, '\n') != nullptr;
  }
  std::fclose(def);
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
  // Never follow a link planted under the fixed name.
  int fd = ::open("mapping.trc", O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  if (fd < 0) return 2;
  g_file = ::fdopen(fd, "w");
  // Without a FILE nothing owns the descriptor, so it has to be closed by hand. After success
  // fclose closes both.
  if (!g_file) {
    ::close(fd);
    return 2;
  }
  return 0;
}

void traceClose() {
  if (g_file) {
    std::fclose(g_file);
    g_file = nullptr;
  }
}

int traceLevel(int fn) { return (fn >= 1 && fn < kLevels) ? g_levels[fn] : 0; }

bool traceOn(int fn) { return writing() && traceLevel(fn) > 0; }

void traceStamp(char* buf, int size) {
  // Three letters per month, so the offset is 3 * tm_mon: August has tm_mon 7 and starts at 21. A
  // fixed table keeps the names independent of the locale.
  static const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  RxClockReading now = rxNow();
  time_t t = static_cast<time_t>(now.seconds);
  struct tm tmv;
  localtime_r(&t, &tmv);
  std::snprintf(buf, static_cast<size_t>(size), "%d-%.3s-%d %02d:%02d:%02d", tmv.tm_mday,
                kMonths + 3 * tmv.tm_mon, tmv.tm_year + 1900, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
}

void traceStart(int fn, const char* name) {
  if (!writing()) return;
  char stamp[64];
  traceStamp(stamp, sizeof stamp);
  if (traceLevel(fn) > 0)
    std::fprintf(g_file, "%s =============> Start Function #%d  %s \n", stamp, fn, name);
}

void traceEnd(int fn, const char* name) {
  if (!writing()) return;
  char stamp[64];
  traceStamp(stamp, sizeof stamp);
  if (traceLevel(fn) > 0)
    std::fprintf(g_file, "%s <--------------- End Function #%d  %s\n", stamp, fn, name);
  // The end of function 1 closes the file even when its own level is 0. Function 1 must therefore
  // be the outermost traced scope; whatever is traced after it is dropped by writing().
  if (fn == 1) traceClose();
}

void traceError(const char* name, int32_t code) {
  if (writing()) std::fprintf(g_file, " %s ERROR #:%d \n", name, code);
}

void tracePrintf(const char* fmt, ...) {
  if (!writing()) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(g_file, fmt, ap);
  va_end(ap);
}

void traceDashes(int count) {
  if (!writing()) return;
  for (int i = 0; i < count; ++i) std::fputc('-', g_file);
}

namespace {
// Prints five values to a row. The cast to int lets one format serve both the 16-bit and the
// 32-bit vectors.
template <typename T>
void vectorDump(const T* values, int32_t count, const char* title, int suppress) {
  if (!writing() || suppress != 0) return;
  std::fprintf(g_file, "\n******************************************* ");
  std::fprintf(g_file, "\n %s ", title);
  std::fprintf(g_file, "\n Dimension  = %d", count);
  for (int32_t i = 0; i < count; ++i) {
    if (i % 5 == 0) std::fprintf(g_file, "\n ");
    std::fprintf(g_file, "   %010d", static_cast<int>(values[i]));
  }
  std::fprintf(g_file, "\n");
  std::fprintf(g_file, "******************************************* \n\n");
}
}  // namespace

void traceVector(const int16_t* values, int32_t count, const char* title, int suppress) {
  vectorDump(values, count, title, suppress);
}

void traceLongVector(const int32_t* values, int32_t count, const char* title, int suppress) {
  vectorDump(values, count, title, suppress);
}

// Columns are printed in blocks of five and rows from the last down to 0, so that row 0 stands
// directly above the column numbers. Seven columns give one full block, 0 to 4, and a rest block
// for 5 and 6.
void traceMatrix(const int16_t* const* rows, int32_t nCols, int32_t nRows, const char* title,
                 int suppress) {
  if (!writing() || suppress != 0) return;
  std::fprintf(g_file, "\n %s \n", title);
  std::fprintf(g_file, "\n ZEI = %4d   SPA = %4d ", nRows, nCols);
  if (nRows < 1 || nCols < 1) {
    std::fprintf(g_file, " DIMENSION ERROR ");
    return;
  }
  int32_t full = nCols / 5;
  for (int32_t blk = 0; blk < full; ++blk) {
    int32_t b = blk * 5;
    for (int32_t r = nRows - 1; r >= 0; --r) {
      std::fprintf(g_file, "\n J= %d ", r);
      for (int32_t c = b; c < b + 5; ++c) std::fprintf(g_file, "          %03d", rows[r][c]);
    }
    std::fprintf(g_file, "\n I=  ");
    for (int32_t c = b; c < b + 5; ++c) std::fprintf(g_file, "         %4d", c);
    std::fprintf(g_file, "\n");
  }
  if (nCols % 5 != 0) {
    int32_t b = 5 * full;
    for (int32_t r = nRows - 1; r >= 0; --r) {
      std::fprintf(g_file, "\n J= %d ", r);
      for (int32_t c = b; c < nCols; ++c) std::fprintf(g_file, "          %03d", rows[r][c]);
      // Fills the rest block up to five columns with zeros. With seven columns these are the
      // places numbered 7 to 9, which do not exist in the matrix.
      for (int32_t c = nCols; c < b + 5; ++c) std::fprintf(g_file, "   %010d", 0);
    }
    std::fprintf(g_file, "\n I=  ");
    for (int32_t c = b; c < b + 5; ++c) std::fprintf(g_file, "         %4d", c);
    std::fprintf(g_file, "\n");
  }
}

}  // namespace rxmap
