// The usual valences of the elements SMILES lets stand without brackets
// (B, C, N, O, P, S, F, Cl, Br, I), lowest first and ended by 0: the
// hydrogens a reader gives such an atom fill its bonds up to the first
// valence they fit.
#pragma once

#include <cstring>

namespace fyfmt {

// Null for any other symbol (given with a lower-case second letter).
inline const int* OrganicValences(const char* sym) {
  static const struct {
    const char* sym;
    int valences[4];
  } kOrganic[] = {{"B", {3}},    {"C", {4}},       {"N", {3, 5}}, {"O", {2}},
                  {"P", {3, 5}}, {"S", {2, 4, 6}}, {"F", {1}},    {"Cl", {1}},
                  {"Br", {1}},   {"I", {1}}};
  for (const auto& e : kOrganic) {
    if (std::strcmp(e.sym, sym) == 0) return e.valences;
  }
  return nullptr;
}

}  // namespace fyfmt
