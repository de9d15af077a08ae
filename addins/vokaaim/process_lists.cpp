/*
 * Answers two questions from the registry's performance data: which processes there are, and
 * whether one that owns a top-level window has a given name. ReadCounterTitles turns a title into
 * its index text, QueryPerformanceObject fetches that object's block, and ReadPerfInstances checks
 * the raw bytes and takes names and ids from them. IsProgramRunning and PerfProcessNames run the
 * three in that order; a failure at any step gives false or an empty list. The version override is
 * the one piece of shared state.
 */
#include "addins/vokaaim/process_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/byte_order.h"
#include "platform/charset.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/performance_data.h"
#include "platform/registry.h"
#include "platform/windows.h"

namespace vokaaim {
namespace {

int g_version_override = -1;

const char kPerflibKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Process ids of the top-level windows, each as " id ", in at most 300
// characters; an id that no longer fits is left out.
struct WindowIds {
  std::string list;
};

BOOL CALLBACK CollectWindowId(HWND window, LPARAM data) {
  WindowIds* ids = reinterpret_cast<WindowIds*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // FALSE ends the enumeration, so the list keeps just the ids gathered up to this window.
  if (pid == 0) return FALSE;
  char entry[16];
  // The space on both sides makes a search match whole ids: " 12 " is not found inside " 112 ".
  std::snprintf(entry, sizeof entry, " %lu ", static_cast<unsigned long>(pid));
  if (ids->list.find(entry) == std::string::npos && ids->list.size() + std::strlen(entry) <= 300) ids->list += entry;
  return TRUE;
}

// Subtracts instead of adding, so a huge length from the block cannot wrap round. With size 100,
// at 90 and length 20, the test is 20 <= 10 and fails.
bool InBounds(size_t size, size_t at, size_t length) { return at <= size && length <= size - at; }

}  // namespace

bool UsesPerformanceData() {
  // An override of 0 or more decides without asking Windows; -1 falls through to GetVersion.
  if (g_version_override >= 0) return g_version_override == 1;
  return (GetVersion() & 0x80000000u) == 0;
}

void SetWindowsVersionForTesting(int nt) { g_version_override = nt; }

bool ReadCounterTitles(std::vector<std::pair<std::string, std::string>>* titles) {
  titles->clear();
  HKEY key = 0;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kPerflibKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = 0;
  // A null buffer asks for the size alone; the second call then fills a string of that size.
  bool ok = RegQueryValueEx(key, "Counters", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  std::string text(size, '\0');
  if (ok && size > 0) {
    ok = RegQueryValueEx(key, "Counters", nullptr, nullptr, reinterpret_cast<LPBYTE>(&text[0]), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  if (!ok) return false;
  text.resize(std::min<size_t>(size, text.size()));
  // index, name, index, name ..., ended by an empty string
  size_t at = 0;
  // Index and name alternate: "230\0Process\0\0" gives the pair ("230", "Process"). An index with
  // no name after it is dropped, and the result is still true.
  while (at < text.size() && text[at] != '\0') {
    size_t end = text.find('\0', at);
    if (end == std::string::npos) end = text.size();
    std::string index = text.substr(at, end - at);
    at = end + 1;
    if (at >= text.size() || text[at] == '\0') break;
    end = text.find('\0', at);
    if (end == std::string::npos) end = text.size();
    titles->emplace_back(index, text.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

bool QueryPerformanceObject(const std::string& index, size_t first_size, size_t step, std::vector<uint8_t>* block) {
  block->assign(first_size, 0);
  LONG result = ERROR_MORE_DATA;
  DWORD size = 0;
  for (;;) {
    // Set again on each pass, because the size that comes back with ERROR_MORE_DATA is not usable
    // for this key. The buffer's own length counts the growth: 12000, 13000, 14000 and so on. A
    // step of 0 means a single try.
    size = static_cast<DWORD>(block->size());
    result = RegQueryValueEx(HKEY_PERFORMANCE_DATA, index.c_str(), nullptr, nullptr, block->data(), &size);
    if (result != ERROR_MORE_DATA || step == 0) break;
    block->assign(block->size() + step, 0);
  }
  RegCloseKey(HKEY_PERFORMANCE_DATA);
  if (result != ERROR_SUCCESS || size < PERF_DATA_BLOCK_SIZE) return false;
  // Cut to the bytes really delivered, since ReadPerfInstances takes the vector's size as the
  // limit for its bounds checks.
  block->resize(size);
  const char16_t signature[] = u"PERF";
  for (int i = 0; i < 4; ++i) {
    if (voka::GetLE16(block->data() + 2 * i) != signature[i]) return false;
  }
  return true;
}

bool ReadPerfInstances(const std::vector<uint8_t>& block, uint32_t counter_index, std::vector<PerfInstance>* instances) {
  instances->clear();
  const uint8_t* data = block.data();
  size_t size = block.size();
  if (size < PERF_DATA_BLOCK_SIZE || voka::GetLE32(data + 28) == 0) return false;
  size_t object = voka::GetLE32(data + 24);
  if (!InBounds(size, object, PERF_OBJECT_TYPE_SIZE)) return false;
  size_t definition = voka::GetLE32(data + object + 4);
  size_t header = voka::GetLE32(data + object + 8);
  uint32_t counters = voka::GetLE32(data + object + 32);
  // Signed, so an object that reports -1 instances skips the instance loop and gives true with an
  // empty list.
  int32_t count = voka::GetLE32s(data + object + 40);
  if (!InBounds(size, object, definition) || header > definition) return false;
  // The counter asked for: its offset in each counter block.
  bool found = false;
  size_t counter_offset = 0;
  size_t at = object + header;
  for (uint32_t i = 0; i < counters; ++i) {
    if (!InBounds(size, at, PERF_COUNTER_DEFINITION_SIZE)) return false;
    size_t length = voka::GetLE32(data + at);
    // The value is read later as 32 bits, so a counter narrower than 4 bytes does not qualify. The
    // first match wins, but the loop goes on checking the remaining definitions.
    if (!found && voka::GetLE32(data + at + 4) == counter_index && voka::GetLE32(data + at + 32) >= 4) {
      found = true;
      counter_offset = voka::GetLE32(data + at + 36);
    }
    // A zero length would leave the position where it is and read the same definition again for
    // every remaining counter.
    if (length == 0) return false;
    at += length;
  }
  // Each instance is a definition holding its name, followed by its counter block. One at 1000
  // with length 80 and a counter block of 40 puts the next at 1120.
  at = object + definition;
  for (int32_t i = 0; i < count; ++i) {
    if (!InBounds(size, at, PERF_INSTANCE_DEFINITION_SIZE)) return false;
    size_t length = voka::GetLE32(data + at);
    size_t name_offset = voka::GetLE32(data + at + 16);
    size_t name_bytes = voka::GetLE32(data + at + 20);
    if (length < PERF_INSTANCE_DEFINITION_SIZE || !InBounds(size, at, length) || name_offset > length ||
        name_bytes > length - name_offset) {
      return false;
    }
    PerfInstance instance;
    // Reads whole 16-bit units only: with 5 name bytes the units at 0 and 2 are taken and the odd
    // byte is left.
    for (size_t c = 0; c + 1 < name_bytes; c += 2) {
      char16_t unit = static_cast<char16_t>(voka::GetLE16(data + at + name_offset + c));
      if (unit == 0) break;
      instance.name += unit;
    }
    size_t counter_block = at + length;
    if (!InBounds(size, counter_block, 4)) return false;
    size_t block_length = voka::GetLE32(data + counter_block);
    if (block_length < 4 || !InBounds(size, counter_block, block_length)) return false;
    // The block length is at least 4 here, so the subtraction cannot wrap; a block of 40 allows
    // offsets up to 36. Otherwise the instance is kept without an id.
    if (found && counter_offset <= block_length - 4) {
      instance.has_id = true;
      instance.id = voka::GetLE32(data + counter_block + counter_offset);
    }
    instances->push_back(std::move(instance));
    at = counter_block + block_length;
  }
  return true;
}

// Gathers the window owners' ids first, then joins the names of the processes with those ids into
// one text and searches it, ignoring case. False also means that the performance data could not be
// read.
bool IsProgramRunning(const std::string& name) {
  std::string names;
  if (UsesPerformanceData()) {
    WindowIds ids;
    EnumWindows(CollectWindowId, reinterpret_cast<LPARAM>(&ids));
    std::vector<std::pair<std::string, std::string>> titles;
    if (!ReadCounterTitles(&titles)) return false;
    std::string process_index, id_index;
    for (const auto& title : titles) {
      if (process_index.empty() && title.second == "Process") process_index = title.first;
      if (id_index.empty() && title.second == "ID Process") id_index = title.first;
    }
    if (process_index.empty() || id_index.empty()) return false;
    std::vector<uint8_t> block;
    std::vector<PerfInstance> instances;
    bool ok = QueryPerformanceObject(process_index, 12000, 1000, &block) &&
              ReadPerfInstances(block, static_cast<uint32_t>(std::strtoul(id_index.c_str(), nullptr, 10)), &instances);
    if (!ok || instances.empty() || !instances.front().has_id) return false;
    // The last instance is the total of all processes.
    for (size_t i = 0; i + 1 < instances.size(); ++i) {
      char entry[16];
      std::snprintf(entry, sizeof entry, " %lu ", static_cast<unsigned long>(instances[i].id));
      if (ids.list.find(entry) == std::string::npos) continue;
      for (char16_t unit : instances[i].name) names += static_cast<char>(unit & 0xFF);
      names += ' ';
    }
  } else {
    // Windows 95: the applications list of the tool-help functions, which
    // this system lacks.
    return false;
  }
  return Lower(names).find(Lower(name)) != std::string::npos;
}

// Starts with a larger buffer than IsProgramRunning and ignores the ids, so it passes 0 as the
// counter. An empty list can mean a failed read as well as no processes.
std::vector<std::string> PerfProcessNames() {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> titles;
  if (!ReadCounterTitles(&titles)) return names;
  std::string process_index;
  for (const auto& title : titles) {
    if (Lower(title.second) == "process") {
      process_index = title.first;
      break;
    }
  }
  std::vector<uint8_t> block;
  std::vector<PerfInstance> instances;
  if (process_index.empty() || !QueryPerformanceObject(process_index, 51200, 25600, &block) ||
      !ReadPerfInstances(block, 0, &instances)) {
    return names;
  }
  // The last instance is the total of all processes, no program. Names are
  // the programs' file names as the system gives them: no ".exe" is made
  // up for them.
  size_t count = std::min<size_t>(255, instances.empty() ? 0 : instances.size() - 1);
  for (size_t i = 0; i < count; ++i) {
    std::string ansi = VokaFromUtf16(instances[i].name, CP_ACP);
    if (ansi.size() >= 260) {
      names.push_back("unknown");
    } else {
      // A long name is listed whole: a blank entry would tell nobody what runs.
      names.push_back(ansi);
    }
  }
  return names;
}

}  // namespace vokaaim
