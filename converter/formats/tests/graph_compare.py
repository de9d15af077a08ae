"""Compares heavy-atom graphs with RDKit: elements, connections and bond
orders, aromatic rings as aromatic. Hydrogen counts, radicals, isotopes and
stereo are not compared; formal charges only with --charges.

Usage: graph_compare.py [--charges] [--known=N,N...] REFERENCE CONVERTED [CONVERTED ...]
Each argument is an SD file (its records), a SMILES file (one structure per
line: the first word, the trailing NUL byte of a single SMILES file and a
leading '.' removed), a BioCAD TPL file (read by RDKit's MolFromTPLFile) or
a molfile; the structures of the converted files, in
order, belong to those of the reference.

A SMILES carries no hydrogen counts, so an aromatic N-H comes back as a bare
aromatic N that no Kekule form fits; such a structure is mended by giving
aromatic nitrogens a hydrogen, and counted as "aromatic N-H lost" instead of
a difference. Structures named by --known differ for a reason that the
caller lists; they are counted apart and fail only when they come out the
same (the list is then out of date). Prints one line per difference; exits 1 when there is any, 2
when RDKit is missing.
"""
import itertools
import sys

try:
    from rdkit import Chem, RDLogger
except ImportError:
    print("RDKit is missing: install the Debian package python3-rdkit (scripts/setup.sh does)")
    sys.exit(2)

RDLogger.DisableLog("rdApp.*")


def structures(path):
    data = open(path, "rb").read().decode("latin-1")
    low = path.lower()
    if low.endswith((".sdf", ".sd")):
        out = []
        for n, block in enumerate(data.split("$$$$")):
            # The line end after "$$$$" belongs to the separator; the next
            # line is the record's name line, which may be empty.
            if n and block.startswith("\r\n"):
                block = block[2:]
            elif n and block.startswith("\n"):
                block = block[1:]
            if block.strip():
                out.append(("mol", block))
        return out
    if low.endswith((".smi", ".smm")):
        out = []
        for line in data.replace("\0", "").splitlines():
            word = line.split(" ")[0].strip()
            if word:
                out.append(("smi", word[1:] if word.startswith(".") else word))
        return out
    if low.endswith(".tpl"):
        return [("tpl", path)]
    return [("mol", data)]


def parse(kind, text):
    if kind == "smi":
        return Chem.MolFromSmiles(text, sanitize=False)
    if kind == "tpl":
        return Chem.MolFromTPLFile(text, sanitize=False)
    return Chem.MolFromMolBlock(text, sanitize=False, removeHs=False)


def sanitized(mol, charges):
    try:
        Chem.SanitizeMol(mol)
        return mol, False
    except Exception:
        pass
    if not charges:
        # Without charges a nitro group reads as pentavalent nitrogen: the
        # valence check is left out, the graph is still compared.
        try:
            trial = Chem.Mol(mol)
            Chem.SanitizeMol(trial, Chem.SANITIZE_ALL ^ Chem.SANITIZE_PROPERTIES)
            return trial, False
        except Exception:
            pass
    nitrogens = [a.GetIdx() for a in mol.GetAtoms()
                 if a.GetSymbol() == "N" and a.GetIsAromatic() and a.GetDegree() == 2]
    for k in range(1, min(len(nitrogens), 3) + 1):
        for chosen in itertools.combinations(nitrogens, k):
            trial = Chem.Mol(mol)
            for i in chosen:
                trial.GetAtomWithIdx(i).SetNumExplicitHs(1)
            try:
                Chem.SanitizeMol(trial)
                return trial, True
            except Exception:
                continue
    return None, False


def graph(kind, text, charges):
    mol = parse(kind, text)
    if mol is None:
        return None, False
    mol, mended = sanitized(mol, charges)
    if mol is None:
        return None, False
    mol = Chem.RemoveHs(mol, sanitize=False)
    Chem.RemoveStereochemistry(mol)
    for a in mol.GetAtoms():
        a.SetNumExplicitHs(0)
        a.SetNoImplicit(True)
        a.SetIsotope(0)
        a.SetNumRadicalElectrons(0)
        a.SetAtomMapNum(0)
        if not charges:
            a.SetFormalCharge(0)
    return Chem.MolToSmiles(mol, isomericSmiles=False), mended


def main():
    args = sys.argv[1:]
    charges = "--charges" in args
    known = set()
    for a in args:
        if a.startswith("--known="):
            known = {int(n) for n in a[8:].split(",") if n}
    args = [a for a in args if a != "--charges" and not a.startswith("--known=")]
    reference = structures(args[0])
    converted = [s for path in args[1:] for s in structures(path)]
    if len(reference) != len(converted):
        print("%d reference structures but %d converted" % (len(reference), len(converted)))
        return 1
    bad = lost = 0
    for n, (ref, got) in enumerate(zip(reference, converted), 1):
        a, _ = graph(*ref, charges)
        b, mended = graph(*got, charges)
        if a is None:
            print("structure %d: reference unreadable" % n)
            bad += 1
        elif b is None and n in known:
            print("structure %d (known): converted unreadable" % n)
        elif b is None:
            print("structure %d: converted unreadable: %s" % (n, got[1][:200]))
            bad += 1
        elif a != b and n in known:
            print("structure %d (known): %s != %s" % (n, a, b))
        elif a != b:
            print("structure %d: %s != %s" % (n, a, b))
            bad += 1
        elif n in known:
            print("structure %d is listed as known but is the same" % n)
            bad += 1
        elif mended:
            lost += 1
    print("%d of %d structures differ; aromatic N-H lost in %d" % (bad, len(reference), lost))
    return 1 if bad else 0


sys.exit(main())
