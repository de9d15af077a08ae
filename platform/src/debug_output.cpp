// Debugger output: an optional append-only log file and a capture buffer.
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct Sink {
  std::mutex mutex;
  bool capturing = false;
  std::string captured;
};

Sink& TheSink() {
  static Sink* sink = new Sink;
  return *sink;
}

}  // namespace

void OutputDebugStringA(LPCSTR lpOutputString) {
  if (lpOutputString == nullptr) return;
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  if (sink.capturing) sink.captured += lpOutputString;
  // Read each time so a log named after start-up is honoured; the file is
  // opened per call so nothing is lost when the program dies.
  const char* path = std::getenv("VOKA_DEBUG_LOG");
  if (path == nullptr || path[0] == '\0') return;
  if (FILE* f = std::fopen(path, "ab")) {
    std::fputs(lpOutputString, f);
    std::fclose(f);
  }
}

void VokaDebugCaptureStart() {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  sink.capturing = true;
  sink.captured.clear();
}

std::string VokaDebugCaptureStop() {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  sink.capturing = false;
  std::string out;
  out.swap(sink.captured);
  return out;
}
