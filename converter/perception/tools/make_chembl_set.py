#!/usr/bin/python3
"""Writes the ChEMBL sets of Debian's rdkit-data (its Contrib folder) as one
SD file with RDKit's 2-D coordinates, for clean_report:

    make_chembl_set.py OUT.sdf
    clean_report OUT.sdf --list

The sets: FreeWilson's CHEMBL2321810.smi, fraggle's ChEMBL_11265_actives.smi
and the NIBR substructure filters' 100-structure ChEMBL 24 sample (1,217
structures). The file is made where it is used and never kept in the tree.
"""
import csv
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem

RDLogger.DisableLog("rdApp.*")
CONTRIB = "/usr/share/RDKit/Contrib"


def structures():
    for name in ("FreeWilson/data/CHEMBL2321810.smi", "fraggle/data/ChEMBL_11265_actives.smi"):
        with open(f"{CONTRIB}/{name}") as f:
            for line in f:
                parts = line.split()
                if parts:
                    yield parts[0], parts[1] if len(parts) > 1 else ""
    with open(f"{CONTRIB}/NIBRSubstructureFilters/examples/chembl24_structs_randomtestSample_100.csv") as f:
        for row in csv.DictReader(f):
            yield row["smiles"], row["chemblid"]


def main(out):
    writer = Chem.SDWriter(out)
    written = 0
    for smiles, name in structures():
        mol = Chem.MolFromSmiles(smiles)
        if mol is None:
            continue
        AllChem.Compute2DCoords(mol)
        mol.SetProp("_Name", name)
        writer.write(mol)
        written += 1
    writer.close()
    print(f"{written} structures written to {out}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
