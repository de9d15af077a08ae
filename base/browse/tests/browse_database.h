// The browsing fixture: a database made in set-up with ID, STRUCTURE,
// AMW, SMILES, the repeating groups LOTS (LOT, QTY) and SPECTRA (PEAK),
// filled with the first 20 records of the repo's copy of nci-200.sdf and
// generated entries (record 1: 3 LOTS and 1 SPECTRA), and a default form
// "Browse" with a box per data field and a table of the LOTS.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Field ids.
enum BrowseField : int32_t {
  kFieldRoot = 0,
  kFieldId = 1,
  kFieldStructure = 2,
  kFieldAmw = 3,
  kFieldSmiles = 4,
  kFieldLots = 5,
  kFieldLot = 6,
  kFieldQty = 7,
  kFieldSpectra = 8,
  kFieldPeak = 9,
};

constexpr int32_t kBrowseRecords = 20;
// LOTS entries of record k (1-based).
int32_t LotsOfRecord(int32_t k);

// Object indexes of the form "Browse".
enum BrowseObject : int32_t {
  kBoxId = 0,
  kBoxStructure = 1,
  kBoxAmw = 2,
  kBoxSmiles = 3,
  kTableLots = 4,
  kTableBranched = 5,
};

// Makes the database in `folder` (the data-source layer started); its
// path; empty with *error set on failure. `define`, when given, is called
// with the creation handle once the fields are added (a remote database
// names its server there); false fails the making.
std::string MakeBrowseDatabase(const std::string& folder, std::string* error,
                               const std::function<bool(int32_t)>& define = nullptr);
