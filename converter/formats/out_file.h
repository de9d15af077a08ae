// An output file whose every write is checked, so that a full disk or a
// lost permission is reported instead of passing for success. A new output
// is written under a temporary name in its own folder and renamed into
// place only when it is complete, so a failed write leaves no partial file
// and the old file, if there was one, untouched. An appended file is cut
// back to its old length when the append fails, so it never keeps a torn
// record.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace fyfmt {

class OutFile {
 public:
  OutFile() = default;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  // A file not closed is abandoned: removed, or cut back when appended.
  ~OutFile();
  bool Open(const char* path, bool binary, bool append = false);
  // Writes into `buffer` (emptied) instead of a file; Close only reports
  // whether every write went in.
  void OpenMemory(std::string* buffer);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Write(const void* data, size_t size);
  void Byte(int c);
  void Word(unsigned v);  // little-endian 16-bit
  bool failed() const { return failed_; }
  FILE* file() { return f_; }
  // 0 when everything was written and the file is in place, else -1 (and
  // the target is as it was before Open).
  int Close();

 private:
  void Abandon();
  // Takes back what this file wrote (after it is closed).
  void Discard();
  FILE* f_ = nullptr;
  bool failed_ = false;
  bool append_ = false;
  off_t old_size_ = 0;
  std::string path_;
  std::string temp_;
  std::string* memory_ = nullptr;
};

// Appends `data` whole to the open file `fd` with one write, or cuts the
// file back to its old length: a failed append leaves no torn record.
bool AppendWhole(int fd, const std::string& data);

// The system's error number of the first write, open, close or rename
// that failed since ClearWriteError (0 when none did), so that a message
// can give the reason ("Permission denied", "No space left on device").
int LastWriteError();
void ClearWriteError();
// Keeps errno as that reason, for an output opened elsewhere.
void NoteWriteError();

// Tests make writes fail after `bytes` more bytes (a full disk); a
// negative value ends it.
void SetWriteLimitForTest(long bytes);

}  // namespace fyfmt
