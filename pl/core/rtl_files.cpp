// Run-time library: the file intrinsics (36, 38 to 42, 44 to 46, 61, 64, 72,
// 73, 76). Names without a directory are taken in directory code 94.
#include "pl/core/pl_buffers.h"
#include "pl/core/pl_errors.h"
#include "pl/core/pl_file_services.h"
#include "pl/core/pl_files.h"
#include "pl/core/pl_framework.h"
#include "pl/core/rtl_args.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace pl {
namespace {

// Serves the file calls of the run-time library by number: each case reads its arguments through
// RtlArgs, does its work, stores any result and answers true, while an unlisted number answers
// false so the dispatcher can try the next switch. Cases 72 and 73 work on an open file id, which
// they check, select, use and then end. The cases that take a whole file by name open and close it
// within the one call. Several cases set the status that case 36 reads, so a program has to fetch
// it before the next such call.
std::string Resolve(const char* name) { return PLResolveFileName(name, 94); }

}  // namespace

bool DispatchRtlFiles(const RtlArgs& a, int number) {
  switch (number) {
    case 36: a.SetInt(PLIOResult()); return true;
    case 38: {
      int32_t* f = a.IntRef(0);
      a.SetBool(PLFileEof(f ? *f : 0));
      return true;
    }
    case 39: {
      int32_t* f = a.IntRef(0);
      a.SetBool(PLFileEoln(f ? *f : 0));
      return true;
    }
    case 40:
      SetPLIOResult(0);
      a.SetBool(PLFileExists(a.Str(0)));
      return true;
    case 41:
      SetPLIOResult(PLDeleteFile(Resolve(a.Str(0)).c_str()) == 0 ? 0 : 1);
      return true;
    case 42:
      // Both names are resolved separately, so a new name without a directory does not follow the
      // old file's directory.
      SetPLIOResult(rename(Resolve(a.Str(0)).c_str(), Resolve(a.Str(1)).c_str()) == 0 ? 0 : 12);
      return true;
    case 44:
    case 45: {
      int32_t* f = a.IntRef(3);
      if (f != nullptr) OpenPLVirtualFile(number == 45, a.Int(0), a.Int(1), a.Str(2), f);
      return true;
    }
    case 46: {
      int32_t* f = a.IntRef(0);
      if (f != nullptr) ClosePLFileId(f);
      return true;
    }
    case 61: {
      struct stat st;
      std::string path = Resolve(a.Str(0));
      FILE* file = fopen(path.c_str(), "rb");
      // The size comes from the opened handle, so a file that exists but cannot be opened counts
      // as a failure. Failure gives -1 because 0 is the size of an empty file.
      if (file == nullptr || fstat(fileno(file), &st) != 0) {
        if (file != nullptr) fclose(file);
        SetPLIOResult(1);
        a.SetInt(-1);
        return true;
      }
      fclose(file);
      SetPLIOResult(0);
      a.SetInt(st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size));
      return true;
    }
    case 64: {
      uint32_t size = 0;
      uint8_t* buffer = PLGetPtrFromBufID(a.Int(1), &size);
      if (buffer == nullptr) {
        ErrDiagMesWithType(2);
        a.SetInt(0);
        return true;
      }
      FILE* file = fopen(Resolve(a.Str(0)).c_str(), "rb");
      if (file == nullptr) {
        a.SetInt(0);
        return true;
      }
      // A file longer than the buffer is cut: 500 bytes read into a 200-byte buffer give 200.
      size_t n = fread(buffer, 1, size, file);
      fclose(file);
      a.SetInt(static_cast<int32_t>(n));
      return true;
    }
    case 72: {
      int32_t id = a.Int(0);
      int32_t capacity = a.Int(1);
      char* target = a.StrRef(2);
      if (!IsPLFileReadable(id)) {
        SetPLIOResult(5);
        a.SetBool(false);
        return true;
      }
      SelectPLFile(id);
      std::string s = ReadPLString(capacity > 0 ? capacity : 1);
      if (target != nullptr && capacity > 0) {
        // The capacity includes the terminator, so 10 leaves room for 9 characters.
        size_t n = std::min(s.size(), static_cast<size_t>(capacity - 1));
        memcpy(target, s.data(), n);
        target[n] = '\0';
      }
      if (a.Byte(3) != 0) {
        // Cleared before the line is ended, so a status set by EndPLReadLine survives.
        SetPLIOResult(0);
        EndPLReadLine();
      }
      EndPLFileIO();
      a.SetBool(true);
      return true;
    }
    case 73: {
      int32_t id = a.Int(0);
      if (!IsPLFileWritable(id)) {
        SetPLIOResult(6);
        a.SetBool(false);
        return true;
      }
      SelectPLFile(id);
      std::string s = a.Str(1);
      if (s.size() > 256) s.resize(256);
      WritePLText(s);
      if (a.Byte(2) != 0) {
        SetPLIOResult(0);
        EndPLWriteLine();
      }
      EndPLFileIO();
      a.SetBool(true);
      return true;
    }
    case 76: {
      uint32_t size = 0;
      uint8_t* buffer = PLGetPtrFromBufID(a.Int(1), &size);
      if (buffer == nullptr) {
        ErrDiagMesWithType(2);
        a.SetInt(0);
        return true;
      }
      int32_t want = a.Int(2);
      // Zero, a negative or too large a count means the whole buffer: with 100 bytes, 0 and 150
      // write 100, and 40 writes 40.
      uint32_t n = (want <= 0 || static_cast<uint32_t>(want) > size) ? size : static_cast<uint32_t>(want);
      FILE* file = fopen(Resolve(a.Str(0)).c_str(), "wb");
      if (file == nullptr) {
        a.SetInt(0);
        return true;
      }
      size_t written = fwrite(buffer, 1, n, file);
      // Buffered bytes may reach the disk only at the close, so a failed close voids the count.
      if (fclose(file) != 0) written = 0;
      a.SetInt(static_cast<int32_t>(written));
      return true;
    }
    default: return false;
  }
}

}  // namespace pl
