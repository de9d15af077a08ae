// The functions the database program adds to the expression language of
// default-data boxes: Box reads another box or table column of the form
// being shown, TrueFalse makes a word of a number, Round and Trunc make
// whole numbers.
#pragma once

#include "vokalib/query/q_language.h"

#include <cstdint>

struct FormRecord;

// The form whose boxes Box reads (set whenever a form is filled).
void SetExpressionForm(FormRecord* form);
FormRecord* GetExpressionForm();

// Hands the table to the evaluator; called once at start-up.
int32_t RegisterExpressionFunctions();
const QAppFunctionEntry* BaseAppFunctions(int32_t* count);

int32_t Box(void* argument, QData* result);
int32_t TrueFalse(void* argument, QData* result);
int32_t Round(void* argument, QData* result);
int32_t Trunc(void* argument, QData* result);

// The object index of the box or table column named so (any case), -1
// when none; with value and type outs, the match's value too.
int32_t FindNamedFormObj(FormRecord* form, const char* name, int32_t* column, QData* value, int32_t* type);
// The value of a box or of a column's current cell for the evaluator; its
// type, 0 when there is none.
int32_t GetExpressionValue(FormRecord* form, int32_t index, int32_t column, QData* value);
