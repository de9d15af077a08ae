// Inputs and outputs of the running batch.
#include "converter/formats/output_guard.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <utility>

#include "converter/store/file_utils.h"

namespace {
using FileId = std::pair<dev_t, ino_t>;

struct BatchFiles {
  std::set<FileId> inputs;
  std::set<FileId> written;
  std::map<std::string, int> next_number;
};
BatchFiles g_batch;

bool Identify(const std::string& path, FileId* id) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return false;
  *id = {st.st_dev, st.st_ino};
  return true;
}

void Add(std::set<FileId>* files, const std::string& path) {
  FileId id;
  if (Identify(path, &id)) files->insert(id);
}

int Holds(const std::set<FileId>& files, const std::string& path) {
  FileId id;
  return Identify(path, &id) && files.count(id) ? 1 : 0;
}

size_t FilePart(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  return slash == std::string::npos ? 0 : slash + 1;
}
}  // namespace

void FyBatchBegin(const std::vector<std::string>& inputs) {
  g_batch = BatchFiles{};
  for (const std::string& in : inputs) FyProtectInput(in);
}

void FyProtectInput(const std::string& path) { Add(&g_batch.inputs, path); }
int FyIsBatchInput(const std::string& path) { return Holds(g_batch.inputs, path); }
void FyNoteWritten(const std::string& path) { Add(&g_batch.written, path); }
int FyWrittenByBatch(const std::string& path) { return Holds(g_batch.written, path); }

int FyNextNumber(const std::string& key) {
  auto it = g_batch.next_number.find(key);
  return it == g_batch.next_number.end() ? 1 : it->second;
}

void FySetNextNumber(const std::string& key, int k) { g_batch.next_number[key] = k; }

std::string FyFreeDashedName(const std::string& name) {
  size_t start = FilePart(name);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot <= start) dot = name.size();
  std::string stem = name.substr(0, dot), ext = name.substr(dot);
  for (int k = 1;; ++k) {
    std::string candidate = stem + "-" + std::to_string(k) + ext;
    if (!FILE_exists(candidate.c_str()) && !FyIsBatchInput(candidate)) return candidate;
  }
}
