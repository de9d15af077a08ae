// The query text of a form: the conditions typed into its data boxes and
// table boxes in Query mode, written in the query language of the
// evaluator. Two builders: the plain one joins every condition with AND;
// the level one ($QueryLogicLevel) groups conditions under their parent
// fields through the data source's field query slots.
#pragma once

#include "base/forms/box_display.h"  // StripMarkChars
#include "core/memory/global_handle.h"

#include <cstdint>

constexpr int32_t kQueryBlock = 500;

// A text handle whose capacity is blocks x 500 + 1 bytes.
struct QueryTextBuffer {
  QELGlobalHandle handle = 0;
  int32_t blocks = 0;
};

// 1 block of 501 bytes, empty; 0 when memory runs out.
int NewQueryTextBuffer(QueryTextBuffer* buffer);
// Grows by as many blocks as the piece needs; 0 when memory runs out (the
// text is then unchanged).
int AppendQueryPiece(QueryTextBuffer* buffer, const char* piece);
int PrependQueryPiece(QueryTextBuffer* buffer, const char* piece);
int32_t QueryTextLength(const QueryTextBuffer* buffer);

// The operator a typed text begins with: its number in the evaluator's
// table (0 none) and length; *exists when the text begins with "exists".
int32_t FindLeadingOperator(const char* text, int32_t* length, int* exists);
// Whether the value starting at s needs an opening and a closing quote;
// trailing blanks after a closing quote are cut off the text.
void DecideValueQuotes(char* text, int32_t s, int* open, int* close);
// "path op value " with the value quoted as the field's class asks.
int AppendFieldComparison(QueryTextBuffer* buffer, const char* path, const char* text, int quote);
// "path sss NAME " (rss for reaction types) with the structure registered
// as a query structure; nothing when it cannot be registered.
int AppendStructureTerm(QELGlobalHandle structure, const char* path, QueryTextBuffer* buffer, int32_t fieldType);

int32_t IsQueryLogicLevelOn();
// The form's query text is replaced (the old handle freed); 0 leaves none.
void SetFormQueryText(QELGlobalHandle form, QELGlobalHandle text);
// Build and store the form's query text (the old handle is freed).
void BuildFormQueryText(QELGlobalHandle form);
void BuildLevelQueryText(QELGlobalHandle form);
// The conditions of a field's subtree in its query slots; 0 when none.
QELGlobalHandle ComposeFieldQueryTree(int32_t field, int includeOwn);
int HasAndOr(const char* text);
