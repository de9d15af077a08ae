// Structure values written into a database by the browsing tests, kept
// apart from the form headers (the sketch model's names would clash).
#pragma once

#include <cstdint>
#include <string>

// Writes the structure of a molfile text into a structure field at the
// data source's cursor (a pending write); false when it cannot.
bool PutMolfileText(int32_t field, const std::string& molfile);
