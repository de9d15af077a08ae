// The interpreter's string table. The texts, typos included, are the ones
// users of compiled programs have always seen.
#include "pl/core/pl_strings.h"

#include <cstring>

namespace pl {
namespace {

struct StringEntry {
  int id;
  const char* text;
};

constexpr StringEntry kStrings[] = {
    {30, "*.skc"},
    {33, "*.mol"},
    {34, "*.rxn"},
    {37, "*.tgf"},
    {40, "*.*"},
    {46, "*.epl"},
    {49, "*.txt"},
    {26854, "Shared varaible system error #2."},
    {26855, "Array index %Fs out of bounds %Fs."},
    {26856, "Stack underflow."},
    {26857, "Stack overflow."},
    {26858, "Stack corrupted. Possible use of invalid pointers."},
    {26859, "Invalid procedure call. Bad starting location. Procedure %Fs."},
    {26860, "Procedure lexical level. Value=%Fs."},
    {26861, "Invalid procedure call. Bad procedure number: %Fs."},
    {26862, "Attempt to divide by zero."},
    {26863, "Invalid binary Op instruction. Op=%Fs."},
    {26864, "Invalid Load/Store instruction. Op=%Fs."},
    {26865, "Invalid I/O instruction. Op=%Fs."},
    {26866, "Illegal PC value: %Fs."},
    {26867, "System Error CAR/01: %Fs"},
    {26868, "Invalid top of stack procedure number. proc=%Fs."},
    {26869, "Invalid general instruction. Op=%Fs."},
    {26870, "Unsupported Read operation requested."},
    {26871, "Unsupported intrinsic argument type."},
    {26872, "Unsupported intrinsic function return type."},
    {26873, "Undefined Intrinsic called. Number %Fs."},
    {26874, "The file '%Fs' is not a executable PL program."},
    {26875, "'%Fs' was compiled with an incompatible version of VOKA/PL."},
    {26876, "Problem reading executable PL input file."},
    {26877, "Could not allocate memory for program %Fs's code."},
    {26878, "Could not allocate memory for program %Fs's string constants."},
    {26879, "Could not allocate memory for program %Fs's stack."},
    {26880, "Could not allocate memory for program %Fs's debug information."},
    {26881, "Code hunk is too small. Input file is damaged."},
    {26882, "Unable to read code hunk."},
    {26883, "String constant hunk is too small. Input file may be damaged."},
    {26884, "Unable to read string constant hunk."},
    {26885, "Could not allocate memory for procedure information."},
    {26886, "Procedure hunk is too small. Input file may be damaged."},
    {26887, "Unable to read procedure hunk."},
    {26888, "Debug information hunk is too small. Input file may be damaged."},
    {26889, "Unable to read debug information hunk."},
    {26890, "No source debug information present in executable PL file '%Fs'."},
    {26891, "Unable to allocate procedure information memory for program header."},
    {26892, "Unable to reallocate procedure information memory for procedure buffer."},
    {26893, "Shared variable allocation error."},
    {26894, "Could not open '%Fs' for input."},
    {26895, "Error during loading.  PL program not executed."},
    {26896, "Invalid memory pointer (NIL) used."},
    {26897, "Invalid memory pointer used."},
    {26898, "Memory table overflow.  Maximum New operations exceeded."},
    {26899, "Could not allocate memory for shared variable information table."},
    {26900, "Could not allocate memory for shared variables."},
    {26901, "Shared variable table full."},
    {26902, "No room for new shared variable in table."},
    {26903, "Maximum number (%Fs) of PL programs already loaded."},
    {26904, "Cannot find source file '%Fs', please select correct directory."},
    {26905, "Could not load '%Fs' for debugging."},
    {26906, "XIL info hunk is too small. Input file may be damaged."},
    {26907, "Unable to read XIL info hunk."},
    {26908, "XIL Callback Error. Callback Intrinsic Number %Fs."},
    {26909, "PL program aborted.  Embedded PL program is improper or corrupted.  Please recompile and reimport."},
    {26910, "PL program aborted.  Embedded PL program is too old to execute or upgrade.  Please recompile and reimport."},
    {26911, "PL import aborted.  Could not allocate memory to import PL program."},
    {26912, "PL upgrade failed.  Embedded PL program will be deleted."},
    {26913, "Main PL startup program is locked.  Import operation was aborted."},
    {26914, "VOKA/Base cannot open this database because it contains embedded PL too old to execute.  See your VOKA administrator for assistance."},
    {26915, "VOKA/Base cannot upgrade this database because it contains embedded PL.  See your VOKA administrator for assistance."},
    {26916, "Not enough disk work space."},
    {28752, "%Fs"},
};

}  // namespace

int PLLoadString(int id, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  for (const StringEntry& e : kStrings) {
    if (e.id != id) continue;
    size_t n = strlen(e.text);
    if (n > size - 1) n = size - 1;
    memcpy(buffer, e.text, n);
    buffer[n] = '\0';
    return static_cast<int>(n);
  }
  return 0;
}

}  // namespace pl
