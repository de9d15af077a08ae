#!/usr/bin/python3
"""Damaged input for every reader of fylgar32.

A few structures (NCI records from RDKit's data package, as fylgar32 writes
them in each format; Open Babel's PDB where fylgar32 writes none; a small
X-ray file kept beside this script) are cut at several points and have
single bytes changed, at places a fixed seed picks. Each damaged file goes
through fylgar32's command line (/I:<format> /O:MOL), all of a format's
damaged files and its undamaged samples in one batch.
Then for each damaged file:

  ok        the run read it and wrote the molecule the undamaged file gives
            (RDKit's canonical SMILES with stereo of both molfiles), or the
            log says what was left out;
  refused   the run failed it, and the log's line names the file and the
            damage ("cut short", "damaged", "not in ... format", ...);
  valid     the run read another molecule, and Open Babel or RDKit reads the
            damaged file as that same molecule: the change made another
            valid file, no damage a reader can see;
  named     as listed in damaged_known.tsv with its reason;
  FAULT     anything else: another molecule without a word, a failure that
            does not say what is wrong, a crash.

Prints one line per format; exits 1 on a fault, 77 (skipped; 1 under CI)
when RDKit, Open Babel or the NCI set is missing.

Usage: damaged_input.py --fylgar32 PATH [--formats HIN,SD] [--cuts N] [--changes N]
                        [--keep DIR] [--verbose]
"""
import argparse
import glob
import os
import random
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fylgar_run  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# The NCI records the samples are made of: a quinone, a nitrophenol with
# charges, a ring with a stereo centre... picked for their variety.
SAMPLE_RECORDS = [1, 3, 19]
# Every reader, with the extension its files are given here; PDB and XRA
# are read only and come from outside fylgar32.
READERS = [
    ("MOL", ".mdl", False), ("SD", ".SDF", False), ("SKC", ".SKC", True), ("SK1", ".SKC", True),
    ("TGF", ".TGF", False), ("MPG", ".MPG", True), ("CDT", ".CDT", False), ("CDR", ".CDR", True),
    ("CDP", ".CDP", True), ("HIN", ".HIN", False), ("SMI", ".SMI", False), ("SMM", ".SMI", False),
    ("ROS", ".ROS", False), ("ALC", ".ALC", False), ("SY2", ".SY2", False), ("SLN", ".SLN", False),
    ("CHP", ".CHP", False), ("SCF", ".SCF", False), ("TPL", ".TPL", False), ("PCM", ".PCM", False),
    ("STR", ".STR", False), ("PDB", ".PDB", False), ("XRA", ".XRA", False),
]
OBABEL_READS = {"MOL": "mol", "SD": "sdf", "SMI": "smi", "SMM": "smi", "SY2": "mol2", "HIN": "hin",
                "ALC": "alc", "PCM": "pcm", "CDT": "ct", "PDB": "pdb"}
# How many cuts (at 1/(n+1) ... n/(n+1) of the file) and single-byte
# changes each sample gets; --cuts and --changes set more by hand.
CUTS = 5
CHANGES = 10
NAMES_DAMAGE = re.compile(r"cut short|damaged|not in .*format|syntax|ends |missing|broken|"
                          r"unexpected|no counts|not a |truncated", re.I)


def rdkit():
    from rdkit import Chem, RDLogger
    RDLogger.DisableLog("rdApp.*")
    return Chem


def canonical(mol):
    if mol is None:
        return None
    try:
        return rdkit().MolToSmiles(mol)
    except Exception:
        return None


def molfile_smiles(path):
    """Canonical SMILES of each record of a molfile or SD file fylgar32 wrote."""
    Chem = rdkit()
    if not os.path.exists(path):
        return None
    return tuple(canonical(m) for m in Chem.SDMolSupplier(path, sanitize=True))


def oracle_smiles(path, fmt):
    """What Open Babel or RDKit reads of a file, as canonical SMILES."""
    Chem = rdkit()
    got = set()
    if fmt in ("MOL", "SD"):
        got.add(tuple(canonical(m) for m in Chem.SDMolSupplier(path)))
    elif fmt == "SY2":
        got.add((canonical(Chem.MolFromMol2File(path)),))
    elif fmt == "TPL":
        got.add((canonical(Chem.MolFromTPLFile(path)),))
    if fmt in OBABEL_READS:
        done = subprocess.run([fylgar_run.OBABEL, "-i" + OBABEL_READS[fmt], path, "-osmi"],
                              capture_output=True, timeout=120)
        smiles = [l.split("\t")[0].strip() for l in done.stdout.decode("latin-1").splitlines() if l.strip()]
        got.add(tuple(canonical(Chem.MolFromSmiles(s)) for s in smiles))
    return got


