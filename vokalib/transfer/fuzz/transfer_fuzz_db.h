// The SD and RD import fuzz targets: any bytes loaded into a fresh small
// database (a template made once, copied for every input so inputs do not
// pile up), the duplicate options and date order taken from the input's
// length. A damaged record must be left out with a reason, never crash
// the import.
#pragma once

#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_import.h"
#include "vokalib/ds/ds_session.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

struct TransferFuzzDb {
  std::string folder;
  std::string templateBytes;

  TransferFuzzDb() {
    char pattern[] = "/tmp/voka_transfer_fuzz_XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "/tmp";
    DSInit(10, nullptr);
    std::string path = folder + "/template.db";
    // ID 1 (key), MOL 2, RXN 3, NAME 4 (Fixed Text 10), MADE 5, PREP 6
    // (STEP 7, SOLVENT 8 structure), REG 9 ("*regno").
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    WSCreateAddField(h, "Root", 8, 0, -1, -1);
    WSCreateAddField(h, "ID", 3, 0, 0, -1);
    WSCreateAddField(h, "MOL", 9, 0, 0, -1);
    WSCreateAddField(h, "RXN", 10, 0, 0, -1);
    WSCreateAddField(h, "NAME", 1, 10, 0, -1);
    WSCreateAddField(h, "MADE", 6, 0, 0, -1);
    WSCreateAddField(h, "PREP", 8, 0, 0, -1);
    WSCreateAddField(h, "STEP", 3, 0, 6, -1);
    WSCreateAddField(h, "SOLVENT", 9, 0, 6, -1);
    int32_t reg = WSCreateAddField(h, "REG", 4, 0, 0, -1);
    WSCreateSetAlternateName(h, reg, "*regno");
    WSCreateClose(h);
    std::ifstream in(path, std::ios::binary);
    templateBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Writes the input and a fresh database; opens the database.
  std::string Prepare(const uint8_t* data, size_t size, const char* name) {
    std::string db = folder + "/load.db";
    std::remove((db + "-wal").c_str());
    std::remove((db + "-shm").c_str());
    std::ofstream(db, std::ios::binary | std::ios::trunc) << templateBytes;
    DSOpen(db.c_str());
    std::string input = folder + "/" + name;
    std::ofstream(input, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    static_cast<std::streamsize>(size));
    return input;
  }

  static void Finish() {
    char text[260];
    int32_t major = 0, minor = 0;
    DSGetErrorText(text, sizeof text, &major, &minor);
    DSClose(DSGetCurDBID());
  }
};

inline int LoadFuzzInput(const uint8_t* data, size_t size, bool rdfile) {
  if (size > (1u << 20)) return 0;
  static TransferFuzzDb db;
  std::string input = db.Prepare(data, size, rdfile ? "input.rdf" : "input.sdf");
  int32_t idOption = 1 + static_cast<int32_t>(size % 7);
  int32_t structureOption = 1 + static_cast<int32_t>(size / 7 % 7);
  int32_t allNames = static_cast<int32_t>(size / 49 % 2);
  DSSetDateFormat(static_cast<int32_t>(size % 4));
  if (rdfile)
    DSLoadRDFile(input.c_str(), structureOption, idOption, allNames);
  else
    DSLoadSDFile(input.c_str(), structureOption, idOption, allNames);
  TransferFuzzDb::Finish();
  return 0;
}
