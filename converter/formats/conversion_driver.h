// The conversion driver: one input file read into molecule slot 1, cleaned
// and transformed, and written in the output format; SD and multi-SMILES
// inputs give one output per record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct ConversionState {
  uint16_t input_format = 0;
  uint16_t output_format = 0;
  std::string input_name;
  std::string output_name;
  // Whose base name titles a molecule that has no name of its own: the
  // input of a single conversion, the record's base name in a record loop.
  // The output name may carry a number that keeps files apart; a title
  // never does.
  std::string title_name;
  std::string output_ext;
  std::string explicit_name;
  int explicit_on = 0;
  int temp_extension = 0;
  int free_slot = 1;
  int mirror_x = 0;
  int mirror_y = 0;
  int angle = 0;
  // The last message of the conversion.
  std::string status;
  // Output name after a success, the error text after a failure.
  bool result_ok = false;
  std::string result;
  // Receives every record of an SD-file or multi-SMILES output.
  std::string collection;
  // Records of the last conversion: met in the input, and written (the
  // rest failed). A single molecule counts as one record.
  int records_read = 0;
  int records_written = 0;
  // Records the input holds beyond the one a single-molecule read took
  // (more lines of a SMILES file, more molecules of a MOL2 file, more
  // records of an SD file read as a molfile): not read, and said so.
  int records_left = 0;
  // HETATM atoms of a PDB input, which the reader leaves out.
  int hetero_left_out = 0;
};

ConversionState& FyState();
// Back to a fresh state (tests; the program never needs it).
void FyResetConversionStateForTest();

int FyConvertOneFile(const char* input_path, std::string* output_name);
int FyConvertFile();
int FyWriteSlot();
int FyRecordClean(int16_t slot);
int FyConversionResult(std::string* out);
// 1 when `path` may receive the output: it is not a file the batch reads,
// and an existing file may be replaced ("OVERWRITE", or Yes to the
// question). Else 0 with the reason as the conversion's failure.
int FyOutputAllowed(const std::string& path);
// Lines for the conversion log that the driver has to tell (which file a
// record went to, a file kept); the batch installs the receiver.
void FySetLogNote(void (*note)(const char* line));
void FyLogNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

int FySetFreeSlot(int on);
int FySetOutputName(int on, const char* name);
int FySetTempExtension(int on);
int FySetMirror(int which);
int FySetRotation(int angle);
int FyResetConversionSwitches();

// The whole file as one zero-terminated text (the caller frees it with
// delete[]); null for more than 32000 bytes.
char* FyLoadText(FILE* file);
constexpr long kFyMaxTextBytes = 32000;

// Status-window texts and repaint, shared with the program.
void FyStatusLine2(const char* format, ...) __attribute__((format(printf, 1, 2)));
