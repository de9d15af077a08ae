"""Compares the tetrahedral centres of converted structures with the SMILES
they came from, by RDKit's canonical SMILES with centre stereo only (a
molfile's centres come from its wedges and coordinates). The canonical
SMILES carry hydrogen counts and radicals too, so a bracket atom's
hydrogens are compared as well.

Usage: centre_compare.py ORIGINAL.smi CONVERTED...
ORIGINAL holds one structure per line: SMILES, a blank or tab, the name.
Each converted file is an SD file (records found by their name line) or a
SMILES file (SMILES, a blank or tab, the name). Prints one line per
structure whose centres or graph differ and exits 1 when there is any or a
structure is missing, 2 when RDKit is missing.
"""
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    print("RDKit is missing: install the Debian package python3-rdkit (scripts/setup.sh does)")
    sys.exit(2)

RDLogger.DisableLog("rdApp.*")

from stereo_compare import compare  # noqa: E402


def centre_stereo(mol):
    mol = Chem.Mol(mol)
    for bond in mol.GetBonds():
        bond.SetStereo(Chem.BondStereo.STEREONONE)
    return Chem.MolToSmiles(mol)


sys.exit(compare(centre_stereo))
