"""Reads the SMILES the converter wrote as any SMILES reader would (RDKit
with its full checks: valences, aromaticity) and compares each with its
original by canonical SMILES, hydrogen counts and charges included, stereo
left out.

Usage: smiles_strict.py REFERENCE CONVERTED
REFERENCE is an SD file or a SMILES file (first word of each line);
CONVERTED a SMILES file the converter wrote (one per line, the name after
a blank; the NUL byte of a single SMILES file is dropped). Prints one line
per structure RDKit refuses or reads differently; exits 1 when there is
any, 2 when RDKit is missing.
"""
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    print("RDKit is missing: install the Debian package python3-rdkit (scripts/setup.sh does)")
    sys.exit(2)

RDLogger.DisableLog("rdApp.*")


def references(path):
    if path.lower().endswith((".sdf", ".sd")):
        return [m for m in Chem.SDMolSupplier(path)]
    out = []
    for line in open(path, encoding="latin-1"):
        words = line.split()
        if words:
            out.append(Chem.MolFromSmiles(words[0]))
    return out


def main():
    refs = references(sys.argv[1])
    lines = [l for l in open(sys.argv[2], encoding="latin-1").read().replace("\0", "").splitlines()
             if l.strip()]
    if len(refs) != len(lines):
        print("%d structures but %d SMILES" % (len(refs), len(lines)))
        return 1
    bad = 0
    for n, (ref, line) in enumerate(zip(refs, lines), 1):
        smiles = line.split()[0]
        if smiles.startswith("."):
            smiles = smiles[1:]
        got = Chem.MolFromSmiles(smiles)
        if got is None:
            print("%d: RDKit refuses %s" % (n, smiles))
            bad += 1
            continue
        if ref is None:
            continue
        a = Chem.MolToSmiles(ref, isomericSmiles=False)
        b = Chem.MolToSmiles(got, isomericSmiles=False)
        if a != b:
            print("%d: %s != %s (written %s)" % (n, a, b, smiles))
            bad += 1
    print("%d of %d SMILES refused or different" % (bad, len(lines)))
    return 1 if bad else 0


sys.exit(main())
