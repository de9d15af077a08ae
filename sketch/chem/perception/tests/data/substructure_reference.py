#!/usr/bin/python3
"""Reference hit sets of the substructure queries in substructure/ over the
NCI test structures, computed once with RDKit (Debian python3-rdkit).

Usage: substructure_reference.py testdata/molecules/nci-200.sdf substructure/*.mol \
           > nci-200-substructure-rdkit.txt

Each query molfile is read with its hydrogen atoms kept; the query asks
for its elements, charges and bond orders (aromatic bonds where RDKit
perceives an aromatic ring in the query), and each drawn hydrogen must
find a hydrogen of the target, so a hydrogen demand exists only where one
is drawn. Targets get their hydrogens as atoms. One line per query:
  <query file name without .mol> <the query as SMARTS> <record numbers (from 1) of the hits>
"""
import os
import sys

from rdkit import Chem


def query_of(path):
    mol = Chem.MolFromMolFile(path, removeHs=False)
    # Element-and-charge atoms: the SMARTS form drops RDKit's own
    # aliphatic/aromatic atom distinction, which the molfile does not hold.
    return Chem.MolFromSmarts(Chem.MolToSmarts(mol))


def main():
    sdf, paths = sys.argv[1], sorted(sys.argv[2:])
    targets = []
    for mol in Chem.SDMolSupplier(sdf, removeHs=False):
        targets.append(Chem.AddHs(mol) if mol is not None else None)
    for path in paths:
        query = query_of(path)
        hits = [str(i + 1) for i, t in enumerate(targets) if t is not None and t.HasSubstructMatch(query)]
        name = os.path.splitext(os.path.basename(path))[0]
        print(name, Chem.MolToSmarts(Chem.MolFromMolFile(path, removeHs=False)), *hits)


if __name__ == "__main__":
    main()
