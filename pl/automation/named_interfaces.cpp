// Interfaces that PL programs and controls keep under a name (host
// services 11906 to 11908). Names compare without regard to letter case;
// each stored pointer holds one reference of its own.
#include "pl/automation/automation_state.h"

#include "platform/debug_output.h"

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

namespace automation {
namespace {

// Keeps a process-wide table of COM pointers by name. Storing adds a reference and replaces an
// entry of the same name, or else takes a free slot before the table grows. Deleting empties a
// slot without moving the others, so the index that a lookup reports stays valid until the entry
// is deleted or the table is cleared. Most steps write a trace line when the start flag is set.
struct NamedEntry {
  std::string name;  // empty: a free slot
  IUnknown* object = nullptr;
};

std::vector<NamedEntry>& Entries() {
  static std::vector<NamedEntry> entries;
  return entries;
}

bool Tracing() { return (State().traceFlags & kTraceStart) != 0; }

void TraceEntry(const char* format, const char* name, IUnknown* object) {
  if (!Tracing()) return;
  // Prints the low 32 bits as two halves: 0x12345678 appears as 1234:5678.
  auto bits = reinterpret_cast<uintptr_t>(object);
  char text[400];
  snprintf(text, sizeof text, format, name, static_cast<unsigned>((bits >> 16) & 0xffff),
           static_cast<unsigned>(bits & 0xffff));
  OutputDebugStringA(text);
}

// The result points into the vector, so it must not be kept across an append or a clear. The index
// is left unwritten when nothing matches.
NamedEntry* Find(const char* name, int32_t* index) {
  std::vector<NamedEntry>& all = Entries();
  for (size_t i = 0; i < all.size(); ++i) {
    if (!all[i].name.empty() && strcasecmp(all[i].name.c_str(), name) == 0) {
      if (index != nullptr) *index = static_cast<int32_t>(i);
      return &all[i];
    }
  }
  return nullptr;
}

}  // namespace

void StoreNamedInterface(const char* name, IUnknown* object) {
  if (name == nullptr || name[0] == '\0') return;
  TraceEntry("SERVER:  Storing <%s>  %04.4x:%04.4x\n", name, object);
  // Taken before the old pointer is released, so storing the same object again cannot drop its
  // last reference in between.
  if (object != nullptr) object->AddRef();
  if (NamedEntry* e = Find(name, nullptr)) {
    if (Tracing()) OutputDebugStringA("SERVER:  Updating entry\n");
    if (e->object != nullptr) e->object->Release();
    e->object = object;
    return;
  }
  if (Tracing()) OutputDebugStringA("SERVER:  Creating new entry\n");
  std::vector<NamedEntry>& all = Entries();
  for (NamedEntry& e : all) {
    if (e.name.empty()) {
      e.name = name;
      e.object = object;
      TraceEntry("         <%s>  %04.4x:%04.4x\n", name, object);
      return;
    }
  }
  // Reached only when no slot is free. With 200 entries the new one is dropped and the reference
  // taken above is given back.
  if (all.size() >= static_cast<size_t>(kMaxNamedInterfaces)) {
    if (object != nullptr) object->Release();
    return;
  }
  all.push_back({name, object});
  TraceEntry("         <%s>  %04.4x:%04.4x\n", name, object);
}

IUnknown* FindNamedInterface(const char* name, int32_t* index) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  NamedEntry* e = Find(name, index);
  if (e == nullptr) {
    if (Tracing()) {
      char text[400];
      snprintf(text, sizeof text, "SERVER:  Entry for %s NOT FOUND!\n", name);
      OutputDebugStringA(text);
    }
    return nullptr;
  }
  TraceEntry("SERVER:  Found entry for <%s>  %04.4x:%04.4x\n", e->name.c_str(), e->object);
  // Without an index the caller gets a reference and must release it; with one, the pointer is
  // only borrowed from the table.
  if (index == nullptr && e->object != nullptr) e->object->AddRef();
  return e->object;
}

void DeleteNamedInterface(const char* name) {
  if (name == nullptr || name[0] == '\0') return;
  if (Tracing()) {
    OutputDebugStringA("  Trying to delete ");
    OutputDebugStringA(name);
    OutputDebugStringA("\n");
  }
  NamedEntry* e = Find(name, nullptr);
  if (e == nullptr) return;
  if (e->object != nullptr) {
    if (Tracing()) OutputDebugStringA("  Calling release in stored interface\n");
    e->object->Release();
  }
  *e = NamedEntry();
}

// Names what was still stored, whatever the trace flags say, then releases it. Free slots are
// skipped.
void FreeNamedInterfaces() {
  for (NamedEntry& e : Entries()) {
    if (e.name.empty()) continue;
    char text[400];
    snprintf(text, sizeof text, "%s  NOT FREED!!!!\n", e.name.c_str());
    OutputDebugStringA(text);
    if (e.object != nullptr) e.object->Release();
  }
  Entries().clear();
}

// Counts names rather than the vector's size, which includes free slots.
int32_t NamedInterfaceCount() {
  int32_t n = 0;
  for (const NamedEntry& e : Entries()) n += e.name.empty() ? 0 : 1;
  return n;
}

}  // namespace automation
