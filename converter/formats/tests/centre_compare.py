"""Compares the tetrahedral centres of converted structures with the SMILES
they came from, by RDKit's canonical SMILES with centre stereo only (a
molfile's centres come from its wedges and coordinates). The canonical
SMILES carry hydrogen counts and radicals too, so a bracket atom's
hydrogens are compared as well.

Usage: centre_compare.py ORIGINAL.smi CONVERTED...
ORIGINAL holds one structure per line: SMILES, a blank or tab, the name.
Each converted file is an SD file (records found by their name line) or a
SMILES file (SMILES, a blank or tab, the name). Prints one line per
structure whose centres or graph differ and exits 1 when there is any or a
structure is missing, 2 when RDKit is missing.
"""
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    print("RDKit is missing: install the Debian package python3-rdkit (scripts/setup.sh does)")
    sys.exit(2)

RDLogger.DisableLog("rdApp.*")


def centre_stereo(mol):
    mol = Chem.Mol(mol)
    for bond in mol.GetBonds():
        bond.SetStereo(Chem.BondStereo.STEREONONE)
    return Chem.MolToSmiles(mol)


def converted(path):
    text = open(path, encoding="latin-1").read().replace("\r\n", "\n")
    if "M  END" in text:
        for record in text.split("$$$$\n"):
            if record.strip():
                yield record.split("\n")[0].strip(), Chem.MolFromMolBlock(record)
    else:
        for line in text.splitlines():
            words = line.split()
            if len(words) >= 2:
                # The writer puts a lone atom after a '.'.
                yield words[1], Chem.MolFromSmiles(words[0].lstrip("."))


def main():
    reference = {}
    for line in open(sys.argv[1], encoding="latin-1"):
        words = line.split()
        if len(words) >= 2:
            reference[words[1]] = words[0]
    seen = set()
    bad = 0
    for path in sys.argv[2:]:
        for name, got in converted(path):
            if name not in reference:
                continue
            seen.add(name)
            ref = Chem.MolFromSmiles(reference[name])
            if got is None or Chem.MolToSmiles(ref, isomericSmiles=False) != Chem.MolToSmiles(got, isomericSmiles=False):
                print("%s: graph differs or unreadable" % name)
                bad += 1
                continue
            a, b = centre_stereo(ref), centre_stereo(got)
            if a != b:
                print("%s: %s != %s" % (name, a, b))
                bad += 1
    for name in sorted(set(reference) - seen):
        print("%s: missing" % name)
        bad += 1
    print("%d of %d structures differ or are missing" % (bad, len(reference)))
    return 1 if bad else 0


sys.exit(main())
