// The HCONFIG module: a settings file read whole into a text block, keys
// looked up case-insensitively, a changed key rewritten at the end.
// The working text of a change is sized to what it holds, so no value is
// too long for it.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "converter/store/config.h"
#include "converter/store/messages.h"

namespace {
struct ConfigBlock {
  bool used = false;
  std::string text;
  std::string file;
};
ConfigBlock g_blocks[kHConfigBlocks];

ConfigBlock* Block(int16_t h) {
  if (h < 0 || h >= kHConfigBlocks || !g_blocks[h].used) return nullptr;
  return &g_blocks[h];
}

void Upper(char* s) {
  for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

int16_t FreeHandle() {
  for (int16_t i = 0; i < kHConfigBlocks; ++i) {
    if (!g_blocks[i].used) return i;
  }
  return -1;
}

bool ReadWhole(FILE* f, std::string* out) {
  out->clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  // The block ends at the file's NUL terminator, if it has one.
  size_t nul = out->find('\0');
  if (nul != std::string::npos) out->resize(nul);
  return !std::ferror(f);
}
}  // namespace

int16_t HConfigLoad(const char* name, const char* search_variable) {
  std::string path = name ? name : "";
  if (search_variable && *search_variable) {
    std::string dirs = ".";
    if (const char* v = std::getenv(search_variable)) dirs += std::string(":") + v;
    bool found = false;
    size_t pos = 0;
    while (pos <= dirs.size()) {
      size_t end = dirs.find_first_of(":;", pos);
      if (end == std::string::npos) end = dirs.size();
      std::string dir = dirs.substr(pos, end - pos);
      if (!dir.empty()) {
        std::string candidate = dir + "/" + path;
        if (FILE* f = std::fopen(candidate.c_str(), "rb")) {
          std::fclose(f);
          path = candidate;
          found = true;
          break;
        }
      }
      pos = end + 1;
    }
    if (!found) return -1;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -2;
  int16_t h = FreeHandle();
  if (h < 0) {
    std::fclose(f);
    return -3;
  }
  ConfigBlock& b = g_blocks[h];
  b.used = true;
  b.file = path;
  ReadWhole(f, &b.text);
  std::fclose(f);
  return h;
}

int16_t HConfigCreate(const char* name) {
  int16_t h = FreeHandle();
  if (h < 0) return -1;
  g_blocks[h] = ConfigBlock{true, std::string(), name ? name : ""};
  return h;
}

int HConfigSave(int16_t handle, const char* name, int release) {
  ConfigBlock* b = Block(handle);
  if (!b) {
    HmError("HCONFIG: Invalid Config file handle");
    return 0;
  }
  std::string path = name && *name ? name : b->file;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    HmError("HCONFIG: Cannot create %s", path.c_str());
    return 0;
  }
  size_t want = b->text.size() + 1;  // the terminator is part of the file
  size_t put = std::fwrite(b->text.c_str(), 1, want, f);
  bool ok = put == want && std::fflush(f) == 0;
  ok = std::fclose(f) == 0 && ok;
  if (release) *b = ConfigBlock{};
  if (!ok) {
    HmError("HCONFIG: Cannot create %s", path.c_str());
    return 0;
  }
  return 1;
}

int HConfigNext(size_t* cursor, int16_t handle, std::string* key, std::string* value) {
  ConfigBlock* b = Block(handle);
  if (!b) return 0;
  const std::string& t = b->text;
  size_t i = *cursor;
  key->clear();
  value->clear();
  std::string section;
  while (i < t.size() && static_cast<unsigned char>(t[i]) <= ' ') ++i;
  if (i < t.size() && t[i] == '[') {
    // A section header names the key that follows it: ":SECTION:KEY".
    ++i;
    while (i < t.size() && t[i] != ']' && static_cast<unsigned char>(t[i]) >= ' ') {
      section += t[i++];
    }
    if (i < t.size() && t[i] == ']') ++i;
  }
  while (i < t.size() && t[i] != '=') {
    if (static_cast<unsigned char>(t[i]) > ' ') *key += t[i];
    ++i;
  }
  if (i >= t.size()) {
    *cursor = i;
    return 0;
  }
  ++i;  // '='
  while (i < t.size() && t[i] == ' ') ++i;
  while (i < t.size() && static_cast<unsigned char>(t[i]) >= ' ') *value += t[i++];
  if (i >= t.size()) {
    *cursor = i;
    return 0;  // a value without a line end is not an entry
  }
  if (!section.empty()) *key = ":" + section + ":" + *key;
  *cursor = i;
  return 1;
}

int HConfigGet(int16_t handle, char* key, int type, void* out, size_t out_size) {
  Upper(key);
  if (!Block(handle)) return 0;
  size_t cursor = 0;
  std::string k, v;
  while (HConfigNext(&cursor, handle, &k, &v)) {
    if (Upper(k) != key) continue;
    if (type == kConfigText) {
      if (out_size > 0) std::snprintf(static_cast<char*>(out), out_size, "%s", v.c_str());
    } else if (type == kConfigInt) {
      *static_cast<int16_t*>(out) = static_cast<int16_t>(std::strtol(v.c_str(), nullptr, 10));
    } else {
      *static_cast<double*>(out) = std::strtod(v.c_str(), nullptr);
    }
    return 1;
  }
  return 0;
}

int HConfigSet(int16_t handle, char* key, int type, const void* value) {
  Upper(key);
  ConfigBlock* b = Block(handle);
  if (!b) return 1;
  std::string work;
  size_t cursor = 0;
  std::string k, v;
  while (HConfigNext(&cursor, handle, &k, &v)) {
    std::string uk = Upper(k);
    if (uk == key) continue;
    work += uk + "=" + v + "\n";
  }
  if (value) {
    char num[64];
    work += key;
    work += "=";
    if (type == kConfigText) {
      work += static_cast<const char*>(value);
    } else if (type == kConfigInt) {
      std::snprintf(num, sizeof num, "%d", *static_cast<const int16_t*>(value));
      work += num;
    } else {
      std::snprintf(num, sizeof num, "%.4lf", *static_cast<const double*>(value));
      work += num;
    }
    work += "\n";
  }
  b->text = work;
  return 1;
}

int16_t HConfigGetInt(int16_t handle, const char* key) {
  char k[256];
  std::snprintf(k, sizeof k, "%s", key);
  int16_t v = 0;
  return HConfigGet(handle, k, kConfigInt, &v, sizeof v) ? v : kConfigAbsent;
}

int HConfigSetInt(int16_t handle, const char* key, int16_t value) {
  char k[256];
  std::snprintf(k, sizeof k, "%s", key);
  return HConfigSet(handle, k, kConfigInt, &value);
}

const std::string& HConfigText(int16_t handle) {
  static const std::string empty;
  ConfigBlock* b = Block(handle);
  return b ? b->text : empty;
}

void HConfigCloseAll() {
  for (auto& b : g_blocks) b = ConfigBlock{};
}
