"""Compares the E/Z configurations of converted structures with the SMILES
they came from, by RDKit's canonical SMILES with double-bond stereo only
(a molfile's configurations come from its coordinates).

Usage: ez_compare.py ORIGINAL.smi CONVERTED...
ORIGINAL holds one structure per line: SMILES, a tab, the name. Each
converted file is an SD file (records found by their name line) or a
SMILES file (SMILES, a blank or tab, the name). Prints one line per
structure whose E/Z or graph differs and exits 1 when there is any or a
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


def double_bond_stereo(mol):
    mol = Chem.Mol(mol)
    for atom in mol.GetAtoms():
        atom.SetChiralTag(Chem.ChiralType.CHI_UNSPECIFIED)
    Chem.AssignStereochemistry(mol, cleanIt=True, force=True)
    return Chem.MolToSmiles(mol)


sys.exit(compare(double_bond_stereo))
