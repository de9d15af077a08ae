/*
 * Turns the text of a field name into field numbers of the current database. FieldsInTreeOrder
 * lists the fields once, FindFieldByName scans that list for path names containing the text, and
 * ResolveFieldText repeats the scan to gather candidates. The list's order is therefore the order
 * of the candidates. Nothing is kept between calls; the caller owns both vectors.
 */
#include "base/properties/field_lookup.h"

#include "vokalib/ds/ds_fields.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

std::string Lower(const char* text) {
  std::string s = text != nullptr ? text : "";
  // The cast matters: tolower is undefined for a negative char, which accented letters can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string PathOf(int32_t field) {
  if (field < 0) return "(no field)";
  char path[512] = {};
  DSGetPathName(path, sizeof path, field);
  return path;
}

// Adds a field before its children, which gives the depth-first order. A child or sibling number
// of 0 or less ends the chain.
void Walk(int32_t field, std::vector<int32_t>* out, int32_t depth) {
  // The dictionary is a tree; the depth bound only guards a damaged one.
  if (depth > 64) return;
  out->push_back(field);
  for (int32_t child = DSGetFirstChild(field); child > 0; child = DSGetSibling(child)) Walk(child, out, depth + 1);
}

}  // namespace

std::vector<int32_t> FieldsInTreeOrder() {
  std::vector<int32_t> fields{-1};
  int32_t total = DSGetFieldTot();
  for (int32_t f = 0; f < total; ++f) {
    if (DSValidField(f) && DSGetFieldParent(f) < 0) {
      Walk(f, &fields, 0);
      // Only the first valid field without a parent is taken as the root. A database with none
      // yields just the -1 entry.
      break;
    }
  }
  return fields;
}

// *start changes only on a hit and then holds the hit's own place, so a caller that wants the next
// one must step past it first.
int FindFieldByName(const std::vector<int32_t>& fields, const char* text, int32_t* start, int* exact) {
  std::string wanted = Lower(text);
  for (int32_t i = start != nullptr ? *start : 0; i < static_cast<int32_t>(fields.size()); ++i) {
    std::string path = Lower(PathOf(fields[static_cast<size_t>(i)]).c_str());
    if (path.find(wanted) == std::string::npos) continue;
    if (start != nullptr) *start = i;
    if (exact != nullptr) *exact = path == wanted;
    return 1;
  }
  return 0;
}

FieldResolution ResolveFieldText(const std::vector<int32_t>& fields, const char* text, bool typed,
                                 std::vector<int32_t>* candidates) {
  candidates->clear();
  // An empty name binds no field; every path would contain it.
  if (text == nullptr || text[0] == '\0') {
    candidates->push_back(-1);
    return kFieldResolved;
  }
  if (!typed) {
    int32_t field = std::strchr(text, '>') != nullptr ? DSFieldFromPathName(text) : DSGetFieldNumber(text);
    // A chosen parent ends the search at once, with no candidates.
    if (field >= 0 && DSIsParentType(field)) return kFieldParent;
    if (field >= 0) candidates->push_back(field);
  }
  // Reached by typed text, and by chosen text that named no field directly.
  if (candidates->empty()) {
    int32_t at = 0;
    int exact = 0;
    while (FindFieldByName(fields, text, &at, &exact)) {
      int32_t field = fields[static_cast<size_t>(at)];
      bool parent = field >= 0 && DSIsParentType(field);
      if (!parent) candidates->push_back(field);
      if (exact && !parent) break;
      // Without this step the next search would find the same place again and the loop would not
      // end.
      ++at;
    }
  }
  if (candidates->size() == 1) return kFieldResolved;
  if (candidates->empty()) return kFieldMissing;
  return kFieldAmbiguous;
}
