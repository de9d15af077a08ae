"""What the stereo comparisons of converted structures share: reading the
converted SD or SMILES files and comparing each structure with the SMILES
it came from by a stereo key (RDKit's canonical SMILES with one kind of
stereo only). See centre_compare.py and ez_compare.py.
"""
import sys

from rdkit import Chem


def converted(path):
    text = open(path, encoding="latin-1").read().replace("\r\n", "\n")
    if "M  END" in text:
        for record in text.split("$$$$\n"):
            if record.strip():
                yield record.split("\n")[0].strip(), Chem.MolFromMolBlock(record)
    else:
        for line in text.splitlines():
            words = line.split()
            if len(words) >= 2:
                # The writer puts a lone atom after a '.'.
                yield words[1], Chem.MolFromSmiles(words[0].lstrip("."))


def compare(stereo):
    """Runs the comparison of the command line with the given stereo key."""
    reference = {}
    for line in open(sys.argv[1], encoding="latin-1"):
        words = line.split()
        if len(words) >= 2:
            reference[words[1]] = words[0]
    seen = set()
    bad = 0
    for path in sys.argv[2:]:
        for name, got in converted(path):
            if name not in reference:
                continue
            seen.add(name)
            ref = Chem.MolFromSmiles(reference[name])
            if got is None or Chem.MolToSmiles(ref, isomericSmiles=False) != Chem.MolToSmiles(got, isomericSmiles=False):
                print("%s: graph differs or unreadable" % name)
                bad += 1
                continue
            a, b = stereo(ref), stereo(got)
            if a != b:
                print("%s: %s != %s" % (name, a, b))
                bad += 1
    for name in sorted(set(reference) - seen):
        print("%s: missing" % name)
        bad += 1
    print("%d of %d structures differ or are missing" % (bad, len(reference)))
    return 1 if bad else 0
