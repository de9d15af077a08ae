// Screening key of a molecule: ring sizes and an element and bond census,
// as a query string or a search index. No reader.
#pragma once

#include <cstdint>
#include <string>

// query 1: query string; 0: search index. 0 written, -1 failure.
int QvxWriteQueryKey(int16_t slot, const char* path, int query);
std::string QvxQueryKey(int16_t slot, int query);
