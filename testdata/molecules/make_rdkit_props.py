#!/usr/bin/python3
"""Writes rdkit-props.sdf: twelve NCI structures written by RDKit's SDWriter
with typed data items, the last three as V3000 tables. Run once; the output
is committed (the tests never run RDKit)."""
import datetime
import sys

from rdkit import Chem
from rdkit.Chem import AllChem, Descriptors

SOURCE = "/usr/share/RDKit/Data/NCI/first_5K.smi"
OUT = sys.argv[1] if len(sys.argv) > 1 else "rdkit-props.sdf"

with open(SOURCE) as f:
    lines = [line.split() for line in f if line.strip()][:12]

with open(OUT, "w") as out:
    writer = Chem.SDWriter(out)
    for number, (smiles, nci) in enumerate(lines, start=1):
        mol = Chem.MolFromSmiles(smiles)
        AllChem.Compute2DCoords(mol)
        mol.SetProp("_Name", f"NCI {nci}")
        mol.SetIntProp("NSC", int(nci))
        mol.SetDoubleProp("MolWt", Descriptors.MolWt(mol))
        mol.SetProp("Smiles", Chem.MolToSmiles(mol))
        mol.SetProp("Registered", (datetime.date(2024, 1, 1) + datetime.timedelta(days=7 * number)).isoformat())
        mol.SetProp("Comment", f"line one of {number}\nline two")
        writer.SetForceV3000(number > 9)
        writer.write(mol)
    writer.close()
