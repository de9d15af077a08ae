#!/usr/bin/python3
"""Reference values for the converter's perception tests, computed once
with RDKit (Debian python3-rdkit) from the NCI test structures in testdata/.

Usage: rdkit_reference.py testdata/molecules/nci-200.sdf > nci-200-rdkit.txt

One block per record of the SD file:
  mol <record number from 1> <smallest set of smallest rings: count>
  <molfile atom number> <symbol> <ring atom 0/1> <hydrogen count> <charge>
for every atom that is not a hydrogen, in file order. The hydrogen count is
RDKit's total count (implicit and explicit hydrogens). A record RDKit
cannot sanitize gives "mol <n> skip".
"""
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")


def main(path):
    supplier = Chem.SDMolSupplier(path, removeHs=False, sanitize=False)
    out = sys.stdout
    out.write("# rdkit %s\n" % Chem.rdBase.rdkitVersion)
    for number, mol in enumerate(supplier, start=1):
        if mol is None:
            out.write("mol %d skip\n" % number)
            continue
        try:
            Chem.SanitizeMol(mol)
        except Exception:
            out.write("mol %d skip\n" % number)
            continue
        sssr = Chem.GetSSSR(mol)
        rings = sssr if isinstance(sssr, int) else len(sssr)
        out.write("mol %d %d\n" % (number, rings))
        info = mol.GetRingInfo()
        for atom in mol.GetAtoms():
            if atom.GetAtomicNum() == 1:
                continue
            out.write("%d %s %d %d %d\n" % (
                atom.GetIdx() + 1, atom.GetSymbol(),
                1 if info.NumAtomRings(atom.GetIdx()) > 0 else 0,
                atom.GetTotalNumHs(includeNeighbors=True),
                atom.GetFormalCharge()))


if __name__ == "__main__":
    main(sys.argv[1])
