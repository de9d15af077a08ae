// A temporary file holding the raw worksheet records of one sheet row, for
// tables written in column orientation and assembled at the end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace quadrel {

class CRowPartFile {
 public:
  explicit CRowPartFile(uint16_t row);
  ~CRowPartFile();  // closes and deletes the file
  CRowPartFile(const CRowPartFile&) = delete;
  CRowPartFile& operator=(const CRowPartFile&) = delete;

  // False when no temporary file could be made.
  bool Created() const { return !path_.empty(); }
  // Opens for appending (creating it when closed) or, for reading, from the
  // start; the size out is the byte size when reading. Null on failure.
  FILE* Open(bool reading, int32_t* size);
  void Close();
  const std::string& path() const { return path_; }
  uint16_t row() const { return row_; }

 private:
  uint16_t row_;
  std::string path_;
  FILE* file_ = nullptr;
  bool reading_ = false;
};

}  // namespace quadrel
