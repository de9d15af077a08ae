// The molfile line reader and writer on a PL file for the length of a
// call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pl {

// The molfile line reader and writer work on the PL file for the length
// of a call: a disk file through its stream, a virtual file through the
// line mode. A file that is neither has no medium.
class PLFileLines {
 public:
  explicit PLFileLines(int32_t file);
  ~PLFileLines();
  PLFileLines(const PLFileLines&) = delete;
  PLFileLines& operator=(const PLFileLines&) = delete;
  bool ok() const { return stream_ != nullptr || lineMode_; }
  FILE* stream() const { return stream_; }
  // Writes text: to the stream, or line by line to the virtual file. False
  // when a write failed.
  bool Write(const std::string& text) const;

 private:
  int32_t file_;
  FILE* stream_ = nullptr;
  bool lineMode_ = false;
};

}  // namespace pl
