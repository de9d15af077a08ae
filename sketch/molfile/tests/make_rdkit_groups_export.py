"""Writes data/rdkit_groups_export.mol: a V3000 molfile as RDKit writes it,
with groups that a molfile export keeps: a head-to-tail repeat unit
between star atoms, a superatom with an attachment point, a multiple group
and a data S-group holding a query operator. The structure is made here by
hand; RDKit reads it and writes it again, so the file is RDKit's own output.

Run with Debian's python3-rdkit:  /usr/bin/python3 make_rdkit_groups_export.py
"""
import os

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

# *1-C2-C3-*4 the polymer; C5-O6 with O6 under a superatom; C7-C8-C9-C10-C11
# whose C8 repeats three times (C9 and C10 its copies); N12 in a data group.
SOURCE = """
  hand

  0  0  0     0  0            999 V3000
M  V30 BEGIN CTAB
M  V30 COUNTS 12 8 4 0 0
M  V30 BEGIN ATOM
M  V30 1 * 0 0 0 0
M  V30 2 C 1 0 0 0
M  V30 3 C 2 0.5 0 0
M  V30 4 * 3 0 0 0
M  V30 5 C 5 0 0 0
M  V30 6 O 6 0.5 0 0
M  V30 7 C 8 0 0 0
M  V30 8 C 9 0.5 0 0
M  V30 9 C 10 0 0 0
M  V30 10 C 11 0.5 0 0
M  V30 11 C 12 0 0 0
M  V30 12 N 14 0 0 0
M  V30 END ATOM
M  V30 BEGIN BOND
M  V30 1 1 1 2
M  V30 2 1 2 3
M  V30 3 1 3 4
M  V30 4 1 5 6
M  V30 5 1 7 8
M  V30 6 1 8 9
M  V30 7 1 9 10
M  V30 8 1 10 11
M  V30 END BOND
M  V30 BEGIN SGROUP
M  V30 1 SRU 0 ATOMS=(2 2 3) XBONDS=(2 1 3) CONNECT=HT LABEL=n -
M  V30 BRKXYZ=(9 0.5 -0.5 0 0.5 1 0 0 0 0) BRKXYZ=(9 2.5 -0.5 0 2.5 1 0 0 0 0)
M  V30 2 SUP 0 ATOMS=(1 6) XBONDS=(1 4) SAP=(3 6 5 1) LABEL=OH
M  V30 3 MUL 0 ATOMS=(3 8 9 10) XBONDS=(2 5 8) PATOMS=(1 8) MULT=3
M  V30 4 DAT 0 ATOMS=(1 12) FIELDNAME=pKa FIELDINFO=N QUERYTYPE=IQ -
M  V30 QUERYOP=">" FIELDDISP="   14.0000    1.0000    DA    ALL  1       5" -
M  V30 FIELDDATA=4.5
M  V30 END SGROUP
M  V30 END CTAB
M  END
"""

mol = Chem.MolFromMolBlock(SOURCE, sanitize=False, removeHs=False)
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
with open(os.path.join(here, "rdkit_groups_export.mol"), "w") as f:
    f.write(Chem.MolToV3KMolBlock(mol))
