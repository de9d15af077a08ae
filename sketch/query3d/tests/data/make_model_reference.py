#!/usr/bin/python3
"""Writes model.mol, a 3D conformer of 4-ethylphenol embedded by RDKit
(fixed seed), and model_reference.txt, RDKit's measurements on it that the
3D geometry tests compare with. Run from this folder; the outputs are
committed."""
from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms as T

mol = Chem.AddHs(Chem.MolFromSmiles("CCc1ccc(O)cc1"))
AllChem.EmbedMolecule(mol, randomSeed=42)
AllChem.MMFFOptimizeMolecule(mol)
mol = Chem.RemoveHs(mol)
Chem.MolToMolFile(mol, "model.mol")
mol = Chem.MolFromMolFile("model.mol", removeHs=False)
conf = mol.GetConformer()
with open("model_reference.txt", "w") as out:
    out.write("# kind atoms(1-based) value\n")
    out.write("distance 1 6 %.6f\n" % T.GetBondLength(conf, 0, 5))
    out.write("angle 1 2 3 %.6f\n" % T.GetAngleDeg(conf, 0, 1, 2))
    out.write("dihedral 1 2 3 4 %.6f\n" % T.GetDihedralDeg(conf, 0, 1, 2, 3))
