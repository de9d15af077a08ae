// The HCONFIG module: a settings file read whole into a text block, keys
// looked up case-insensitively, a changed key rewritten at the end.
// The working text of a change is sized to what it holds, so no value is
// too long for it.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "converter/store/config.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"

namespace {
struct ConfigBlock {
  bool used = false;
  std::string text;
  std::string file;
  // Keys this program set or removed since the file was read, oldest
  // first: a save writes only these over what the file holds by then, so
  // another run's keys are not lost.
  std::vector<std::string> changed;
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
  // Older files end in a NUL byte, and lines a user added by hand follow
  // it: a NUL ends nothing, it is dropped.
  out->erase(std::remove(out->begin(), out->end(), '\0'), out->end());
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
  g_blocks[h] = ConfigBlock{true, std::string(), name ? name : "", {}};
  return h;
}

namespace {
int NextIn(const std::string& t, size_t* cursor, std::string* key, std::string* value);
void SetIn(std::string* text, const char* key, int type, const void* value);

// The value text of `key` in `text`; false when the key is not there.
bool ValueOf(const std::string& text, const std::string& key, std::string* value) {
  bool found = false;
  size_t cursor = 0;
  std::string k, v;
  while (NextIn(text, &cursor, &k, &v)) {
    if (Upper(k) == key) {
      *value = v;
      found = true;
    }
  }
  return found;
}

// The text to save: the file as it is now, with this program's changes.
std::string Merged(const ConfigBlock& b, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return b.text;
  std::string text;
  bool read = ReadWhole(f, &text);
  std::fclose(f);
  if (!read) return b.text;
  for (const std::string& key : b.changed) {
    std::string value;
    bool set = ValueOf(b.text, key, &value);
    SetIn(&text, key.c_str(), kConfigText, set ? value.c_str() : nullptr);
  }
  return text;
}
}  // namespace

int HConfigSave(int16_t handle, const char* name, int release) {
  ConfigBlock* b = Block(handle);
  if (!b) {
    HmError("HCONFIG: Invalid Config file handle");
    return 0;
  }
  std::string path = name && *name ? name : b->file;
  // Runs that share the file replace it one at a time, each through a new
  // file renamed into place: a reader never meets a half-written file.
  FolderLock lock(path);
  std::string text = Merged(*b, path);
  std::string temp;
  int fd = FILE_create_beside(path, &temp);
  FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!f) {
    if (fd >= 0) close(fd);
    if (!temp.empty()) unlink(temp.c_str());
    HmError("HCONFIG: Cannot create %s", path.c_str());
    return 0;
  }
  // No NUL terminator: a line appended by hand must not land behind it.
  size_t want = text.size();
  size_t put = std::fwrite(text.c_str(), 1, want, f);
  bool ok = put == want && std::fflush(f) == 0;
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  if (ok) {
    b->text = text;
    b->changed.clear();
  }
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
  return NextIn(b->text, cursor, key, value);
}

namespace {
int NextIn(const std::string& t, size_t* cursor, std::string* key, std::string* value) {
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

}  // namespace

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

namespace {
// `key` (upper case) set to the value, or removed for none, and moved to
// the end of `text`.
void SetIn(std::string* text, const char* key, int type, const void* value) {
  std::string work;
  size_t cursor = 0;
  std::string k, v;
  while (NextIn(*text, &cursor, &k, &v)) {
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
  *text = work;
}
}  // namespace

int HConfigSet(int16_t handle, char* key, int type, const void* value) {
  Upper(key);
  ConfigBlock* b = Block(handle);
  if (!b) return 1;
  SetIn(&b->text, key, type, value);
  std::string k = key;
  for (auto it = b->changed.begin(); it != b->changed.end(); ++it) {
    if (*it == k) {
      b->changed.erase(it);
      break;
    }
  }
  b->changed.push_back(k);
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

const std::string& HConfigTextForTest(int16_t handle) {
  static const std::string empty;
  ConfigBlock* b = Block(handle);
  return b ? b->text : empty;
}

void HConfigCloseAll() {
  for (auto& b : g_blocks) b = ConfigBlock{};
}
