"""Writes centres_rdkit.smi: NCI structures (first_5K.smi of Debian's
rdkit-data) with tetrahedral carbon centres, each given one configuration
chosen at random (fixed seeds) and written by RDKit in a random atom order
(fixed seed), so that centres meet their neighbours through closure digits,
branches and bracket hydrogens in every position. Double-bond marks,
structures with centres other than carbon and structures with elements
other than B, C, N, O, P, S and the halogens are left out; at most 300.

Run with Debian's python3-rdkit:
  /usr/bin/python3 make_centre_fixture.py /usr/share/RDKit/Data/NCI/first_5K.smi
"""
import os
import random
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem.EnumerateStereoisomers import EnumerateStereoisomers, StereoEnumerationOptions

RDLogger.DisableLog("rdApp.*")
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
ORGANIC = {"B", "C", "N", "O", "P", "S", "F", "Cl", "Br", "I"}
pick = random.Random(11)
Chem.rdBase.SeedRandomNumberGenerator(11)
lines = []
for line in open(sys.argv[1]):
    if len(lines) >= 300:
        break
    words = line.split()
    mol = Chem.MolFromSmiles(words[0]) if words else None
    if mol is None or mol.GetNumAtoms() > 60:
        continue
    # Metal complexes are left to the layout's own tests.
    if any(a.GetSymbol() not in ORGANIC for a in mol.GetAtoms()):
        continue
    for bond in mol.GetBonds():
        bond.SetStereo(Chem.BondStereo.STEREONONE)
    options = StereoEnumerationOptions(onlyUnassigned=True, maxIsomers=4, rand=random.Random(len(lines)))
    isomers = list(EnumerateStereoisomers(mol, options=options))
    if not isomers:
        continue
    isomer = pick.choice(isomers)
    for bond in isomer.GetBonds():
        bond.SetStereo(Chem.BondStereo.STEREONONE)
    centres = [a for a in isomer.GetAtoms() if a.GetChiralTag() != Chem.ChiralType.CHI_UNSPECIFIED]
    if not centres or any(a.GetSymbol() != "C" for a in centres):
        continue
    smiles = Chem.MolToSmiles(isomer, doRandom=True)
    if "@" in smiles and "/" not in smiles and "\\" not in smiles:
        lines.append("%s\tTC%04d" % (smiles, len(lines) + 1))
with open(os.path.join(here, "centres_rdkit.smi"), "w") as f:
    f.write("\n".join(lines) + "\n")
