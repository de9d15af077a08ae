// The Query Builder (dialog 4527): the form's query text written directly,
// with the database's fields, the evaluator's operators and the named
// structures at hand; OK runs the text as the form's search.
#pragma once

#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// The sort switches before a search: the current-list sort is switched
// off, or Sort on Search attaches the pending sort.
void PrepareSearchSort();
// 1 when the search ran and found hits; 0 for no form, Cancel or an empty
// text.
int32_t RunQueryBuilder(QELWindowRecord* window, QELGlobalHandle form);
// The text after inserting piece over the selection [start, end), with
// blanks around it as the rule asks; *caret gets the position after the
// piece and its blank.
std::string InsertIntoQueryText(const std::string& text, int32_t start, int32_t end, const std::string& piece,
                                int32_t* caret);
// How a structure object's name goes into the text: in double quotes when
// it begins with a digit or names a field.
std::string QueryStructureNamePiece(const char* name);
// The path of a field as inserted ("PATH (" for a parent).
std::string QueryFieldPathPiece(int32_t field);
// Draws the structure object of that name into the rectangle of the
// dialog; its object number, -1 when there is no such object.
int32_t PreviewStructureObject(QELWindowRecord* dialog, const RECT* rect, const char* name);
// The structure object the open Query Builder shows, -1 none.
int32_t PreviewedStructureObjectForTest();
// A molfile or rxnfile read as a temporary structure object named after the
// file (at most 12 characters); the name, empty when nothing was read.
std::string ReadQueryStructureFile(QELWindowRecord* dialog, const char* path, int32_t reaction);
