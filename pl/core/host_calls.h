// Calling PL from the host: level-1 procedures and functions of loaded
// programs by name or by number, trigger chains, and calls with a text
// argument. Each operation returns 0 after running the procedure or a
// refusal code before anything runs: 1 no such procedure, 2 wrong
// parameters, 3 wrong result type, 4 the context stack refused.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pl {

int CallPLProcByName(const char* name);
int CallPLIntFunctionByName(const char* name, int32_t* result);
// 1 when every defining program was asked, 0 when an answer ended the
// chain, or a refusal code.
int CallPLIntFunctionChain(const char* name, int32_t* result);
int CallPLFunctionWithText(const char* program, const char* proc, char* text, size_t size);
int CallPLProcByLocalNumber(int number);
int CallPLIntFunctionByLocalNumber(int number, int32_t* result);
int CallPLIntFunctionWithInt(int number, int32_t argument, int32_t* result);
int32_t CallPLIntFunctionWithArgs(int number, int32_t pointer, int32_t a, int32_t b, int32_t c,
                                  int32_t d);

}  // namespace pl
