// How code registers modules with the module table: the resource
// directories that the resource compiler generates, and the export tables of
// modules built into the program (or registered by a shared library of ours
// when it is loaded).
//
// Registration happens from static constructors, before main; the table
// keeps only the pointers, so the arrays must live as long as the code that
// registered them (static storage, or until the registrar's destructor
// unregisters them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

extern "C" {

// One resource: type and name each a text (when not null) or a number.
struct VokaResourceEntry {
  const char* type_name;  // null: the type is type_id
  uint16_t type_id;
  const char* name;  // null: the name is name_id
  uint16_t name_id;
  const unsigned char* data;
  uint32_t size;
};

typedef INT_PTR (*FARPROC)();

// One exported function: by name (may be null), by ordinal (0 = none).
struct VokaModuleExport {
  const char* name;
  uint16_t ordinal;
  FARPROC proc;
};

// Adds a resource directory to a module. An empty (or null) module name
// stands for the program itself; any other name makes (or extends) a
// module of that name, matched without regard to case, directory or
// extension ("Qelctl32.DLL" is "qelctl32").
void VokaRegisterResources(const char* module, const VokaResourceEntry* entries, size_t count);

// Withdraws a directory registered earlier (a shared library on unload).
void VokaUnregisterResources(const VokaResourceEntry* entries);

// Adds a module built into the program with its exports. Registering the
// same name again adds the exports to that module. Call it from code the
// program is sure to run (start-up), or from a static constructor in an
// object the linker keeps: a static library drops objects nothing refers
// to, and their constructors with them (voka_resources() links its
// generated sources whole for that reason).
void VokaRegisterBuiltinModule(const char* module, const VokaModuleExport* exports, size_t count);

// Adds a module the program links against, as a program links against a
// library it imports from: the module is loaded from the start
// (GetModuleHandle finds it without LoadLibrary) and the program's own
// reference never goes, so FreeLibrary cannot unload it.
void VokaRegisterLinkedModule(const char* module, const VokaModuleExport* exports, size_t count);

}  // extern "C"
