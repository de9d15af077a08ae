"""Compares structures with RDKit: the records of an SD file against the
molfiles that fylgar32 made of them, by canonical isomeric SMILES.

Usage: rdkit_compare.py ORIGINAL.sdf CONVERTED1.mol [CONVERTED2.mol ...]
The n-th converted file belongs to the n-th record. Double bonds that the
original marks "either" (stereo 3) must come back so marked: a converted
file that lost the mark gives E or Z from its coordinates, a difference.
With --forget-either they lose their stereo on both sides (for paths that
cannot carry the mark). The converter leaves the atom-map columns
blank, which RDKit reads as map number 0; map numbers are cleared. Prints one line per difference and exits 1
when there is any, 2 when RDKit is missing.
"""
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    print("RDKit is missing: install the Debian package python3-rdkit (scripts/setup.sh does)")
    sys.exit(2)

RDLogger.DisableLog("rdApp.*")


def either_bonds(block):
    lines = block.splitlines()
    if len(lines) < 4:
        return []
    counts = lines[3]
    atoms, bonds = int(counts[0:3]), int(counts[3:6])
    found = []
    for line in lines[4 + atoms:4 + atoms + bonds]:
        a, b = int(line[0:3]), int(line[3:6])
        kind = int(line[6:9])
        stereo = int(line[9:12]) if len(line) >= 12 and line[9:12].strip() else 0
        if kind == 2 and stereo == 3:
            found.append((a - 1, b - 1))
    return found


def clear(mol, pairs):
    for a, b in pairs:
        bond = mol.GetBondBetweenAtoms(a, b)
        if bond is not None:
            bond.SetStereo(Chem.BondStereo.STEREONONE)
            bond.SetBondDir(Chem.BondDir.NONE)


def main():
    args = sys.argv[1:]
    forget_either = "--forget-either" in args
    args = [a for a in args if a != "--forget-either"]
    original, converted = args[0], args[1:]
    blocks, current = [], []
    for line in open(original).read().splitlines():
        if line.startswith("$$$$"):
            blocks.append("\n".join(current) + "\n")
            current = []
        else:
            current.append(line)
    if any(l.strip() for l in current):
        blocks.append("\n".join(current) + "\n")
    if len(blocks) != len(converted):
        print("%d records but %d converted files" % (len(blocks), len(converted)))
        return 1
    bad = 0
    for n, (block, path) in enumerate(zip(blocks, converted), 1):
        ref = Chem.MolFromMolBlock(block)
        got = Chem.MolFromMolFile(path)
        if ref is None or got is None:
            print("record %d: %s" % (n, "original unreadable" if ref is None else "converted unreadable"))
            bad += 1
            continue
        for atom in got.GetAtoms():
            atom.SetAtomMapNum(0)
        pairs = either_bonds(block) if forget_either else []
        clear(ref, pairs)
        match = got.GetSubstructMatch(ref)
        if match:
            clear(got, [(match[a], match[b]) for a, b in pairs])
        a, b = Chem.MolToSmiles(ref), Chem.MolToSmiles(got)
        if a != b:
            print("record %d: %s != %s" % (n, a, b))
            bad += 1
    print("%d of %d structures differ" % (bad, len(blocks)))
    return 1 if bad else 0


sys.exit(main())