class Known:
    def __init__(self, path):
        self.rows = []
        if os.path.exists(path):
            for line in open(path, encoding="utf-8"):
                if line.strip() and not line.startswith("#"):
                    parts = [p.strip() for p in line.rstrip("\n").split("\t")]
                    if len(parts) < 3:
                        raise SystemExit("damaged_known.tsv: a row needs three fields: %r" % line)
                    self.rows.append(parts[:3])

    def reason(self, fmt, damage):
        for f, kind, why in self.rows:
            if f in (fmt, "*") and (kind == "*" or damage.startswith(kind)):
                return why
        return None


def make_samples(fy, work, fmt, ext):
    """The undamaged files of a format: S1, S2, S3 (SD: one file of three)."""
    folder = os.path.join(work, "samples-" + fmt)
    os.makedirs(folder)
    if fmt == "PDB":
        done = os.path.join(folder, "S1" + ext)
        shutil.copy(os.path.join(HERE, "..", "..", "converter", "formats", "tests", "data", "gly_ala.pdb"), done)
        return [done]
    if fmt == "XRA":
        done = os.path.join(folder, "S1" + ext)
        shutil.copy(os.path.join(HERE, "data", "acetic-acid.xra"), done)
        return [done]
    text = open(fylgar_run.NCI_SD, encoding="latin-1").read()
    records = fylgar_run.sd_records(text)
    source = os.path.join(folder, "source.sdf")
    with open(source, "w", encoding="latin-1") as f:
        for k, n in enumerate(SAMPLE_RECORDS, 1):
            f.write(fylgar_run.retitled(records[n - 1], "S%d" % k) + "$$$$\n")
    if fmt == "SD":
        done = os.path.join(folder, "S" + ext)
        shutil.copy(source, done)
        os.remove(source)
        return [done]
    target = "SMM" if fmt == "SMM" else fmt
    fy.convert("SD", target, source)
    os.remove(source)
    if fmt == "MOL":
        # Read back into molfiles of their own names: the inputs step aside.
        for path in glob.glob(os.path.join(folder, "*.MOL")):
            os.rename(path, path[:-4] + ext)
    made = sorted(p for p in glob.glob(os.path.join(folder, "*" + ext)))
    return made


def damaged(data, seed, binary):
    """(label, bytes) of each damaged form of `data`."""
    rng = random.Random(seed)
    forms = []
    for k in range(1, CUTS + 1):
        at = len(data) * k // (CUTS + 1)
        forms.append(("cut at %d of %d" % (at, len(data)), data[:at]))
    newlines = [i for i, b in enumerate(data) if b == 0x0A]
    for i in rng.sample(newlines, min(3, len(newlines))) if not binary else []:
        forms.append(("line end at %d joined" % i, data[:i] + b"~" + data[i + 1:]))
    positions = rng.sample(range(len(data)), min(CHANGES, len(data)))
    for i in positions:
        if binary:
            new = data[i] ^ 0xFF
        else:
            if data[i] in (0x0A, 0x0D):
                continue
            new = rng.choice([0x20, 0x7E, 0x2C])  # a blank, "~", ","
            if new == data[i]:
                new = 0x7E if new != 0x7E else 0x20
        forms.append(("byte %d 0x%02X -> 0x%02X" % (i, data[i], new), data[:i] + bytes([new]) + data[i + 1:]))
    return forms


def parse_log(log):
    """Per input file: (converted?, its line, the notes before it)."""
    result, notes = {}, []
    for line in log.splitlines():
        m = re.match(r"\s*\d+\.\s+(\S+)\s+\((.*)\)$", line)
        f = re.match(r"=>\s+\((.*?)\)\s*(.*)$", line)
        if m:
            result[os.path.basename(m.group(1))] = (True, m.group(2), notes)
            notes = []
        elif f:
            result[os.path.basename(f.group(1))] = (False, f.group(2), notes)
            notes = []
        elif line.startswith("        "):
            notes.append(line.strip())
    return result


