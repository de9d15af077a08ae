// Output file names of a conversion and the names of the records of SD
// and multi-SMILES inputs.
#pragma once

#include <cstdint>
#include <string>

// Destination directory of the format (when set) + the name's file part,
// with the conversion's output extension.
std::string FyOutputName(uint16_t format, const std::string& name);
std::string FyReplaceExtension(const std::string& name, const std::string& extension);
// k worked into base within 8 characters; 0 (and out untouched) for k of
// 1000 or more.
int FyNumberedName(const std::string& base, int k, std::string* out);
// Base name of a record: the letters and digits of slot 1's molecule name
// (at most 8), else prefix + "%04d" of n.
std::string FyRecordBaseName(const char* prefix, int n);
// Output name of a record that names no existing file: the base name, else
// the base numbered from 1 on; past 999 the number grows longer, so no file
// is ever replaced.
std::string FyRecordOutputName(uint16_t format, const char* prefix, int n);
// A numbered form of `name` (same folder and extension) that names no
// existing file: for an output whose name the batch has already used.
std::string FyUnusedOutputName(const std::string& name);
