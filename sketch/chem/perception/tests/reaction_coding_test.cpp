// Reactions written by another program, read as rxnfiles, flattened as
// the structure tests flatten them, packed and unpacked: the components
// come back as the file's reactants and products.
#include "sketch/chem/perception/compact_molecule.h"
#include "sketch/chem/perception/element_table.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/chem/records/atom.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/molfile/rxnfile.h"

#include "core/memory/small_alloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The rxnfiles of an RDfile: from each "$RXN" line up to the record's
// data fields.
std::vector<std::string> RxnRecords(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  // A file that cannot be opened leaves the text empty and yields no records, so the count
  // assertion in the test catches it.
  all << in.rdbuf();
  std::string text = all.str();
  // Carriage returns would break the later comparison of whole lines with "$MOL".
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  std::vector<std::string> out;
  // The loop advances at its end. Each later record must start on a new line, and the newline
  // before it stays with the record it closes.
  for (size_t at = text.find("$RXN"); at != std::string::npos;) {
    size_t next = text.find("\n$RXN", at + 1);
    std::string record = text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at);
    size_t data = record.find("\n$DTYPE");
    out.push_back(record.substr(0, data == std::string::npos ? record.size() : data + 1));
    at = next == std::string::npos ? next : next + 1;
  }
  return out;
}

Sketch* ReadRxnText(const std::string& text) {
  FILE* f = std::tmpfile();
  if (!f) return nullptr;
  std::fwrite(text.data(), 1, text.size(), f);
  // The stream is at its end after writing; without the rewind the reader would find nothing.
  std::rewind(f);
  Sketch* s = ReadRxnfileStream(f, 1);
  std::fclose(f);
  return s;
}

// The elements of each "$MOL" block of a record, sorted, in file order;
// the reactant count comes first.
std::vector<std::vector<int32_t>> FileComponents(const std::string& record, int32_t* reactants) {
  std::istringstream in(record);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  *reactants = lines.size() > 4 ? std::stoi(lines[4].substr(0, 3)) : 0;
  std::vector<std::vector<int32_t>> out;
  // Three header lines follow "$MOL", so the counts line is at k + 4 and the atoms start at k + 5.
  for (size_t k = 0; k + 4 < lines.size(); ++k) {
    if (lines[k] != "$MOL") continue;
    int atoms = std::stoi(lines[k + 4].substr(0, 3));
    out.emplace_back();
    for (int a = 0; a < atoms; ++a) {
      std::string symbol = lines[k + 5 + static_cast<size_t>(a)].substr(31, 3);
      // The symbol field is padded with blanks, which must go before the lookup: "C  " becomes
      // "C".
      symbol.erase(symbol.find_last_not_of(' ') + 1);
      out.back().push_back(SymbolToAtomicNumber(symbol.c_str()));
    }
    // Sorting makes the comparison independent of the order in which unpacking returns the atoms.
    std::sort(out.back().begin(), out.back().end());
  }
  return out;
}

// What the reaction numbering leaves on a flattened reaction's atoms: the
// number of the component whose group they name, and its role.
void NumberAtomsByGroup(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].type != kObjAtom) continue;
    int32_t n = GetObjComponentNo(s, GetObjMolIndex(s, i));
    SkAtom* a = SkRec<SkAtom>(s, i);
    SkAtomSetComponentNumber(a, n);
    // Bits 20 to 27 are cleared before the role goes in: 1 for a reactant, 2 for a product. This
    // relies on reactants being numbered first; with two reactants, components 1 and 2 get role 1
    // and component 3 gets role 2.
    a->displayInfo = (a->displayInfo & ~0x0FF00000u) | (static_cast<uint32_t>(n <= s->reactantCount ? 1 : 2) << 20);
  }
}

TEST(ReactionCoding, MappedReactionsComeBackAsTheirComponents) {
  ScopedVirtualDrawing drawing;
  auto records = RxnRecords(std::string(VOKA_TEST_DATA_DIR) + "/reactions/mapped-300.rdf");
  ASSERT_EQ(records.size(), 300u);
  int failures = 0;
  // Stops after five mismatches so that a general breakage does not flood the log.
  for (size_t r = 0; r < records.size() && failures < 5; ++r) {
    SCOPED_TRACE("reaction " + std::to_string(r + 1));
    int32_t reactants = 0;
    std::vector<std::vector<int32_t>> expected = FileComponents(records[r], &reactants);
    SketchHolder s(ReadRxnText(records[r]));
    ASSERT_NE(s.s, nullptr);
    NormalizeSketchStructure(s);
    // Must follow the flattening and precede the packing, so that the numbers are set on the atoms
    // that get packed.
    NumberAtomsByGroup(s);
    int32_t length = 0;
    uint8_t* data = PackCompactMolecule(s, &length);
    ASSERT_NE(data, nullptr) << CompactCodingLastStatusForTest();
    SketchHolder back(UnpackCompactMolecule(data, length, 1));
    // The packed bytes are needed until unpacking is done, and are freed before the assertion,
    // which would otherwise leave the test without releasing them.
    qelfree(data);
    ASSERT_NE(back.s, nullptr);
    // The map is ordered by component number, so the components come out in the file's order,
    // reactants first.
    std::map<int32_t, std::vector<int32_t>> got;
    for (int32_t i = 0; i < back.s->itemCount; ++i)
      if (back.s->items[i].type == kObjAtom)
        got[GetObjComponentNo(back, GetObjMolIndex(back, i))].push_back(SkRec<SkAtom>(back.s, i)->element);
    std::vector<std::vector<int32_t>> components;
    for (auto& [n, elements] : got) {
      std::sort(elements.begin(), elements.end());
      components.push_back(elements);
    }
    // Every "$MOL" block beyond the reactant count is taken as a product. Comparing the element
    // lists in order also catches components that were swapped or merged.
    bool same = back.s->reactantCount == reactants &&
                back.s->productCount == static_cast<int32_t>(expected.size()) - reactants && components == expected &&
                IsSketchRxn(back) == 1;
    EXPECT_TRUE(same) << back.s->reactantCount << " + " << back.s->productCount << " components";
    failures += same ? 0 : 1;
  }
}

}  // namespace
