// Batch conversion of every file that matches a mask, with its conversion
// log "fy.log", and the directory and file search behind it.
#pragma once

#include <string>

// A DDE partner that asks for the memory metafile gets the picture
// (memory_metafile true); any other batch writes the metafile's disk form.
int FyConvertBatch(const char* mask, int quiet, bool memory_metafile = false);
// What the last batch did, record by record.
struct FyBatchSummary {
  int tried = 0;
  int converted = 0;
  int records_read = 0;
  int records_written = 0;
  // Records left unread in files read as one molecule.
  int records_left = 0;
  // HETATM atoms of PDB inputs, left out of the molecules read.
  int hetero_left_out = 0;
  // Why the batch as a whole failed (no file matched ...), else empty.
  std::string problem;
};
const FyBatchSummary& FyLastBatch();
// 1 when the last batch converted every file and every record it met.
int FyBatchSucceeded();
int FyAskFileMask(std::string* mask);
// 1 when the path is a directory (now the current one) or a drive.
int FyChangeDirectory(std::string* path);
int FyBeginFileSearch(const char* mask);
// 0 with the next file's full path, 1 when there is none.
int FyNextFile(std::string* path);
