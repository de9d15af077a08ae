// basedriver DATABASE SDFILE [COPIES]: makes a database for the database
// program from an SD file: a structure field and the file's data fields,
// every record of the file (COPIES times), and a stored form "Sample" with
// one box per field, named as the database's default form. Prints what it
// made; exit code 0 when all of it was done.
// basedriver --sss DATABASE MOLFILE: runs the program on the database,
// draws the molfile's structure into the form's structure box in Query
// mode, runs the Search menu's SSS and prints the number of hits.
#include "devtools/basedriver/form_search_run.h"
#include "devtools/basedriver/sample_database.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--sss") {
    std::string error;
    int32_t hits = RunFormSSS(argv[2], argv[3], &error);
    if (hits < 0) {
      std::fprintf(stderr, "basedriver: %s\n", error.c_str());
      return 1;
    }
    std::printf("basedriver: SSS of %s through the form of %s: %d hits\n", argv[3], argv[2], hits);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: basedriver DATABASE SDFILE [COPIES] | --sss DATABASE MOLFILE\n");
    return 2;
  }
  std::string database = argv[1];
  std::string sdfile = argv[2];
  int32_t copies = argc > 3 ? std::atoi(argv[3]) : 1;
  if (copies < 1) copies = 1;
  // The fields the file's data items ask for.
  std::vector<SampleField> fields = SdFileFields(sdfile);
  if (fields.empty()) {
    std::fprintf(stderr, "basedriver: %s cannot be read\n", sdfile.c_str());
    return 1;
  }
  DSInit(10, nullptr);
  std::string error;
  int32_t ok = MakeSampleDatabase(database, fields, sdfile, copies, "Sample", &error);
  DSEnd();
  if (!ok) {
    std::fprintf(stderr, "basedriver: %s: %s\n", database.c_str(), error.c_str());
    return 1;
  }
  std::printf("basedriver: %s made from %s with the form \"Sample\"\n", database.c_str(),
              sdfile.c_str());
  return 0;
}
