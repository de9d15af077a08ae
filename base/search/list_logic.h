// List > Logic...: two lists combined with AND, OR or NOT into the current
// hit list (dialog 4534); "Current" and "Entire Database" stand for the hit
// list and all records.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kLogicOr = 0;
constexpr int32_t kLogicAnd = 1;
constexpr int32_t kLogicNot = 2;

// 1 when the dialog closed with Close or applied an operation that stands;
// each Apply redisplays the form of the window unless it is in Query mode.
int32_t RunListLogicDialog(QELWindowRecord* window, QELGlobalHandle form, int32_t mode);
// The pseudo operands become automatic lists ("_t_current", "_t_entire");
// names of 16 bytes rewritten in place; 0 when all records could not be
// retrieved.
int32_t PrepareLogicOperands(char* first, char* second, int32_t* madeFirst, int32_t* madeSecond);
void DropLogicOperands(const char* first, const char* second, int32_t madeFirst, int32_t madeSecond);
// One operation as Apply runs it; DSTwoListLogic's result.
int32_t ApplyListLogic(const char* first, const char* second, int32_t op);