def check_format(fy, work, fmt, ext, binary, known, verbose):
    samples = make_samples(fy, work, fmt, ext)
    counts = {"ok": 0, "refused": 0, "valid": 0, "named": 0, "FAULT": 0}
    faults = []
    if not samples:
        return counts, ["%s: no sample could be written" % fmt]
    folder = os.path.join(work, "damaged-" + fmt)
    os.makedirs(folder)
    # The undamaged molecules as fylgar32 reads them, in the same batch as
    # the damaged ones: S1.MOL beside S1D00.MOL, ...
    for s in samples:
        shutil.copy(s, folder)
    cases = {}
    for k, s in enumerate(samples):
        base = os.path.basename(s)[:-len(ext)]
        data = open(s, "rb").read()
        for n, (label, bytes_) in enumerate(damaged(data, 117 + 31 * k, binary)):
            name = "%sD%02d" % (base, n)
            with open(os.path.join(folder, name + ext), "wb") as f:
                f.write(bytes_)
            cases[name] = (base, label)
    rc, log, err = fy.convert(fmt, "MOL", os.path.join(folder, "*" + ext))
    results = parse_log(log)
    undamaged = {}
    for s in samples:
        base = os.path.basename(s)[:-len(ext)]
        undamaged[base] = molfile_smiles(os.path.join(folder, base + ".MOL"))
    any_failed = False
    for name, (base, label) in sorted(cases.items()):
        path = os.path.join(folder, name + ext)
        converted, line, notes = results.get(name + ext, (None, "(not in the log)", []))
        got = molfile_smiles(os.path.join(folder, name + ".MOL"))
        verdict = None
        if converted is None:
            verdict = "FAULT"
        elif not converted:
            any_failed = True
            verdict = "refused" if NAMES_DAMAGE.search(line) else "FAULT"
        elif got == undamaged[base]:
            verdict = "ok"
        elif notes:
            verdict = "ok"
        elif got is not None and got in oracle_smiles(path, fmt):
            verdict = "valid"
        if verdict == "FAULT" or verdict is None:
            why = known.reason(fmt, label)
            if why:
                verdict = "named"
            else:
                verdict = "FAULT"
                faults.append("%s %s (%s): %s; read %s, undamaged %s" % (
                    fmt, name, label, line, got, undamaged[base]))
        counts[verdict] += 1
        if verbose and verdict != "ok":
            print("  %s %s %s (%s): %s -> %s" % (verdict, fmt, name, label, line, got))
    if rc not in (0, 1) or (rc == 0) == any_failed:
        faults.append("%s: the batch exited %d with %s failed files" % (fmt, rc, "some" if any_failed else "no"))
    return counts, faults


