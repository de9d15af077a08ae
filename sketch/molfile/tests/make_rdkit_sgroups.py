"""Writes data/rdkit_sgroups.mol: a V3000 molfile as RDKit writes it, with
a polymer repeat unit (brackets, head and tail bonds), a superatom with an
attachment point and class, a multiple group, a data S-group holding a
query operator and a component group; and data/rdkit_groups_export.mol,
whose groups a molfile export keeps: a head-to-tail repeat unit between
star atoms, a superatom with an attachment point, a multiple group and a
data S-group holding a query operator. The structures are made here by
hand; RDKit reads them and writes them again, so the files are RDKit's own
output.

Run with Debian's python3-rdkit:  /usr/bin/python3 make_rdkit_sgroups.py
"""
import os

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

# C1-C2 inside the repeat unit with two crossing bonds on each side
# (bonds 1, 3 to the left, 4, 5 to the right): a ladder; O7 under a
# superatom on C4; C9-C10-C11 a butyl chain whose middle CH2 repeats
# three times (C10 the unit, C11 and C12 its copies); N14 in a data group;
# O15 a component.
SOURCE = """
  hand

  0  0  0     0  0            999 V3000
M  V30 BEGIN CTAB
M  V30 COUNTS 15 13 5 0 0
M  V30 BEGIN ATOM
M  V30 1 C 1 0 0 0
M  V30 2 C 2 0 0 0
M  V30 3 C 0 0 0 0
M  V30 4 C 3 0 0 0
M  V30 5 C 1 1 0 0
M  V30 6 C 2 1 0 0
M  V30 7 O 4 0 0 0
M  V30 8 C 6 0 0 0
M  V30 9 C 7 0 0 0
M  V30 10 C 8 0 0 0
M  V30 11 C 9 0 0 0
M  V30 12 C 10 0 0 0
M  V30 13 O 11 0 0 0
M  V30 14 N 13 0 0 0
M  V30 15 O 15 0 0 0
M  V30 END ATOM
M  V30 BEGIN BOND
M  V30 1 1 3 1
M  V30 2 1 1 2
M  V30 3 1 1 5
M  V30 4 1 2 4
M  V30 5 1 2 6
M  V30 6 1 4 7
M  V30 7 1 8 9
M  V30 8 1 9 10
M  V30 9 1 10 11
M  V30 10 1 11 12
M  V30 11 1 12 13
M  V30 12 1 5 6
M  V30 13 1 8 4
M  V30 END BOND
M  V30 BEGIN SGROUP
M  V30 1 SRU 0 ATOMS=(2 1 2) XBONDS=(4 1 3 4 5) XBHEAD=(2 1 3) -
M  V30 XBCORR=(4 1 4 3 5) BRKXYZ=(9 0.5 -0.5 0 0.5 1.5 0 0 0 0) -
M  V30 BRKXYZ=(9 2.5 -0.5 0 2.5 1.5 0 0 0 0) CONNECT=HH LABEL=n
M  V30 2 SUP 0 ATOMS=(1 7) XBONDS=(1 6) SAP=(3 7 4 1) LABEL=OH CLASS=SUGAR
M  V30 3 MUL 0 ATOMS=(3 10 11 12) XBONDS=(2 8 11) PATOMS=(1 10) MULT=3
M  V30 4 DAT 0 ATOMS=(1 14) FIELDNAME=pKa FIELDINFO=N QUERYTYPE=IQ -
M  V30 QUERYOP=">" FIELDDISP="   13.0000    1.0000    DA    ALL  1       5" -
M  V30 FIELDDATA=4.5
M  V30 5 COM 0 ATOMS=(1 15) COMPNO=2 BRKXYZ=(9 14.5 -0.5 0 14.5 0.5 0 0 0 0)
M  V30 END SGROUP
M  V30 END CTAB
M  END
"""

# *1-C2-C3-*4 the polymer; C5-O6 with O6 under a superatom; C7-C8-C9-C10-C11
# whose C8 repeats three times (C9 and C10 its copies); N12 in a data group.
EXPORTABLE = """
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

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
for name, source in (("rdkit_sgroups.mol", SOURCE), ("rdkit_groups_export.mol", EXPORTABLE)):
    mol = Chem.MolFromMolBlock(source, sanitize=False, removeHs=False)
    with open(os.path.join(here, name), "w") as f:
        f.write(Chem.MolToV3KMolBlock(mol))
