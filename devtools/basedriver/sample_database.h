// Databases for the database program's main job, tests and benchmarks: a
// local database with a structure field and data fields, records loaded
// from an SD file, and a stored form (one box per field) that the database
// names as its default form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SampleField {
  std::string name;
  int32_t type;    // data-source field type: 2 text, 3 integer, 4 real, 9 structure
  int32_t length;  // characters of a fixed text, else 0
  std::string external = "";  // the field's external name, "" none
};

// The fields of samples/collection.sdf: MOL and SOURCE.
std::vector<SampleField> CollectionFields();
// The fields of the NCI sample (testdata/molecules/nci-200.sdf).
std::vector<SampleField> NciFields();

// The fields an SD file asks for: ID (integer, the key field) when its
// data headers carry registry numbers, MOL (structure), then one field per
// data item in the order the file first names them, typed by its values
// (integer, real, else text). A name that is no valid field name becomes
// one (other characters "_") and keeps the item's name as its external
// name. Empty when the file cannot be read.
std::vector<SampleField> SdFileFields(const std::string& sdfile);

// Creates the database (its file must not exist), loads the SD file into it
// `copies` times and stores the form `formName` as its default form. The
// data-source layer must be started (DSInit). define, when given, is called
// with the definition's handle once the fields are in (a remote database
// is named there); false from it stops the making. 1 when all of it was
// done; else 0 with the reason in *error.
int32_t MakeSampleDatabase(const std::string& path, const std::vector<SampleField>& fields,
                           const std::string& sdfile, int32_t copies, const std::string& formName,
                           std::string* error, const std::function<bool(int32_t)>& define = {});

// For tests: the NCI sample (`nciSdfile`, copied beside the database, where
// the load writes its log) once over at path with the form "Sample". The
// data-source layer must not be running; it is started and ended around
// the load. 1 when made; else 0 with the reason in *error.
int32_t MakeNciTestDatabase(const std::string& path, const std::string& nciSdfile, std::string* error);

// For benchmarks: the NCI sample (the SD file `sdfile`) `copies` times over
// in folder/name with the form "Sample", made once and kept for later runs
// (loading takes minutes). The data-source layer must not be running; it is
// started and ended around the load. The database's path, made or found;
// empty when it could not be made.
std::string KeptNciDatabase(const std::string& folder, const std::string& name, const std::string& sdfile,
                            int32_t copies);
