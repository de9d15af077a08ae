"""Writes pdbres.dat, the residue dictionary of the PDB reader, from the
standard amino-acid residue definitions as RDKit builds them
(Chem.MolFromSequence): heavy atoms with their PDB names, the C-terminal
OXT included, and the bonds inside each residue in Kekule form (1 single,
2 double), since the reader perceives aromaticity afterwards.

Run with Debian's python3-rdkit:  /usr/bin/python3 make_pdbres.py > pdbres.dat
"""
import sys

from rdkit import Chem, rdBase

CODES = "ACDEFGHIKLMNPQRSTVWY"


def residue(code):
    mol = Chem.MolFromSequence(code)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    atoms = [a for a in mol.GetAtoms() if a.GetAtomicNum() > 1]
    number = {a.GetIdx(): n for n, a in enumerate(atoms, 1)}
    name = atoms[0].GetPDBResidueInfo().GetResidueName().strip().upper()
    lines = ["R %s" % name]
    for a in atoms:
        atom_name = a.GetPDBResidueInfo().GetName().strip().upper()
        assert len(atom_name) <= 3, atom_name
        lines.append("A %-3s %s" % (atom_name, a.GetSymbol().upper()))
    for b in mol.GetBonds():
        i, j = b.GetBeginAtomIdx(), b.GetEndAtomIdx()
        if i not in number or j not in number:
            continue
        order = {Chem.BondType.SINGLE: 1, Chem.BondType.DOUBLE: 2}[b.GetBondType()]
        lines.append("B %d %d %d" % (number[i], number[j], order))
    assert len(atoms) < 100
    return lines


def main():
    out = [
        "# Residue dictionary of the PDB reader: the twenty standard amino acids.",
        "# Heavy atoms by their PDB atom names (OXT of the C terminus included) and",
        "# the bonds inside each residue in Kekule form (1 single, 2 double), taken",
        "# from the standard PDB residue definitions as RDKit %s builds them" % rdBase.rdkitVersion,
        "# (make_pdbres.py). R residue, A atom name and element, B atom, atom, type.",
    ]
    for code in CODES:
        out.extend(residue(code))
    sys.stdout.write("\n".join(out) + "\n")


main()
