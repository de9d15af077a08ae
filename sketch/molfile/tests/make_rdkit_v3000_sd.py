"""Writes data/rdkit_v3000.sdf: three records as RDKit writes an SD file
in the extended (V3000) form: L-alanine with its stereocentre, (E)-2-butene
and sodium acetate as two charged fragments, each with its SMILES as a
data item.

Run with Debian's python3-rdkit:  /usr/bin/python3 make_rdkit_v3000_sd.py
"""
import os

from rdkit import Chem
from rdkit.Chem import AllChem

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
writer = Chem.SDWriter(os.path.join(here, "rdkit_v3000.sdf"))
writer.SetForceV3000(True)
for name, smiles in (("alanine", "C[C@H](N)C(=O)O"), ("butene", "C/C=C/C"), ("acetate", "CC(=O)[O-].[Na+]")):
    mol = Chem.MolFromSmiles(smiles)
    AllChem.Compute2DCoords(mol)
    mol.SetProp("_Name", name)
    mol.SetProp("SMILES", Chem.MolToSmiles(mol))
    writer.write(mol)
writer.close()
