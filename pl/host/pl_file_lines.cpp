/*
 * Lends one PL file to line-based molfile code for as long as the object lives. The constructor
 * prefers the disk stream and otherwise switches a virtual file's buffer to line mode, Write uses
 * whichever it found, and the destructor switches the mode back.
 */
#include "pl/host/pl_file_lines.h"

#include "pl/core/pl_files.h"
#include "sketch/molfile/ct_line_io.h"

namespace pl {

PLFileLines::PLFileLines(int32_t file) : file_(file) {
  stream_ = GetFilePtrFromPLFileID(file);
  uint32_t capacity = 0;
  if (stream_ == nullptr && GetPLFileBufferPtr(file, &capacity) != nullptr) {
    SetPLBufferLineMode(file, 1);
    lineMode_ = true;
  }
}

PLFileLines::~PLFileLines() {
  if (lineMode_) SetPLBufferLineMode(file_, 0);
}

bool PLFileLines::Write(const std::string& text) const {
  if (stream_ != nullptr) return fwrite(text.data(), 1, text.size(), stream_) == text.size();
  if (!lineMode_) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    bool lineEnd = end != std::string::npos;
    // "a\nb" goes out as "a" with a line end, then "b" without one.
    std::string line = text.substr(at, lineEnd ? end - at : std::string::npos);
    if (WritePLFileLine(line.c_str(), lineEnd) == 0) return false;
    at = lineEnd ? end + 1 : text.size();
  }
  return true;
}

}  // namespace pl
