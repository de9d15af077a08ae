"""Writes ez_rdkit.smi: NCI structures (first_5K.smi of Debian's rdkit-data)
that have double bonds able to be E or Z, each given one configuration
chosen at random (fixed seeds), as RDKit writes them in SMILES with their
'/' and '\\' marks and a name. Tetrahedral centres are left unassigned.

Run with Debian's python3-rdkit:
  /usr/bin/python3 make_ez_fixture.py /usr/share/RDKit/Data/NCI/first_5K.smi
"""
import os
import random
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem.EnumerateStereoisomers import EnumerateStereoisomers, StereoEnumerationOptions

RDLogger.DisableLog("rdApp.*")
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
pick = random.Random(7)
lines = []
for line in open(sys.argv[1]):
    words = line.split()
    mol = Chem.MolFromSmiles(words[0]) if words else None
    if mol is None:
        continue
    for atom in mol.GetAtoms():
        atom.SetChiralTag(Chem.ChiralType.CHI_UNSPECIFIED)
    options = StereoEnumerationOptions(onlyUnassigned=True, maxIsomers=4, rand=random.Random(len(lines)))
    isomers = list(EnumerateStereoisomers(mol, options=options))
    if not isomers:
        continue
    isomer = pick.choice(isomers)
    for atom in isomer.GetAtoms():
        atom.SetChiralTag(Chem.ChiralType.CHI_UNSPECIFIED)
    smiles = Chem.MolToSmiles(isomer)
    if "/" in smiles or "\\" in smiles:
        lines.append("%s\tEZ%04d" % (smiles, len(lines) + 1))
with open(os.path.join(here, "ez_rdkit.smi"), "w") as f:
    f.write("\n".join(lines) + "\n")
