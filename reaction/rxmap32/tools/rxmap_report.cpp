// rxmap-report IN.rdf [--write OUT.rdf]
//
// Maps every product record of an RDfile as the classification library
// does and compares the bond edits our map implies with those of the map
// stored in the file. Prints one line per product record and the totals;
// with --write, writes one reaction per product record with our maps.
// Entries that cannot be read are named on stderr and counted as skipped;
// a file from which no reaction could be read ends with status 1.
#include "reaction/rxmap32/rxmap32.h"
#include "reaction/rxmap32/tools/bond_edits.h"
#include "reaction/rxmap32/tools/rdf_reference.h"
#include "reaction/rxtype32/readers/rdf_reader.h"
#include "reaction/rxtype32/work_areas.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Counts over product records, then over entries, then over the product's heavy atoms. The mapped
// count takes in the records whose autoMap code is 0, and the seconds cover the autoMap calls
// alone.
struct Totals {
  int records = 0, comparable = 0, mapped = 0, equal = 0;
  int entries = 0, entriesEqual = 0;
  long heavy = 0, heavyMapped = 0;
  double seconds = 0.0;
};

// Compares the atom counts alone, not the elements or bonds. The two parses are paired by atom
// number, so equal counts are the least that indexing one with the other's numbers requires.
bool sameShape(const RxMolRecord& m, const rxreport::RefMolecule& r) {
  return static_cast<size_t>(m.natoms) == r.symbols.size();
}

}  // namespace

