// Batch conversion of every file that matches a mask, with its conversion
// log "fy.log", and the directory and file search behind it.
#pragma once

#include <string>

int FyConvertBatch(const char* mask, int quiet);
// Files tried and converted by the last batch.
void FyBatchCounts(int* tried, int* converted);
int FyAskFileMask(std::string* mask);
// 1 when the path is a directory (now the current one) or a drive.
int FyChangeDirectory(std::string* path);
int FyBeginFileSearch(const char* mask);
// 0 with the next file's full path, 1 when there is none.
int FyNextFile(std::string* path);
