#!/usr/bin/python3
"""Writes the hydrogen count of every atom of every molecule of an RDfile as
RDKit computes it, as a reference for the reader's hydrogen completion.

Usage: make_reference.py testdata/reactions/mapped-300.rdf OUTPUT.txt

Each output line is "<entry> <R|P> <molecule> <h1> <h2> ...": entries and
molecules count from 1 in file order, R for a reactant, P for a product, and
"?" in place of the counts when RDKit refuses the molecule.
"""
import sys

from rdkit import Chem, RDLogger


def molecules(lines):
    """Yields (entry, side, index, molblock) for every $MOL block."""
    entry = 0
    reactants = products = seen = 0
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("$RXN"):
            entry += 1
            counts = lines[i + 4]
            reactants, products = int(counts[0:3]), int(counts[3:6])
            seen = 0
            i += 5
            continue
        if line.startswith("$MOL"):
            j = i + 1
            while not lines[j].startswith("M  END"):
                j += 1
            block = "\n".join(lines[i + 1:j + 1]) + "\n"
            seen += 1
            if seen <= reactants:
                yield entry, "R", seen, block
            else:
                yield entry, "P", seen - reactants, block
            i = j + 1
            continue
        i += 1


def main():
    RDLogger.DisableLog("rdApp.*")
    lines = open(sys.argv[1]).read().split("\n")
    with open(sys.argv[2], "w") as out:
        for entry, side, index, block in molecules(lines):
            mol = Chem.MolFromMolBlock(block, sanitize=True, removeHs=False)
            if mol is None:
                counts = ["?"]
            else:
                counts = [str(a.GetTotalNumHs()) for a in mol.GetAtoms()]
            out.write("%d %s %d %s\n" % (entry, side, index, " ".join(counts)))


if __name__ == "__main__":
    main()
