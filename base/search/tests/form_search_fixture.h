// The database program running on a database of the 200 NCI structures
// (ID, MOL, AMW, SMILES, the stored form "Sample" with a box per field),
// with helpers that type into the form's query data and read the hit list.
#pragma once

#include "base/shell/tests/base_program.h"

#include <set>
#include <string>
#include <vector>

constexpr int32_t kNciMolBox = 1;  // the form's boxes: ID, MOL, AMW, SMILES
constexpr int32_t kNciMolField = 2;

class FormSearchTest : public BaseProgramTest {
 protected:
  // Starts the program on the NCI database (startFiles first on the
  // command line); its one form window.
  QELWindowRecord* StartOnNci(const std::string& startFiles = "");
  // Query mode, the sketch in the MOL box's query data, the box current.
  void PutQueryIntoMolBox(QELWindowRecord* window, QELGlobalHandle sketch);
  // The same for any box of the window's form bound to field.
  void PutQueryIntoBox(QELWindowRecord* window, int32_t box, int32_t field, QELGlobalHandle sketch);
  void SetMode(QELWindowRecord* window, int32_t mode);
  QELGlobalHandle FormOf(QELWindowRecord* window);
  std::string QueryTextOf(QELWindowRecord* window);
  // The ID values of the hit list.
  static std::set<int32_t> HitIds();
  // The RDKit hits of a query of the chemistry tests' reference.
  static std::set<int32_t> RdkitHits(const std::string& query);
  // The reference query as a sketch handle.
  static QELGlobalHandle ReferenceQuery(const std::string& query);
  // samples/mapped-reaction.rxn as a sketch handle.
  static QELGlobalHandle SampleReaction();
  // A reaction of two carbons whose reactant holds an atom list of the
  // given number of elements (6 to 17).
  static QELGlobalHandle AtomListReaction(int32_t members);
};
