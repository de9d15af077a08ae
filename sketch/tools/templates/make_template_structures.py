#!/usr/bin/python3
"""Writes the structures of the shipped template pages and template tools
as SD files in src/: one file per Templates menu page (its file name with
".sdf") and one per template tool ("tpl<n>.sdf"). Every SMILES starts with
the atom a click attaches by, so the first atom of each molfile is that
atom. Coordinates come from RDKit and are scaled so that a bond is one
standard bond length (198.4248 virtual units, at 240 units a molfile unit).
make_template_pages then turns them into the sketch files.

Usage: /usr/bin/python3 make_template_structures.py   (in this folder)
"""
import os

from rdkit import Chem
from rdkit.Chem import AllChem

BOND = 198.4248 / 240.0

PAGES = {
    "ADSUGAR": ["OC1OC(CO)C(O)C(O)C1O", "OC1OC(CO)C(O)C1O", "OC1OC(CO)C(O)C(O)C1N"],
    "AMINO": ["NCC(=O)O", "NC(C)C(=O)O", "NC(CO)C(=O)O", "NC(CS)C(=O)O", "NC(Cc1ccccc1)C(=O)O",
              "NC(CC(=O)O)C(=O)O", "NC(CCCCN)C(=O)O", "N1CCCC1C(=O)O"],
    "AROMATIC": ["c1ccccc1", "c1ccc2ccccc2c1", "c1ccc2cc3ccccc3cc2c1", "c1ccncc1", "c1ccc2ccccc2n1"],
    "BASES": ["Nc1ncnc2[nH]cnc12", "Nc1ccn(C)c(=O)n1", "O=c1[nH]c(N)nc2[nH]cnc12", "Cc1c[nH]c(=O)[nH]c1=O",
              "O=c1cc[nH]c(=O)[nH]1"],
    "BDSUGAR": ["OC1OC(CO)C(O)C(O)C1O", "OC1OC(CO)C(O)C1O"],
    "BICYCLIC": ["C1CC2CCC1C2", "C1CC2CCC1CC2", "C1CCC2CCCCC2C1", "C1CCC2CCCC2C1"],
    "CARBONYL": ["C=O", "CC(C)=O", "C(=O)O", "C(=O)OC", "C(=O)N", "C(=O)Cl"],
    "CHAINS": ["CC", "CCC", "CCCC", "CCCCC", "CCCCCC", "CC(C)C", "CC(C)(C)C"],
    "CROWN": ["C1COCCOCCOCCOCCO1", "C1COCCOCCOCCOCCOCCO1"],
    "DSUGAR": ["OCC(O)C(O)C(O)C(O)C=O", "OCC(O)C(O)C(O)C=O"],
    "LAMINODN": ["N[C@H](C)C(=O)O", "N[C@H](CO)C(=O)O", "N[C@H](Cc1ccccc1)C(=O)O"],
    "FXGRPS": ["C#N", "[N+](=O)[O-]", "OC", "OCC", "N(C)C", "S(=O)(=O)O", "C(F)(F)F", "P(=O)(c1ccccc1)c1ccccc1"],
    "FUSEDRNG": ["c1ccc2ccccc2c1", "c1ccc2c(c1)ccc1ccccc12", "C1=CC2=CC=CC2=C1", "c1ccc2[nH]ccc2c1"],
    "HETEROCY": ["c1ccncc1", "c1ccoc1", "c1ccsc1", "c1cc[nH]c1", "c1cncnc1", "C1CCNCC1", "C1COCCN1",
                 "c1cnc[nH]1"],
    "LAMINO": ["N[C@@H](C)C(=O)O", "N[C@@H](CO)C(=O)O", "N[C@@H](CS)C(=O)O", "N[C@@H](Cc1ccccc1)C(=O)O"],
    "MORERNGS": ["C1CC1", "C1CCC1", "C1CCCCCCC1", "C1=CCC=CC1", "C1=CC=CC=CC1"],
    "NITROGEN": ["N", "NC", "N(C)C", "NC(=O)C", "N=C", "N#C", "N=[N+]=[N-]"],
    "PHOSPHOR": ["P(=O)(O)O", "P(c1ccccc1)(c1ccccc1)c1ccccc1", "P(=O)(OC)OC", "OP(=O)(O)OP(=O)(O)O"],
    "POLYCYCL": ["C1CCC2C(C1)CCC1C2CCC2CCCC21", "C12CC3CC(CC(C3)C1)C2"],
    "RINGS": ["C1CCCCC1", "C1CCCC1", "C1CCCCCC1", "c1ccccc1", "C1CCC1", "C1CC1", "C1=CCC=C1"],
    "LAMINOUP": ["N[C@@H](C)C(=O)O", "N[C@@H](CC(C)C)C(=O)O", "N[C@@H](CCCCN)C(=O)O"],
}

# The template tools: template number n is tool 1026 + n.
TOOLS = [
    "C1CCCCC1", "C1CCCC1", "C1CCCCCC1", "c1ccccc1", "C1CCCC1", "C1CCCC1", "C1=CCC=C1", "C1C=CC=C1",
    "C1CCC1", "C1CC1", "C1CC2CCC1C2", "C1CCC2CCCCC2C1", "C1CC2CCC1CC2", "C(C)=O", "CCCC",
    "C(F)(F)F", "C=O", "C(=O)O", "C#N", "c1ccc2[nH]ccc2c1", "CC(C)C", "C(C)C", "c1ccc2ccccc2c1",
    "N(C)C", "[N+](=O)[O-]", "OCC", "OC", "P(=O)(c1ccccc1)c1ccccc1", "C1CCC2C(C1)CCC1C2CCC2CCCC21",
    "C(C)(C)C", "C", "[H]", "N", "O", "S", "P", "F", "Cl", "Br", "I",
]


def molblock(smiles):
    mol = Chem.MolFromSmiles(smiles, sanitize=True)
    if mol is None:
        raise ValueError(smiles)
    AllChem.Compute2DCoords(mol)
    conf = mol.GetConformer()
    bonds = [b for b in mol.GetBonds()]
    if bonds:
        total = 0.0
        for b in bonds:
            p = conf.GetAtomPosition(b.GetBeginAtomIdx())
            q = conf.GetAtomPosition(b.GetEndAtomIdx())
            total += (p - q).Length()
        scale = BOND / (total / len(bonds))
        for i in range(mol.GetNumAtoms()):
            p = conf.GetAtomPosition(i)
            conf.SetAtomPosition(i, (p.x * scale, p.y * scale, 0.0))
    return Chem.MolToMolBlock(mol)


def write(name, smiles_list):
    with open(os.path.join("src", name + ".sdf"), "w") as out:
        for s in smiles_list:
            out.write(molblock(s))
            out.write("$$$$\n")


def main():
    os.makedirs("src", exist_ok=True)
    for page, smiles in PAGES.items():
        write(page, smiles)
    for n, smiles in enumerate(TOOLS, start=1):
        write("tpl%d" % n, [smiles])


if __name__ == "__main__":
    main()
