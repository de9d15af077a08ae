// A test-only assembler for compiled PL programs. It turns a small text form
// of the instruction set into the bytes of an ".epl" file, so that tests,
// benchmarks and fuzz seeds can be written by hand. It is not a compiler and
// not part of any program.
//
// The text form, one statement per line (";" starts a comment; operands are
// separated by blanks or commas; strings are in double quotes with the
// escapes \n \r \t \0 \\ \"):
//
//   stack N                          run-time stack size (default 1024)
//   proc NAME NUMBER LEVEL [result TYPE SIZE] [param TYPE SIZE]... [noentry]
//                                    a procedure record; its entry is the
//                                    code offset where the statement stands
//   external NAME ENTRY [result TYPE SIZE] [param TYPE SIZE]...
//   shared NAME TYPE SIZE            a shared-variable record
//   xil NAME FIRST LAST              an extension-library record
//   string LABEL "text"              a string constant; LABEL is its address
//   source "file"                    a debug source-file record
//   line FILE LINE EXTRA             a line-table record at the current offset
//   symbol B1 ... B8                 a symbol record (a lone letter is its code)
//   symname "text"                   a name of the symbol-name hunk
//   LABEL:                           a code label
//   bytes B...                       raw code bytes
//   casetable LOW HIGH DEFAULT L...  a case table (distances from each entry)
//   MNEMONIC OPERANDS                an instruction (pl/core/opcode_table.h)
//
// Operands: i32 and byte are numbers (an i32 may also be a label or string
// label); real a number; var two numbers LEVEL OFFSET; rel a label. Three
// helpers: "pushs "text"" adds a constant and pushes its reference (size 0:
// length + 1; the address operand is stored as the constant's PL address -k);
// "xres NAME" reserves the result slot of intrinsic NAME; "xcall NAME" calls
// an intrinsic by name or number. TYPE is none, bool, char, int, real,
// string or a number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plasm {

// The file bytes, or empty with a message "line N: ..." in *error.
std::vector<uint8_t> Assemble(const std::string& source, std::string* error);

// Writes the bytes of Assemble to a file; false with a message on failure.
bool AssembleToFile(const std::string& source, const std::string& path, std::string* error);

}  // namespace plasm
