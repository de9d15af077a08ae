// Console input of PL programs: read and readln take their characters
// from one input line that the debugger supplies (its terminal or its
// requester). A statement that finds the line used up asks for a new one.
#pragma once

#include <cstdint>
#include <string>

namespace pl {

// A read or write statement on the console begins.
void BeginPLConsoleStatement();
// Integer and real reads: the value and the IOResult (0, 4 no input, 8 no
// number).
int32_t ReadPLConsoleInt(int32_t* ioResult);
double ReadPLConsoleReal(int32_t* ioResult);
// The next character, 0 when the line is used up.
uint8_t ReadPLConsoleChar();
// The rest of the line, at most declaredSize - 1 characters.
std::string ReadPLConsoleString(int32_t declaredSize);
// readln: the rest of the line is dropped.
void EndPLConsoleLine();
// Forgets the line (interpreter start-up and shut-down).
void ResetPLConsoleInput();

}  // namespace pl
