// Host services: intrinsic numbers below 0 and from 11900 to 11999, which
// extension libraries, the automation server and controls reach through
// XILCallbackFunction to get at PL files, PL buffers and host objects.
#pragma once

#include "pl/core/pl_types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pl {

void CallHostService(XILArgs* record, int32_t number);

// Closes the named block made by the last 11900 (interpreter shut-down).
void ClosePLSharedMapping();

// The sketch work behind services 11910 and 11911, which the PL host (above
// this library) installs; without it both answer 0.
struct PLHostSketchServices {
  // Unpacks packed sketch bytes; the PL id it was registered under (0 when
  // none).
  int32_t (*sketch_from_packed)(const uint8_t* bytes, int32_t length);
  // Packs the sketch of a PL sketch id into a new PL buffer; the buffer's
  // id (0 when none) and the packed size.
  int32_t (*pack_sketch)(int32_t sketchId, int32_t* size);
};
void PLSetHostSketchServices(const PLHostSketchServices* services);

// Services 11912 to 11914 go through the application: the database
// program describes its objects and writes a PL sketch as a molfile or an
// rxnfile; the drawing program installs nothing, and each answers false.
struct PLApplicationObjectServices {
  // The object's date and time texts and its description (at most
  // descriptionSize - 1 characters); false when the object is unknown.
  bool (*describe_object)(int32_t object, std::string* date, std::string* time, char* description,
                          int32_t descriptionSize);
  // Writes the sketch of the PL sketch id to the file; true when written.
  bool (*write_molfile)(const char* name, int32_t sketchId);
  bool (*write_rxnfile)(const char* name, int32_t sketchId);
};
void PLSetApplicationObjectServices(const PLApplicationObjectServices* services);

// Services 11903 to 11908 and the type libraries of extension libraries
// belong to the automation server (above this library), which installs
// them; without it 11903 answers 0, 11907 none, and the others do nothing.
struct PLAutomationHostServices {
  int32_t (*set_trace_flags)(int32_t flags);
  void (*set_client_callback)(void* dispatch);
  void (*enable_client_callback)(int32_t flag);
  void (*store_named_interface)(const char* name, void* object);
  void* (*find_named_interface)(const char* name);
  void (*delete_named_interface)(const char* name);
  int32_t (*add_type_lib)(const char* library_file);
};
void PLSetAutomationHostServices(const PLAutomationHostServices* services);
const PLAutomationHostServices& PLAutomationServices();

// Service 11901: the window handle of the current PL dialog, which the PL
// host supplies; without it the service answers 0.
void PLSetUserDialogWindowService(int32_t (*window)());

// Services below -100 belong to the application (the database core's
// user-data services -201 to -207); without a routine they do nothing.
void PLSetApplicationHostServices(void (*serve)(XILArgs* record, int32_t number));

// Service 11909 (OLSetDefaultMolFont: face, size in tenths of a point,
// style bits): the database core makes it the default font of new
// molecule labels; the drawing program installs nothing and the service
// does nothing there.
void PLSetDefaultMolFontService(void (*set)(const char* face, int32_t tenths, int32_t style));

}  // namespace pl
