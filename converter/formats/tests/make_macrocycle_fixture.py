"""Writes macrocycles_rdkit.smi: 81 rings of 21 to 36 carbons (more atoms
than the ring perception lists) with one to four double bonds, each E or Z
at random (fixed seed), in RDKit's canonical SMILES (which often puts a
configuration on the ring-closure bond), with a name.

Run with Debian's python3-rdkit:
  /usr/bin/python3 make_macrocycle_fixture.py
"""
import os
import random

from rdkit import Chem

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
pick = random.Random(7)
lines = []
while len(lines) < 81:
    n = pick.randint(21, 36)
    # Double bonds three apart, none on the closure bond or next to it, so
    # that each single bond beside one carries that one's mark alone.
    doubles = sorted(pick.sample(range(3, n - 3, 3), pick.randint(1, 4)))
    text = "C1"
    for i in range(1, n):
        if i - 1 in doubles:
            bond = "="
        elif i in doubles:
            bond = "/"
        elif i - 2 in doubles:
            bond = pick.choice("/\\")
        else:
            bond = ""
        text += bond + "C"
    text += "1"
    mol = Chem.MolFromSmiles(text)
    if mol is None:
        continue
    lines.append("%s\tMC%02d" % (Chem.MolToSmiles(mol), len(lines) + 1))
with open(os.path.join(here, "macrocycles_rdkit.smi"), "w") as f:
    f.write("\n".join(lines) + "\n")
