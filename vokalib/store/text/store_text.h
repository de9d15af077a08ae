// The one rule for text at the engine boundary: the system's text (bytes
// in the process's ANSI code page) is stored as UTF-8, the encoding both
// engines keep, and read back into the code page. Text that cannot be
// stored is refused before anything is written: a NUL inside a value, or
// bytes the code page gives no character (a broken double-byte pair).
// Stored text that is not UTF-8 (written raw by earlier versions) reads
// back unchanged; characters the code page lacks read as '?'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// False with *why set when the text cannot be stored.
bool SystemTextToStore(std::string_view text, std::string* stored, std::string* why);
std::string StoreTextToSystem(std::string_view stored);
// The characters of a system text (a double-byte pair is one).
int32_t SystemTextCharacters(std::string_view text);
