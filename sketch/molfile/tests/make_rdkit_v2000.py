"""Writes data/rdkit_isotope_radical.mol: a V2000 molfile as RDKit writes
it, with an isotope, a charge, a radical and a separate counter-ion
("M  ISO", "M  CHG", "M  RAD"), and an atom alias ("A  " lines).

Run with Debian's python3-rdkit:  /usr/bin/python3 make_rdkit_v2000.py
"""
import os

from rdkit import Chem
from rdkit.Chem import AllChem

mol = Chem.MolFromSmiles("[13CH3]C([CH]C)C[O-].[Na+]")
AllChem.Compute2DCoords(mol)
mol.SetProp("_Name", "isotope radical")
mol.GetAtomWithIdx(5).SetProp("molFileAlias", "Ox")
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
with open(os.path.join(here, "rdkit_isotope_radical.mol"), "w") as f:
    f.write(Chem.MolToMolBlock(mol))
