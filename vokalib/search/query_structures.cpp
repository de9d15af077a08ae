// Query structures. Names are "qsN" and restart after DSResetQueryNames;
// ids only grow until the layer ends (DSEnd), so that a stale id never
// names another structure while the program runs. A sketch registered by pointer is remembered by
// its address only to find its id again; the layer reads it only when it
// is registered or sent.
#include "vokalib/search/query_structures.h"

#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_query.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/structure_keys.h"
#include "vokalib/query/value_parse.h"
#include "vokalib/store/definition.h"

#include "core/memory/global_handle.h"

#include <cstring>
#include <map>
#include <strings.h>

namespace {

// Three kinds share this type: named ones have a name and no source, sketch ones a source and no
// name, and those from RegisterQueryStructure neither, so they are found by id alone.
struct QueryStructure {
  int32_t id = 0;
  std::string name;          // empty for one registered by sketch
  const Sketch* source = nullptr;
  int32_t field = -1;
  std::vector<unsigned char> packed;
};

// Ids start at 1, which leaves 0 and -1 free to report failure.
struct Registry {
  std::vector<QueryStructure> entries;
  int32_t nextId = 1;
  int32_t nextName = 1;
};

Registry& Queries() {
  static Registry registry;
  return registry;
}

// The pointer leads into the vector, so it holds only until the next registration or removal.
QueryStructure* ById(int32_t id) {
  for (QueryStructure& entry : Queries().entries)
    if (entry.id == id) return &entry;
  return nullptr;
}

QueryStructure* BySketch(const Sketch* sketch) {
  // The null test matters: named entries have a null source, and a null sketch would otherwise
  // match the first of them.
  for (QueryStructure& entry : Queries().entries)
    if (sketch && entry.source == sketch) return &entry;
  return nullptr;
}

int32_t Register(const Sketch* source, const std::string& name, std::vector<unsigned char> packed) {
  QueryStructure entry;
  entry.id = Queries().nextId++;
  entry.name = name;
  entry.source = source;
  entry.packed = std::move(packed);
  Queries().entries.push_back(std::move(entry));
  return Queries().entries.back().id;
}

}  // namespace

int32_t DSMakeQueryName(int32_t fieldType, Sketch* query, char* name) {
  if (!query || !name || !IsStructureFieldType(fieldType)) return 0;
  std::vector<unsigned char> packed;
  // Packing comes before the number is taken, so a structure that cannot be packed uses up no
  // name.
  if (!PackStructure(query, &packed)) return 0;
  std::string text = "qs" + std::to_string(Queries().nextName++);
  Register(nullptr, text, std::move(packed));
  // The caller's buffer must hold 16 bytes; strncpy fills the rest of the first 15 with zeros.
  std::strncpy(name, text.c_str(), 15);
  name[15] = '\0';
  return 1;
}

void DSResetQueryNames() {
  // Also drops names given through SaveTmpQueryStructure. Entries without a name stay, and nextId
  // runs on.
  std::erase_if(Queries().entries, [](const QueryStructure& entry) { return !entry.name.empty(); });
  Queries().nextName = 1;
}

int32_t SaveTmpQueryStructure(Sketch* query, const char* name) {
  if (!query || !name || !*name) return 0;
  std::vector<unsigned char> packed;
  if (!PackStructure(query, &packed)) return 0;
  // A known name, compared without regard to case as in the lookup, keeps its id and gets the new
  // bytes.
  for (QueryStructure& entry : Queries().entries)
    if (!entry.source && strcasecmp(entry.name.c_str(), name) == 0) {
      entry.packed = std::move(packed);
      return entry.id;
    }
  return Register(nullptr, name, std::move(packed));
}

int32_t DSFindQrySkID(Sketch* query) {
  QueryStructure* entry = BySketch(query);
  return entry ? entry->id : -1;
}

int32_t DSAddQrySk(Sketch* query) {
  std::vector<unsigned char> packed;
  if (!query || !PackStructure(query, &packed)) return -1;
  // Does not look for an earlier entry: a sketch added twice has two ids, and BySketch returns the
  // first.
  return Register(query, "", std::move(packed));
}

void DSSetQrySkID(Sketch* query, int32_t field) {
  if (!query) return;
  QueryStructure* entry = BySketch(query);
  if (!entry) {
    if (DSAddQrySk(query) < 0) return;
    entry = BySketch(query);
  }
  // Only the field changes here; a sketch already registered keeps its old packed bytes until
  // DSSendQuery renews them.
  entry->field = field;
}

void DSDeleteQrySk(Sketch* query) {
  std::erase_if(Queries().entries, [&](const QueryStructure& entry) { return query && entry.source == query; });
}

// The entry is chosen by id alone, so the sketch sent may differ from the one registered. If
// packing fails, the entry stays as it was.
int32_t DSSendQuery(Sketch* query, int32_t id, int32_t field) {
  QueryStructure* entry = ById(id);
  std::vector<unsigned char> packed;
  if (!entry || !query || !PackStructure(query, &packed)) return 0;
  entry->packed = std::move(packed);
  entry->field = field;
  return 1;
}

// Tries registered names, then ids, then database objects. Pass an empty vector, since the last
// step judges success by whether it ends up with bytes.
bool ResolveQueryStructure(const std::string& name, bool quoted, std::vector<unsigned char>* packed) {
  for (const QueryStructure& entry : Queries().entries)
    if (!entry.name.empty() && strcasecmp(entry.name.c_str(), name.c_str()) == 0) {
      *packed = entry.packed;
      return true;
    }
  int32_t id = 0;
  if (!quoted && ParseIntegerValue(name, &id)) {
    const QueryStructure* entry = ById(id);
    // An unquoted number with no such id ends the search here; an object named 12 is reached only
    // by quoting the name.
    if (!entry) return false;
    *packed = entry->packed;
    return true;
  }
  // A structure object of the database: type -1 holds structures.
  if (DSGetCurDBID() < 0) return false;
  int32_t number = DSGetObjNumberFromName(-1, name.c_str());
  if (number < 0) return false;
  int32_t size = 0;
  QELGlobalHandle handle = DSGetObjHandle(number, &size);
  if (!handle) return false;
  const auto* bytes = static_cast<const unsigned char*>(QELGlobalLock(handle));
  // Copied while locked, because the handle is freed below.
  if (bytes && size > 0) packed->assign(bytes, bytes + size);
  QELGlobalUnlock(handle);
  qelGlobalFree(handle);
  return !packed->empty();
}

int32_t RegisterQueryStructure(const std::vector<unsigned char>& packed) { return Register(nullptr, "", packed); }

void ForgetQueryStructures() { Queries() = Registry(); }
