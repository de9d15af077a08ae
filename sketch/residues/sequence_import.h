// File > Import > Sequence: the user chooses the sequence type the file is
// written in, and the file's sequence is read into the current window.
#pragma once

#include <cstdint>

// Choose Sequence Type: the chosen type's index, -1 for Cancel.
int32_t ChooseSequenceType();
// 1 when the file was read into the current window's sketch (one undo
// step), 0 when the user cancelled the type choice, -1 when the file could
// not be read (the caller tells the user); the menu's current type is
// applied again afterwards.
constexpr int kSequenceImportFailed = -1;
int ImportSequenceFile(const char* path);
