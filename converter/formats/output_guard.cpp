// Inputs and outputs of the running batch.
#include "converter/formats/output_guard.h"

#include <sys/stat.h>

#include <cctype>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "converter/store/file_utils.h"

namespace {
using FileId = std::pair<dev_t, ino_t>;
// A file name in a folder, case folded: the file search ignores case, so a
// run over "*.sdf" reads "a.SDF" as well as "a.sdf" and either spelling
// names the input.
using FoldedName = std::tuple<dev_t, ino_t, std::string>;

// State of the batch being run, shared by all functions below and replaced as a whole by
// FyBatchBegin. Files are known by device and inode, so two spellings or links to one file count
// as the same. input_names adds the folded names, which also match a path that does not exist yet.
struct BatchFiles {
  std::set<FileId> inputs;
  std::set<FoldedName> input_names;
  std::set<FileId> written;
  std::map<std::string, int> next_number;
  bool searched = false;
};
BatchFiles g_batch;

// stat follows links. A missing file has no identity, so Add ignores it and Holds answers 0.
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

bool SameFile(const std::string& a, const std::string& b) {
  FileId x, y;
  return Identify(a, &x) && Identify(b, &y) && x == y;
}

bool Fold(const std::string& path, FoldedName* name) {
  // Only the folder must exist, not the file: "dir/A.SDF" gives the identity of "dir/" and
  // "a.sdf". A path without a file part is refused.
  size_t start = FilePart(path);
  FileId folder;
  if (start == path.size() || !Identify(start == 0 ? "." : path.substr(0, start), &folder)) return false;
  std::string file = path.substr(start);
  for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  *name = {folder.first, folder.second, file};
  return true;
}
}  // namespace

void FyBatchBegin(const std::vector<std::string>& inputs, bool searched) {
  g_batch = BatchFiles{};
  g_batch.searched = searched;
  for (const std::string& in : inputs) FyProtectInput(in);
}

int FyBatchSearched() { return g_batch.searched ? 1 : 0; }

void FyProtectInput(const std::string& path) {
  Add(&g_batch.inputs, path);
  FoldedName name;
  if (Fold(path, &name)) g_batch.input_names.insert(name);
}

int FyIsBatchInput(const std::string& path) { return Holds(g_batch.inputs, path); }

int FyNamesBatchInput(const std::string& path) {
  if (Holds(g_batch.inputs, path)) return 1;
  FoldedName name;
  return Fold(path, &name) && g_batch.input_names.count(name) ? 1 : 0;
}
// Call it once the file exists; before that there is no identity to record.
void FyNoteWritten(const std::string& path) { Add(&g_batch.written, path); }
int FyWrittenByBatch(const std::string& path) { return Holds(g_batch.written, path); }

int FyNextNumber(const std::string& key) {
  // Reading does not advance the number: an unknown key gives 1 until FySetNextNumber stores
  // another.
  auto it = g_batch.next_number.find(key);
  return it == g_batch.next_number.end() ? 1 : it->second;
}

void FySetNextNumber(const std::string& key, int k) { g_batch.next_number[key] = k; }

std::string FyFreeDashedName(const std::string& name, const std::string& reusable) {
  size_t start = FilePart(name);
  size_t dot = name.rfind('.');
  // A dot in a folder name or at the start of the file name begins no extension. "out/a.sdf"
  // becomes "out/a-1.sdf", while "run.1/out" becomes "run.1/out-1".
  if (dot == std::string::npos || dot <= start) dot = name.size();
  std::string stem = name.substr(0, dot), ext = name.substr(dot);
  for (int k = 1;; ++k) {
    std::string candidate = stem + "-" + std::to_string(k) + ext;
    if (FyNamesBatchInput(candidate)) continue;
    // An existing candidate is accepted only when it is the same file as reusable; an input name
    // is passed over before that, even if it is reusable.
    if (!FILE_exists(candidate.c_str()) || (!reusable.empty() && SameFile(candidate, reusable))) return candidate;
  }
}
