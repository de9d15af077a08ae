// Finding the field a typed field name means: the fields in tree order
// ("(no field)" first, then every field depth-first), searched for path
// names that contain the text.
#pragma once

#include <cstdint>
#include <vector>

// -1, then every field of the current database depth-first from the root.
std::vector<int32_t> FieldsInTreeOrder();

// From *start on, the first field whose path name contains the text
// (ignoring case); its place in *start and 1, or 0 when none. exact tells
// whether the path name equals the text.
int FindFieldByName(const std::vector<int32_t>& fields, const char* text, int32_t* start, int* exact);

// What a field name text of the Box Properties dialog resolves to.
enum FieldResolution : int32_t {
  kFieldResolved = 0,
  kFieldMissing = 1,   // 5666
  kFieldParent = 2,    // 5810
  kFieldAmbiguous = 3, // dialog 4593 chooses among the candidates
};
// A chosen (not typed) text is a path when it holds ">", else a name; a
// typed one collects the fields whose path names contain it that are not
// parents, stopping at one equal to it. One candidate resolves.
// An empty text binds no field (-1).
FieldResolution ResolveFieldText(const std::vector<int32_t>& fields, const char* text, bool typed,
                                 std::vector<int32_t>* candidates);
