// Aromatic bonds as a file that names them may write them. The
// perception's aromatic types are Kekule hints for every five- and
// six-membered ring its score passes, and that score also passes a ring
// closed by a saturated carbon: the CH2 of fluorene and indene, the
// C(CH3)2 of an indoleninium dye. Formats that write a bond "aromatic"
// (MOL2 "ar", HIN "a", Alchemy "AROMATIC", BioCAD 1.5, SLN ":", SMILES
// lower case) would then tell their readers that such a ring is aromatic,
// and a reader gives the molecule back as another isomer or not at all.
// The same holds for a ring whose nitrogen (or other atom but carbon)
// carries a hydrogen, as pyrrole's, imidazole's and purine's N-H do:
// aromatic bonds do not say which of its atoms holds the hydrogen, so a
// reader places it at another nitrogen (another tautomer) or cannot
// kekulize the ring at all. Written in its Kekule form, the ring's single
// bonds at that atom leave the hydrogen where it was.
#pragma once

#include <cstdint>
#include <vector>

namespace fyfmt {

// Whether the format says which atom of an aromatic ring holds a hydrogen
// (SMILES "[nH]") or not (an aromatic bond type alone).
enum class RingHydrogens { kUnsaid, kSaid };

// While it lives, an aromatic bond of the slot that lies in no ring a file
// may call aromatic is written as the single or double bond of its Kekule
// hint (8 as 1, 16 as 2); the atoms' bond counts follow. A ring may be
// called aromatic when all its bonds are aromatic and none of its atoms is
// a neutral carbon without a double bond or a radical, nor, where the
// format does not say where ring hydrogens stand, an atom other than
// carbon that carries a hydrogen. Nothing changes in a molecule without
// such an atom on an aromatic bond. The types and counts come back when it
// ends.
class AromaticAsWritten {
 public:
  explicit AromaticAsWritten(int16_t slot, RingHydrogens hydrogens = RingHydrogens::kUnsaid);
  ~AromaticAsWritten();
  AromaticAsWritten(const AromaticAsWritten&) = delete;
  AromaticAsWritten& operator=(const AromaticAsWritten&) = delete;

  // Whether any bond was changed.
  bool changed() const { return !saved_.empty(); }

 private:
  int16_t slot_;
  std::vector<uint16_t> saved_;  // every bond's type, when any changed
};

}  // namespace fyfmt
