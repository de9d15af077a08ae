// The records of an SD file, and a V2000 record turned into the V3000 body
// that carries the same atoms (symbol, position, charge, isotope) and
// bonds (type, wedge), for tests and benchmarks that feed real structures
// to the V3000 reader.
#pragma once

#include <string>
#include <vector>

// The records, each up to its "M  END" line (data fields dropped).
std::vector<std::string> SplitSdRecords(const std::string& path);
// The body after the counts line; empty for a record it cannot read.
std::string V2000RecordToV3000Body(const std::string& record);
