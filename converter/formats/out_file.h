// An output file whose every write is checked, so that a full disk or a
// lost permission is reported instead of passing for success.
#pragma once

#include <cstdio>

namespace fyfmt {

class OutFile {
 public:
  OutFile() = default;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile();
  bool Open(const char* path, bool binary, bool append = false);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Write(const void* data, size_t size);
  void Byte(int c);
  void Word(unsigned v);  // little-endian 16-bit
  bool failed() const { return failed_; }
  FILE* file() { return f_; }
  // 0 when everything was written and the file closed cleanly, else -1.
  int Close();

 private:
  FILE* f_ = nullptr;
  bool failed_ = false;
};

}  // namespace fyfmt