def case_prefix(n):
    """Two letters that name damaged file n's records: AA, AB, ... All of
    a format's damaged files go through one batch, so their records need
    names of their own; the names keep one length, so that the files are
    one text with the same damage at the same place."""
    return chr(ord("A") + n // 26 % 26) + chr(ord("A") + n % 26)


def retitled_records(text, fmt, prefix):
    """The sample with its records S1, S2, ... named prefix1, prefix2, ..."""
    if fmt == "SD":
        return re.sub(r"(?m)^S(\d)$", prefix + r"\1", text)
    return re.sub(r"(?m) S(\d)$", " " + prefix + r"\1", text)


def oracle_records(path, fmt):
    """The records Open Babel reads of a damaged SD or multi-SMILES file,
    as canonical SMILES in file order."""
    Chem = rdkit()
    done = subprocess.run([fylgar_run.OBABEL, "-i" + OBABEL_READS[fmt], path, "-osmi"],
                          capture_output=True, timeout=120)
    out = []
    for line in done.stdout.decode("latin-1").splitlines():
        if line.strip():
            out.append(canonical(Chem.MolFromSmiles(line.split("\t")[0].strip())))
    return out


def records_check(fy, work, fmt, ext, known, verbose):
    """SD and multi-SMILES files hold several records. Every damaged file
    goes through one batch, its records named apart (AA1, AA2, ... for the
    first file); the log says what each file's records became. Every record
    a file gives must be the undamaged one of its number, and every record
    it does not give must be named in the log: failed, or the file ending
    without its last record's end. A file that Open Babel reads to the same
    records that were written holds no damage a reader can see (a line end
    joined into a record's name, a blank splitting a name off)."""
    samples = make_samples(fy, work, fmt, ext)
    counts = {"ok": 0, "refused": 0, "valid": 0, "named": 0, "FAULT": 0}
    faults = []
    text = open(samples[0], "rb").read().decode("latin-1")
    folder = os.path.join(work, "damaged-" + fmt)
    os.makedirs(folder)
    # The undamaged records go through the same batch, named S1, S2, ...
    shutil.copy(samples[0], os.path.join(folder, "PLAIN" + ext))
    kind = "SD" if fmt == "SD" else "SMI"
    labels = {}
    n = 0
    while True:
        prefix = case_prefix(n)
        data = retitled_records(text, fmt, prefix).encode("latin-1")
        forms = damaged(data, 117, False)
        if n >= len(forms):
            break
        label, bytes_ = forms[n]
        name = "D%02d%s" % (n, ext)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes_)
        labels[name] = (prefix, label)
        n += 1
    rc, log, err = fy.convert(fmt, "MOL", os.path.join(folder, "*" + ext))
    results = parse_log(log)
    want = [molfile_smiles(os.path.join(folder, "S%d.MOL" % k))[0] for k in range(1, len(SAMPLE_RECORDS) + 1)]
    any_failed = False
    for name, (prefix, label) in sorted(labels.items()):
        converted, line, notes = results.get(name, (None, "(not in the log)", []))
        if converted is None:
            counts["FAULT"] += 1
            faults.append("%s %s (%s): not in the log" % (fmt, name, label))
            continue
        written = {}   # record number -> canonical SMILES
        names = {}     # record number -> the name it was written under
        failed = []
        cut = False
        for note in notes:
            m = re.match(kind + r" #(\d+) => (\S+)", note)
            if m:
                k = int(m.group(1))
                out = os.path.join(folder, m.group(2))
                written[k] = molfile_smiles(out)[0] if os.path.exists(out) else None
                names[k] = os.path.basename(m.group(2))
                continue
            m = re.match(kind + r" #(\d+) failed: (.*)", note)
            if m:
                failed.append((int(m.group(1)), m.group(2)))
            if "ends without its" in note:
                cut = True
        whole = None if converted else line
        any_failed = any_failed or not converted
        problems = []
        last = max(written) if written else 0
        for k, smiles in sorted(written.items()):
            title = names[k][:-4]
            number = int(title[-1]) if title[-1:].isdigit() else 0
            # A cut file's last record may have lost part of its name.
            if cut and k == last and not (title.startswith(prefix) and 1 <= number <= len(want)):
                number = k
            if not title.startswith(prefix) and number != k:
                problems.append("wrote %s as %s" % (title, smiles))
            elif not 1 <= number <= len(want) or smiles != want[number - 1]:
                problems.append("wrote %s as %s" % (title, smiles))
        given = {int(names[k][:-4][-1]) for k in written if names[k][:-4][-1:].isdigit()}
        for k in range(1, len(want) + 1):
            if k in given or failed or whole or cut:
                continue
            problems.append("record %s%d left out without a word" % (prefix, k))
        for _, why in failed:
            if not NAMES_DAMAGE.search(why):
                problems.append("failure does not name the damage: " + why)
        if whole and not NAMES_DAMAGE.search(whole):
            problems.append("failure does not name the damage: " + whole)
        verdict = "refused" if (failed or whole) else "ok"
        if problems and not failed and not whole:
            ours = [written[k] for k in sorted(written)]
            if ours and ours == oracle_records(os.path.join(folder, name), fmt):
                verdict, problems = "valid", []
        if problems:
            if known.reason(fmt, label):
                verdict = "named"
            else:
                verdict = "FAULT"
                faults.append("%s %s (%s): %s" % (fmt, name, label, "; ".join(problems)))
        counts[verdict] += 1
        if verbose and verdict != "ok":
            print("  %s %s %s (%s): %s %s" % (verdict, fmt, name, label, problems, failed or whole or ""))
    if rc not in (0, 1) or (rc == 0) == any_failed:
        faults.append("%s: the batch exited %d with %s failed files" % (fmt, rc, "some" if any_failed else "no"))
    return counts, faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fylgar32", required=True)
    parser.add_argument("--formats", default="")
    parser.add_argument("--keep", default="")
    parser.add_argument("--verbose", action="store_true")
    parser.add_argument("--known", default=os.path.join(HERE, "damaged_known.tsv"))
    parser.add_argument("--cuts", type=int, default=CUTS)
    parser.add_argument("--changes", type=int, default=CHANGES)
    args = parser.parse_args()
    globals().update(CUTS=args.cuts, CHANGES=args.changes)
    fylgar_run.need_oracles()
    started = time.time()
    work = fylgar_run.work_dir(args.keep)
    os.makedirs(work, exist_ok=True)
    try:
        known = Known(args.known)
        fy = fylgar_run.Fylgar(args.fylgar32, os.path.join(work, "fylgar"))
        wanted = set(f for f in args.formats.split(",") if f)
        all_faults = []
        for fmt, ext, binary in READERS:
            if wanted and fmt not in wanted:
                continue
            if fmt in ("SD", "SMM"):
                counts, faults = records_check(fy, work, fmt, ext, known, args.verbose)
            else:
                counts, faults = check_format(fy, work, fmt, ext, binary, known, args.verbose)
            print("%-4s ok %3d  refused %3d  valid %3d  named %3d  FAULT %3d" % (
                fmt, counts["ok"], counts["refused"], counts["valid"], counts["named"], counts["FAULT"]))
            all_faults += faults
        for f in all_faults:
            print("FAULT " + f)
        print("%d fylgar32 runs, %.0f s" % (fy.runs, time.time() - started))
        return 1 if all_faults else 0
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
