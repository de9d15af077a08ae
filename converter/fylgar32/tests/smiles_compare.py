"""Compares the records of an SD file that fylgar32 made of a SMILES file
with the SMILES they came from, by RDKit's canonical SMILES with hydrogen
counts (so an H that moves to another nitrogen is a difference) but without
stereo.

Usage: smiles_compare.py ORIGINAL.smi CONVERTED.sdf
The original holds one structure per line: SMILES, a blank or a tab, the
name; each converted record is found by its name line. Prints one line per
difference and exits 1 when there is any or a record is missing, 2 when
RDKit is missing.
"""
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    print("RDKit is missing: install the Debian package python3-rdkit (scripts/setup.sh does)")
    sys.exit(2)

RDLogger.DisableLog("rdApp.*")


def main():
    original, converted = sys.argv[1], sys.argv[2]
    reference = {}
    for line in open(original, encoding="latin-1"):
        words = line.split()
        if len(words) >= 2:
            reference[words[1]] = words[0]
    records = [r for r in open(converted, encoding="latin-1").read().split("$$$$\n") if r.strip()]
    bad = 0
    seen = set()
    for record in records:
        name = record.split("\n")[0].strip()
        seen.add(name)
        smiles = reference.get(name)
        got = Chem.MolFromMolBlock(record)
        ref = Chem.MolFromSmiles(smiles) if smiles else None
        if ref is None or got is None:
            print("%s: %s" % (name, "not in the original" if ref is None else "converted unreadable"))
            bad += 1
            continue
        a = Chem.MolToSmiles(ref, isomericSmiles=False)
        b = Chem.MolToSmiles(got, isomericSmiles=False)
        if a != b:
            print("%s: %s != %s" % (name, a, b))
            bad += 1
    for name in sorted(set(reference) - seen):
        print("%s: missing" % name)
        bad += 1
    print("%d of %d structures differ or are missing" % (bad, len(reference)))
    return 1 if bad else 0


sys.exit(main())