// Runs in two passes over the input: readEntries takes the stored maps and data fields, then the
// library's reader delivers the product records to be mapped. Status 2 is a wrong command line,
// status 1 an input or output failure, status 0 a completed report.
int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--write") == 0)) {
    std::fprintf(stderr, "usage: rxmap-report IN.rdf [--write OUT.rdf]\n");
    return 2;
  }
  // Undocumented for users: RXMAP_REPORT_VERBOSE=1 lists the differing edits.
  const char* verboseEnv = std::getenv("RXMAP_REPORT_VERBOSE");
  bool verbose = verboseEnv && verboseEnv[0] == '1';
  std::vector<rxreport::RefEntry> entries;
  std::string error;
  if (!rxreport::readEntries(argv[1], entries, &error)) {
    std::fprintf(stderr, "rxmap-report: %s %s\n", argv[1], error.c_str());
    return 1;
  }
  // The library's reader delivers what it can of a damaged entry; such an
  // entry is reported here, left out of the comparison and counted.
  int skipped = 0, whole = 0;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].problem.empty()) {
      ++whole;
      continue;
    }
    ++skipped;
    std::fprintf(stderr, "rxmap-report: %s: entry %zu (line %d) skipped: %s\n", argv[1], k + 1, entries[k].line,
                 entries[k].problem.c_str());
  }
  if (whole == 0) {
    std::fprintf(stderr, "rxmap-report: %s holds no readable reaction entry (no \"$RXN\" record)\n", argv[1]);
    return 1;
  }
  FILE* in = std::fopen(argv[1], "r");
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  FILE* out = nullptr;
  if (argc == 4) {
    out = std::fopen(argv[3], "w");
    if (!out) {
      std::fprintf(stderr, "cannot create %s\n", argv[3]);
      std::fclose(in);
      return 1;
    }
    std::fprintf(out, "$RDFILE 1\n$DATM    12/13/26 00:00\n");
  }
  rxtype::setupWorkAreas();
  rxtype::useWorkAreas();
  rxtype::resetRdfReader();
  Totals t;
  int32_t counter = 0;
  int entry = 0;
  bool entryEqual = true;
  // Runs when the next entry begins and once more after the loop for the last one. At the first
  // product record entry is still 0 and nothing is counted.
  auto closeEntry = [&] {
    if (entry > 0) {
      ++t.entries;
      if (entryEqual) ++t.entriesEqual;
    }
  };
  std::printf("entry product  code  edits   mapped  ms\n");
  while (rxtype::readRdf(in, counter, 0)) {
    int product = rxtype::deliveredProduct();
    // Product number 1 marks a new entry. An entry with two products delivers 1 and 2, so entry
    // goes up once and both records share entryEqual.
    if (product == 1) {
      closeEntry();
      ++entry;
      entryEqual = true;
    }
    rxtype::CurrentReaction& cur = rxtype::current();
    int neduct = cur.rxn->neduct;
    setOptionCenter("PELVAREN_CENTER");
    // The clock encloses autoMap alone, so reading, comparing and printing do not add to the
    // reported time.
    auto start = std::chrono::steady_clock::now();
    int32_t code = autoMap(1, cur.mols, cur.rxn, cur.maps, cur.flags);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.seconds += seconds;
    ++t.records;
    if (code == 0) ++t.mapped;

    // The running number is the index into the own parse. This holds as long as the reader
    // delivers a product 1 for every "$RXN" that readEntries stored, in the same order. A damaged
    // entry gives null and its records count as not comparable.
    const rxreport::RefEntry* ref =
        entry >= 1 && static_cast<size_t>(entry) <= entries.size() && entries[static_cast<size_t>(entry - 1)].problem.empty()
            ? &entries[static_cast<size_t>(entry - 1)]
            : nullptr;
    bool comparable = ref && product >= 1 && static_cast<size_t>(product) <= ref->products.size() &&
                      static_cast<size_t>(neduct) == ref->reactants.size() &&
                      sameShape(cur.mols[0], ref->products[static_cast<size_t>(product - 1)]);
    for (int c = 1; comparable && c <= neduct; ++c)
      comparable = sameShape(cur.mols[c], ref->reactants[static_cast<size_t>(c - 1)]);

    int heavy = 0, heavyMapped = 0;
    const RxMolRecord& P = cur.mols[0];
    for (int a = 1; a <= P.natoms && a < RX_MAP_SLICE; ++a) {
      if (P.attyp[a] == 1) continue;
      ++heavy;
      // After a non-zero code no atom counts as mapped, while the atoms still enter the total, so
      // failed records lower the percentage.
      if (code == 0 && cur.maps[a] > 0) ++heavyMapped;
    }
    t.heavy += heavy;
    t.heavyMapped += heavyMapped;

    const char* verdict = "n/a";
    if (comparable) {
      ++t.comparable;
      // The order must be the one bondEdits expects: the product at 0 and reactant c at c. ours
      // and theirs are filled in step with it.
      std::vector<const rxreport::RefMolecule*> mols{&ref->products[static_cast<size_t>(product - 1)]};
      std::vector<std::vector<int>> ours(1), theirs(1);
      for (int a = 1; a <= P.natoms; ++a) ours[0].push_back(code == 0 ? cur.maps[a] : 0);
      theirs[0] = mols[0]->maps;
      for (int c = 1; c <= neduct; ++c) {
        const rxreport::RefMolecule& r = ref->reactants[static_cast<size_t>(c - 1)];
        mols.push_back(&r);
        std::vector<int> m;
        // cur.maps holds one slice of RX_MAP_SLICE numbers per molecule, with the product in slice
        // 0 and atoms counted from 1. Atom 5 of reactant 2 is read at 2 * RX_MAP_SLICE + 5 and
        // lands in m[4]. A failed mapping gives zeros.
        for (int a = 1; a <= cur.mols[c].natoms; ++a)
          m.push_back(code == 0 ? cur.maps[static_cast<size_t>(c) * RX_MAP_SLICE + static_cast<size_t>(a)] : 0);
        ours.push_back(m);
        theirs.push_back(r.maps);
      }
      std::multiset<std::string> ourEdits = rxreport::bondEdits(mols, ours);
      std::multiset<std::string> theirEdits = rxreport::bondEdits(mols, theirs);
      // Comparing multisets ignores the order of the edits but not their number: an edit that
      // occurs twice on one side and once on the other makes the record differ.
      bool same = ourEdits == theirEdits;
      if (!same && verbose) {
        std::printf("  ours:");
        for (const std::string& e : ourEdits) std::printf(" [%s]", e.c_str());
        std::printf("\n  file:");
        for (const std::string& e : theirEdits) std::printf(" [%s]", e.c_str());
        std::printf("\n");
      }
      if (same) ++t.equal;
      verdict = same ? "equal" : "differ";
      if (!same) entryEqual = false;
      if (out) {
        // Written for comparable records alone, each as a reaction of its own with one product. An
        // entry with two products therefore gives two reactions, both carrying the entry's data
        // fields.
        std::fprintf(out, "$RFMT\n$RXN\n\n  rxmap-report\n\n%3d%3d\n", neduct, 1);
        for (int c = 1; c <= neduct; ++c) rxreport::writeMolecule(out, *mols[static_cast<size_t>(c)], ours[static_cast<size_t>(c)]);
        rxreport::writeMolecule(out, *mols[0], ours[0]);
        for (const std::string& f : ref->fields) std::fprintf(out, "%s\n", f.c_str());
      }
    } else {
      // A record that could not be compared also keeps its entry from counting as equal.
      entryEqual = false;
    }
    std::printf("%5d %7d %5d  %-6s %3d/%-3d %.2f\n", entry, product, code, verdict, heavyMapped, heavy,
                seconds * 1000.0);
  }
  closeEntry();
  std::fclose(in);
  // A full disk shows only when the buffer is written out: a maps file cut
  // short must not pass for a whole one.
  std::string writeError;
  if (out) {
    bool failed = std::ferror(out) != 0;
    int err = errno;
    if (std::fclose(out) != 0) {
      failed = true;
      err = errno;
    }
    // EIO stands in when errno is 0, so that the text is not empty; an empty writeError means
    // success below.
    if (failed) writeError = std::strerror(err != 0 ? err : EIO);
  }
  std::printf("\nproduct records: %d, mapped without error: %d, compared: %d\n", t.records, t.mapped,
              t.comparable);
  // The percentage is taken over the delivered records, not over the compared ones: 8 equal of 10
  // records with 9 compared prints 80.0%. The zero test avoids a division by zero when nothing was
  // delivered.
  std::printf("bond edits equal to the reference: %d of %d product records (%.1f%%)\n", t.equal,
              t.records, t.records ? 100.0 * t.equal / t.records : 0.0);
  std::printf("entries with every product record equal: %d of %d (%.1f%%)\n", t.entriesEqual, t.entries,
              t.entries ? 100.0 * t.entriesEqual / t.entries : 0.0);
  std::printf("product heavy atoms mapped: %ld of %ld (%.1f%%)\n", t.heavyMapped, t.heavy,
              t.heavy ? 100.0 * static_cast<double>(t.heavyMapped) / static_cast<double>(t.heavy) : 0.0);
  std::printf("time: %.3f s in total, %.2f ms per product record\n", t.seconds,
              t.records ? t.seconds * 1000.0 / t.records : 0.0);
  std::printf("entries skipped (could not be read): %d\n", skipped);
  if (!writeError.empty()) {
    std::fprintf(stderr, "rxmap-report: cannot write %s: %s\n", argv[3], writeError.c_str());
    return 1;
  }
  if (t.records == 0) {
    std::fprintf(stderr, "rxmap-report: no reaction could be read from %s\n", argv[1]);
    return 1;
  }
  return 0;
}
