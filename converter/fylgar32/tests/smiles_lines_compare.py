"""Compares two multi-SMILES files line by name with RDKit: the SMILES a
table gave fylgar32 and the SMILES fylgar32 wrote back, by canonical
isomeric SMILES (isotopes, charges, tetrahedral centres and E/Z included).

Usage: smiles_lines_compare.py ORIGINAL.smi WRITTEN.smi
Each line holds a SMILES, a blank and a name. Prints one line per name
("name: equal", "name: A != B", "name: missing") and exits 1 when any is
not equal, 2 when RDKit is missing.
"""
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    print("RDKit is missing: install the Debian package python3-rdkit (scripts/setup.sh does)")
    sys.exit(2)

RDLogger.DisableLog("rdApp.*")


def lines(path):
    found = {}
    order = []
    for line in open(path, encoding="latin-1"):
        words = line.split()
        if len(words) >= 2:
            found[words[1]] = words[0]
            order.append(words[1])
    return found, order


def canonical(smiles):
    mol = Chem.MolFromSmiles(smiles)
    return None if mol is None else Chem.MolToSmiles(mol, isomericSmiles=True)


def main():
    original, _ = lines(sys.argv[1])
    written, _ = lines(sys.argv[2])
    bad = 0
    for name in lines(sys.argv[1])[1]:
        if name not in written:
            print("%s: missing" % name)
            bad += 1
            continue
        a, b = canonical(original[name]), canonical(written[name])
        if a is None or a != b:
            print("%s: %s != %s (written %s)" % (name, a, b, written[name]))
            bad += 1
        else:
            print("%s: equal" % name)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
