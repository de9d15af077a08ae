"""Writes nci200_rdkit.smi: the 200 structures of the NCI set (nci-200.sdf)
as RDKit writes them in SMILES (aromatic form, no stereo, no names), the
input of the SMILES reader's comparison with RDKit.

Run with Debian's python3-rdkit:  /usr/bin/python3 make_smiles_fixtures.py NCI-200.SDF
"""
import os
import sys

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
lines = []
for mol in Chem.SDMolSupplier(sys.argv[1]):
    lines.append(Chem.MolToSmiles(mol, isomericSmiles=False))
with open(os.path.join(here, "nci200_rdkit.smi"), "w") as f:
    f.write("\n".join(lines) + "\n")
