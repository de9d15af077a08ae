#!/usr/bin/python3
"""Element counts of the NCI test structures as RDKit's molecular formula
gives them, computed once with RDKit (Debian python3-rdkit) for the formula
tests.

Usage: formula_reference.py testdata/molecules/nci-200.sdf > nci-200-formula.txt

One line per record of the SD file:
  mol <record number from 1> <formula> <symbol> <count> <symbol> <count> ...
The formula is rdMolDescriptors.CalcMolFormula without its charge suffix;
the counts are that formula's elements. A record RDKit cannot sanitize
gives "mol <n> skip".
"""
import re
import sys

from rdkit import Chem, RDLogger
from rdkit.Chem import rdMolDescriptors

RDLogger.DisableLog("rdApp.*")


def counts_of(formula):
    out = []
    for symbol, count in re.findall(r"([A-Z][a-z]*)(\d*)", formula):
        out.append((symbol, int(count) if count else 1))
    return out


def main(path):
    supplier = Chem.SDMolSupplier(path, removeHs=False, sanitize=False)
    out = sys.stdout
    out.write("# rdkit %s\n" % Chem.rdBase.rdkitVersion)
    for number, mol in enumerate(supplier, start=1):
        if mol is None:
            out.write("mol %d skip\n" % number)
            continue
        try:
            Chem.SanitizeMol(mol)
        except Exception:
            out.write("mol %d skip\n" % number)
            continue
        formula = re.sub(r"[+-]\d*$", "", rdMolDescriptors.CalcMolFormula(mol))
        fields = " ".join("%s %d" % c for c in counts_of(formula))
        out.write("mol %d %s %s\n" % (number, formula, fields))


if __name__ == "__main__":
    main(sys.argv[1])
