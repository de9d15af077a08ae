// The one enumeration buffer of the add-in manager: the keys a first call
// read (at most 2048 bytes of them), the position of the next one, and the
// kind of list it holds, so that a next call of one list after a first call
// of another finds nothing.
#pragma once

#include <string>
#include <vector>

namespace vokaaim {

constexpr size_t kEnumerationBufferSize = 2048;

enum EnumerationKind : int {
  kEnumNone = 0,
  kEnumDrawDirectories = 3,
  kEnumBaseDirectories = 4,
};

struct EnumerationBuffer {
  std::vector<std::string> keys;
  size_t position = 0;
  int kind = kEnumNone;

  // Fills the buffer with the NUL-separated, double-NUL-ended list.
  void Start(int newKind, const char* list);
  // The next key; empty at the end, or when another kind was started.
  std::string Next(int expectedKind);
};

// Reads the keys of a profile section as a first call of a list does, into
// a buffer of kEnumerationBufferSize bytes: keys beyond it are not seen, and
// the one it cut short is dropped rather than taken for a key nobody wrote.
void ReadSectionKeys(const char* section, const char* profile, char (&keys)[kEnumerationBufferSize]);

}  // namespace vokaaim
