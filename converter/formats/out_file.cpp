// Checked output files.
#include "converter/formats/out_file.h"

#include <cstdarg>

#include "converter/store/file_utils.h"

namespace fyfmt {

OutFile::~OutFile() {
  if (f_) std::fclose(f_);
}

bool OutFile::Open(const char* path, bool binary, bool append) {
  int flags = (append ? kFileAppend : kFileWrite) | (binary ? kFileBinary : 0);
  f_ = FILE_open(path, flags);
  failed_ = f_ == nullptr;
  return f_ != nullptr;
}

void OutFile::Printf(const char* format, ...) {
  if (!f_) return;
  va_list args;
  va_start(args, format);
  if (std::vfprintf(f_, format, args) < 0) failed_ = true;
  va_end(args);
}

void OutFile::Write(const void* data, size_t size) {
  if (f_ && size && std::fwrite(data, 1, size, f_) != size) failed_ = true;
}

void OutFile::Byte(int c) {
  unsigned char b = static_cast<unsigned char>(c);
  Write(&b, 1);
}

void OutFile::Word(unsigned v) {
  unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF),
                        static_cast<unsigned char>((v >> 8) & 0xFF)};
  Write(b, 2);
}

int OutFile::Close() {
  if (!f_) return -1;
  if (std::ferror(f_)) failed_ = true;
  if (std::fclose(f_) != 0) failed_ = true;
  f_ = nullptr;
  return failed_ ? -1 : 0;
}

}  // namespace fyfmt
