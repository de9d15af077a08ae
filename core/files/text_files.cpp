// Text files.
#include "core/files/text_files.h"

#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "platform/platform.h"

#include <cstring>

// Builds the path from the directory code, adds the default extension for mode "w" only, and opens
// it. Modes such as "a" or "wb" leave the name as it is.
FILE* QELOpenAsciiFile(const char* name, const char* mode, int32_t ext_id, int32_t code) {
  if (mode == nullptr) return nullptr;
  // The path takes at most kQELLongPath characters and a NUL, which leaves 7 bytes for an added
  // extension.
  char path[kQELLongPath + 8];
  qelMakeFilePathN(name, path, code, kQELLongPath + 1);
  if (path[0] == '\0') return nullptr;
  if (std::strcmp(mode, "w") == 0) QELFixExtension(path, ext_id);
  return qelOpenOemFile(path, mode);
}

FILE* qelOpenOemFile(char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  // Converts in place, so the caller's path is changed.
  CharToOem(path, path);
  return VokaFileOpen(path, mode);
}

FILE* QELReopenFile(const char* path, const char* mode, FILE* stream) {
  if (path == nullptr || mode == nullptr || stream == nullptr) return nullptr;
  // freopen closes the old stream even when it fails, so the caller must go on with the result
  // only.
  return std::freopen(VokaHostPath(path).c_str(), mode, stream);
}

int QELAsciiError(FILE* stream) { return stream == nullptr ? 1 : 0; }

void QELCloseAsciiFile(FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
}

namespace {

// After a line end: the other line-end character is part of it; the same
// one starts an empty line.
void FinishLineEnd(FILE* stream, int end) {
  // Looks one character ahead and puts it back unless it completes the pair.
  int next = std::fgetc(stream);
  if (next == EOF) return;
  int other = end == '\r' ? '\n' : '\r';
  if (next != other) std::ungetc(next, stream);
}

}  // namespace

int QELGetLine(FILE* stream, char* buffer, int32_t size) {
  // With size 1 no character could be stored, and a caller's loop would get empty lines without
  // end.
  if (stream == nullptr || buffer == nullptr || size < 2) return 0;
  int32_t length = 0;
  bool first = true;
  while (length < size - 1) {
    int c = std::fgetc(stream);
    // At the end of the file, 0 is returned only if nothing was read; a last line without a line
    // end still counts.
    if (c == EOF) {
      if (first) {
        buffer[0] = '\0';
        return 0;
      }
      break;
    }
    first = false;
    if (c == '\r' || c == '\n') {
      FinishLineEnd(stream, c);
      buffer[length] = '\0';
      return 1;
    }
    buffer[length++] = static_cast<char>(c);
  }
  // A line that exactly fills the buffer ends here, not in an empty line.
  if (length == size - 1) {
    // With size 4, "abc\r\nd" fills the buffer with "abc"; the line end is taken here, so the next
    // call gives "d". Any other character is put back for that call.
    int c = std::fgetc(stream);
    if (c == '\r' || c == '\n') {
      FinishLineEnd(stream, c);
    } else if (c != EOF) {
      std::ungetc(c, stream);
    }
  }
  buffer[length] = '\0';
  return 1;
}

int QELPutLine(FILE* stream, const char* text) {
  if (stream == nullptr || text == nullptr) return 0;
  // The text goes through "%s", so percent signs in it are written as they are.
  return std::fprintf(stream, "%s\n", text) < 0 ? 0 : 1;
}

int QELPutString(FILE* stream, const char* text) {
  if (stream == nullptr || text == nullptr) return 0;
  return std::fprintf(stream, "%s", text) < 0 ? 0 : 1;
}
