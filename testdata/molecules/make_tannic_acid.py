#!/usr/bin/python3
"""Writes tannic-acid.mol: tannic acid (C76H52O46, 174 atoms with its
hydrogens) laid out in 2D by RDKit, a drawing larger than a printed page
at the molfile's own scale. Run once; the output is committed (the tests
never run RDKit)."""
import sys

from rdkit import Chem
from rdkit.Chem import rdDepictor

TANNIC_ACID = (
    "O=C(Oc1cc(cc(O)c1O)C(=O)OC[C@H]1O[C@@H](OC(=O)c2cc(O)c(O)c(OC(=O)c3cc(O)c(O)c(O)c3)c2)"
    "[C@H](OC(=O)c2cc(O)c(O)c(OC(=O)c3cc(O)c(O)c(O)c3)c2)[C@@H](OC(=O)c2cc(O)c(O)c(OC(=O)c3cc(O)c(O)c(O)c3)c2)"
    "[C@@H]1OC(=O)c1cc(O)c(O)c(OC(=O)c2cc(O)c(O)c(O)c2)c1)c1cc(O)c(O)c(O)c1")
OUT = sys.argv[1] if len(sys.argv) > 1 else "tannic-acid.mol"

mol = Chem.AddHs(Chem.MolFromSmiles(TANNIC_ACID))
rdDepictor.Compute2DCoords(mol, forceRDKit=True)
mol.SetProp("_Name", "tannic acid")
Chem.MolToMolFile(mol, OUT)
