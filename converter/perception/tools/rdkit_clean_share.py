#!/usr/bin/python3
"""RDKit's side of the clean report: lays out every record of an SD file
with Compute2DCoords (hydrogens removed, as the converter's reader does)
and prints the share of molecules with overlapping atoms (closer than half
the mean bond length) or crossing bonds, and the time per molecule.

Usage: rdkit_clean_share.py FILE.sdf [--list]
"""
import math
import sys
import time

try:
    from rdkit import Chem, RDLogger
    from rdkit.Chem import AllChem
except ImportError:
    print("rdkit: python3-rdkit is not installed")
    sys.exit(0)

RDLogger.DisableLog("rdApp.*")


def turn(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def cross(a, b, c, d):
    d1, d2, d3, d4 = turn(c, d, a), turn(c, d, b), turn(a, b, c), turn(a, b, d)
    return d1 * d2 < 0 and d3 * d4 < 0


def faults(mol):
    pos = mol.GetConformer().GetPositions()
    pts = [(p[0], p[1]) for p in pos]
    bonds = [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in mol.GetBonds()]
    if bonds:
        mean = sum(math.dist(pts[i], pts[j]) for i, j in bonds) / len(bonds)
    else:
        mean = 1.0
    overlaps = 0
    for i in range(len(pts)):
        for j in range(i + 1, len(pts)):
            overlaps += math.dist(pts[i], pts[j]) < 0.5 * mean
    crossings = 0
    for x in range(len(bonds)):
        a, b = bonds[x]
        for y in range(x + 1, len(bonds)):
            c, d = bonds[y]
            if len({a, b, c, d}) < 4:
                continue
            crossings += cross(pts[a], pts[b], pts[c], pts[d])
    return overlaps, crossings


def main(path, listing):
    mols = []
    for number, mol in enumerate(Chem.SDMolSupplier(path, removeHs=False, sanitize=False), start=1):
        if mol is None:
            continue
        try:
            mol.UpdatePropertyCache(strict=False)
            mol = Chem.RemoveHs(mol, sanitize=False)
        except Exception:
            continue
        mols.append((number, mol))
    start = time.perf_counter()
    for _, mol in mols:
        AllChem.Compute2DCoords(mol)
    per_mol = (time.perf_counter() - start) / max(1, len(mols)) * 1e6
    faulty = overlapping = crossing = 0
    for number, mol in mols:
        o, c = faults(mol)
        overlapping += o > 0
        crossing += c > 0
        if o or c:
            faulty += 1
            if listing:
                print("record %d: %d overlaps, %d crossings" % (number, o, c))
    n = len(mols)
    print("rdkit %s: %d molecules, %d with overlap or crossing (%.1f%%): %d overlapping, %d crossing; "
          "Compute2DCoords %.1f us per molecule"
          % (Chem.rdBase.rdkitVersion, n, faulty, 100.0 * faulty / max(1, n), overlapping, crossing, per_mol))


if __name__ == "__main__":
    main(sys.argv[1], "--list" in sys.argv[2:])
