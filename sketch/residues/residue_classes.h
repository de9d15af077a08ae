// The program-wide table of residue class names. A residue map registers
// its class name here and residues keep the 1-based number; "LGRP", the
// class of leaving groups, is always number 1.
#pragma once

#include <cstdint>

constexpr int32_t kLeavingGroupClass = 1;
constexpr int32_t kMaxSgroupClasses = 10;
constexpr int32_t kSgroupClassNameSize = 70;  // 69 characters and the NUL

// The name's number (an exact, case-sensitive match, else a new entry of
// its first 69 characters); 0 when the table is full or cannot be made.
int32_t RegisterSgroupClass(const char* name);
// 1 with the name copied (at most size characters and a NUL, so dst holds
// size + 1 bytes); 0 for a class of 0 or less or one not in the table.
int CopySgroupClassName(int32_t klass, char* dst, int32_t size);
void FreeSgroupClassTable();
