"""Writes the PDB fixtures of the PDB reader test and their reference
graphs: peptides built by RDKit (Chem.MolFromSequence) with 2-D
coordinates, written with Chem.MolToPDBBlock behind a HEADER line, and the
canonical SMILES of each peptide's heavy-atom graph (no stereo).

Run with Debian's python3-rdkit:  /usr/bin/python3 make_pdb_fixtures.py
"""
import os

from rdkit import Chem
from rdkit.Chem import AllChem

PEPTIDES = {
    "gly_ala": "GA",
    "phe_trp_his": "FWH",
    "pro_tyr_cys": "PYC",
    "all_twenty": "ACDEFGHIKLMNPQRSTVWY",
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
refs = []
for name, sequence in PEPTIDES.items():
    mol = Chem.MolFromSequence(sequence)
    AllChem.Compute2DCoords(mol)
    block = Chem.MolToPDBBlock(mol, flavor=2)  # no CONECT records
    with open(os.path.join(here, name + ".pdb"), "w") as f:
        f.write("HEADER    PEPTIDE %s\n" % sequence)
        f.write(block)
    heavy = Chem.RemoveHs(mol)
    refs.append("%s %s" % (Chem.MolToSmiles(heavy, isomericSmiles=False), name))
with open(os.path.join(here, "peptides.smi"), "w") as f:
    f.write("\n".join(refs) + "\n")
