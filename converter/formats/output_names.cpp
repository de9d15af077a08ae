// Output names.
#include "converter/formats/output_names.h"

#include <cctype>
#include <cstdio>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/formats/output_guard.h"
#include "converter/store/file_utils.h"
#include "converter/store/mol_store.h"

namespace {
size_t FilePart(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (start == 0 && name.size() >= 2 && name[1] == ':') start = 2;
  return start;
}
}  // namespace

std::string FyReplaceExtension(const std::string& name, const std::string& extension) {
  // Only the file part is searched: a dot in a folder name is no extension.
  size_t start = FilePart(name);
  size_t dot = name.rfind('.');
  const char* ext = extension.c_str();
  if (*ext == '.') ++ext;
  if (dot != std::string::npos && dot > start) return name.substr(0, dot + 1) + ext;
  return name + "." + ext;
}

std::string FyOutputName(uint16_t format, const std::string& name) {
  char dir[4096];
  std::string result = name;
  if (FyFormatDestDir(format, dir, sizeof dir) && dir[0]) {
    std::string d = dir;
    std::string file = name.substr(FilePart(name));
    if (d.back() != '/' && d.back() != '\\') d += "/";
    result = d + file;
  }
  return FyReplaceExtension(result, FyState().output_ext);
}

int FyNumberedName(const std::string& base, int k, std::string* out) {
  if (k < 1 || k >= 1000) return 0;
  std::string digits = std::to_string(k);
  size_t keep = 8 - digits.size();
  std::string b = base.substr(0, base.size() < keep ? base.size() : keep);
  *out = b + digits;
  return k;
}

std::string FyRecordBaseName(const char* prefix, int n) {
  char name[kMolNameSize + 1] = {0};
  QvxGetName(1, name);
  std::string base;
  for (const char* p = name; *p && base.size() < 8; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) base.push_back(*p);
  }
  if (base.empty()) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d", prefix, n);
    base = text;
  }
  return base;
}

namespace {
// k worked into base: the 8-character rule up to 999, then a longer number
// for as long as it takes, so no name is ever used twice.
std::string Numbered(const std::string& base, int k) {
  std::string out;
  if (FyNumberedName(base, k, &out)) return out;
  std::string digits = std::to_string(k);
  size_t keep = digits.size() < 8 ? 8 - digits.size() : 1;
  return base.substr(0, base.size() < keep ? base.size() : keep) + digits;
}

// The first name make(k) that names no file. The batch remembers where the
// search for `key` stopped, so a run of equal names stays linear.
template <typename Make>
std::string FirstFree(const std::string& key, Make make) {
  int k = FyNextNumber(key);
  std::string name = make(k);
  while (FILE_exists(name.c_str())) name = make(++k);
  FySetNextNumber(key, k + 1);
  return name;
}
}  // namespace

std::string FyRecordOutputName(uint16_t format, const char* prefix, int n) {
  std::string base = FyRecordBaseName(prefix, n);
  std::string name = FyOutputName(format, base);
  if (!FILE_exists(name.c_str())) return name;
  return FirstFree(name, [&](int k) { return FyOutputName(format, Numbered(base, k)); });
}

std::string FyUnusedOutputName(const std::string& name) {
  size_t start = FilePart(name);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = name.size();
  std::string dir = name.substr(0, start), ext = name.substr(dot);
  std::string base = name.substr(start, dot - start);
  return FirstFree(name, [&](int k) { return dir + Numbered(base, k) + ext; });
}
