// Checked output files.
#include "converter/formats/out_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <vector>

#include "converter/store/file_utils.h"

namespace fyfmt {
namespace {
// Passes output to a file or a string and remembers failure. Open picks the target, Write checks
// each piece, and Close decides whether the result is kept; failed_ stays set once a write fails,
// so callers may check only at the end. New files are built in temp_ and renamed by Close, while
// appended ones are cut back to old_size_. The write limit and the first error number are shared
// by all outputs in the process; a negative limit means none.
long g_write_limit = -1;
int g_last_error = 0;

// Keeps the reason of the first failure; errno is read before any clean-up
// can change it.
void NoteError() {
  // A failure that set no errno is kept as EIO, because 0 would read as no failure.
  if (!g_last_error) g_last_error = errno ? errno : EIO;
}

// Takes `size` bytes from the injected limit; false when they do not fit.
bool Allowed(size_t size) {
  if (g_write_limit < 0) return true;
  if (static_cast<unsigned long>(g_write_limit) < size) {
    // A refusal uses up the rest. With a limit of 10, a write of 8 leaves 2; a write of 5 is then
    // refused, and so is a single byte after it.
    g_write_limit = 0;
    errno = ENOSPC;
    return false;
  }
  g_write_limit -= static_cast<long>(size);
  return true;
}

}  // namespace

void SetWriteLimitForTest(long bytes) { g_write_limit = bytes; }
int LastWriteError() { return g_last_error; }
void NoteWriteError() { NoteError(); }
void ClearWriteError() { g_last_error = 0; }

OutFile::~OutFile() { Abandon(); }

void OutFile::Abandon() {
  memory_ = nullptr;
  if (!f_) return;
  // Closing flushes what is still buffered, so it must come before Discard cuts the file back.
  std::fclose(f_);
  f_ = nullptr;
  Discard();
}

void OutFile::Discard() {
  if (append_) {
    if (old_size_ >= 0 && truncate(path_.c_str(), old_size_) != 0) failed_ = true;
  } else if (!temp_.empty()) {
    unlink(temp_.c_str());
  }
}

void OutFile::OpenMemory(std::string* buffer) {
  Abandon();
  buffer->clear();
  memory_ = buffer;
  failed_ = false;
}

bool OutFile::Open(const char* path, bool binary, bool append) {
  Abandon();
  // Stays set until the end, so each early return leaves the object marked as failed.
  failed_ = true;
  append_ = append;
  temp_.clear();
  path_ = path ? path : "";
  if (path_.empty()) return false;
  // Only a plain file is replaced through a new file: a device, a pipe or
  // a link is written where it is, as it always was.
  struct stat target;
  // lstat looks at the link itself, so a link to a plain file also counts as written in place. A
  // missing target does not.
  bool in_place = lstat(path, &target) == 0 && !S_ISREG(target.st_mode);
  errno = 0;
  if (in_place && !append) {
    f_ = FILE_open(path, kFileWrite | (binary ? kFileBinary : 0));
    if (!f_) {
      NoteError();
      return false;
    }
    append_ = false;
    temp_.clear();
  } else if (append) {
    f_ = FILE_open(path, kFileAppend | (binary ? kFileBinary : 0));
    if (!f_) {
      NoteError();
      return false;
    }
    struct stat st;
    // The length before the first append is where Discard cuts back to; -1 marks a target that
    // cannot be cut.
    old_size_ = fstat(fileno(f_), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
  } else {
    int fd = FILE_create_beside(path_, &temp_);
    if (fd < 0) {
      NoteError();
      return false;
    }
    // A replaced file keeps its permissions.
    struct stat st;
    if (stat(path, &st) == 0) fchmod(fd, st.st_mode & 07777);
    f_ = fdopen(fd, binary ? "wb" : "w");
    if (!f_) {
      NoteError();
      // No stream owns the descriptor yet, so it is closed here by hand, after the error was
      // noted.
      close(fd);
      unlink(temp_.c_str());
      return false;
    }
  }
  failed_ = false;
  return true;
}

void OutFile::Printf(const char* format, ...) {
  if (!f_ && !memory_) return;
  va_list args;
  va_start(args, format);
  char small[512];
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) {
    failed_ = true;
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    Write(small, static_cast<size_t>(n));
    return;
  }
  // vsnprintf returned the full length without the NUL, so 511 characters fit the small buffer and
  // 512 come here. The arguments are started afresh because the first pass used them up.
  std::vector<char> big(static_cast<size_t>(n) + 1);
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  Write(big.data(), static_cast<size_t>(n));
}

void OutFile::Write(const void* data, size_t size) {
  if (!size) return;
  if (memory_) {
    // The injected limit stands for any failed write, this one as well.
    if (!Allowed(size)) {
      if (!failed_) NoteError();
      failed_ = true;
    } else {
      memory_->append(static_cast<const char*>(data), size);
    }
    return;
  }
  if (!f_) return;
  if (!Allowed(size) || std::fwrite(data, 1, size, f_) != size) {
    if (!failed_) NoteError();
    failed_ = true;
  }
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
  if (memory_) {
    memory_ = nullptr;
    return failed_ ? -1 : 0;
  }
  if (!f_) return -1;
  errno = 0;
  // Buffered data may reach the disk only now, so a full disk can first show here.
  if (std::fflush(f_) != 0 || std::ferror(f_)) {
    if (!failed_) NoteError();
    failed_ = true;
  }
  if (failed_) {
    Abandon();
    return -1;
  }
  bool closed = std::fclose(f_) == 0;
  // The stream is gone even when fclose fails, so it must not be closed again.
  f_ = nullptr;
  if (!closed) {
    NoteError();
    failed_ = true;
    Discard();
    return -1;
  }
  if (!append_ && !temp_.empty() && std::rename(temp_.c_str(), path_.c_str()) != 0) {
    NoteError();
    unlink(temp_.c_str());
    failed_ = true;
    return -1;
  }
  return 0;
}

bool AppendWhole(int fd, const std::string& data) {
  errno = 0;
  off_t old = lseek(fd, 0, SEEK_END);
  if (old < 0) {
    NoteError();
    return false;
  }
  size_t done = 0;
  // write may take only part of the data or be interrupted by a signal; the loop goes on from
  // where it stopped.
  while (done < data.size()) {
    size_t left = data.size() - done;
    if (!Allowed(left)) break;
    ssize_t n = ::write(fd, data.data() + done, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (done == data.size()) return true;
  // Noted before ftruncate, which could change errno.
  NoteError();
  if (ftruncate(fd, old) != 0) {
    // Nothing more can be done: the caller reports the failed record.
  }
  return false;
}

}  // namespace fyfmt
