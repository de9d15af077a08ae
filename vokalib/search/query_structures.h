// The query structures the program registers for searches: named ones
// (a name usable after sss, rss or = in a query) and ones registered by
// sketch with a numeric id. Each keeps packed bytes of the structure as it
// was registered or last sent. Internal to vokalib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The packed query a structure term names: a registered name, a number
// (a registered id), or the name of a structure object of the current
// database. False when none.
bool ResolveQueryStructure(const std::string& name, bool quoted, std::vector<unsigned char>* packed);
// Registers packed bytes as a query structure without a name or sketch;
// its id.
int32_t RegisterQueryStructure(const std::vector<unsigned char>& packed);
// Drops every query structure; names and ids start again (the layer's end).
void ForgetQueryStructures();
