#!/usr/bin/python3
"""Damaged input for every reader of fylgar32.

A few structures (NCI records from RDKit's data package, as fylgar32 writes
them in each format; Open Babel's PDB where fylgar32 writes none; a small
X-ray file kept beside this script) are cut at several points and have
single bytes changed, at places a fixed seed picks. Each damaged file goes
through fylgar32's command line (/I:<format> /O:MOL, one batch per format).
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
    # The undamaged molecules as fylgar32 reads them.
    plain = os.path.join(folder, "plain")
    os.makedirs(plain)
    for s in samples:
        shutil.copy(s, plain)
    fy.convert(fmt, "MOL", os.path.join(plain, "*" + ext))
    cases = {}
    for k, s in enumerate(samples):
        base = os.path.basename(s)[:-len(ext)]
        want = glob.glob(os.path.join(plain, "*.MOL"))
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
        if fmt == "SD":
            undamaged[base] = tuple(molfile_smiles(p)[0] for p in sorted(glob.glob(os.path.join(plain, "*.MOL"))))
        else:
            undamaged[base] = molfile_smiles(os.path.join(plain, base + ".MOL"))
    any_failed = False
    for name, (base, label) in sorted(cases.items()):
        path = os.path.join(folder, name + ext)
        converted, line, notes = results.get(name + ext, (None, "(not in the log)", []))
        if fmt == "SD":
            outs = sorted(glob.glob(os.path.join(folder, "S*.MOL")))
            got = None
        else:
            got = molfile_smiles(os.path.join(folder, name + ".MOL"))
        verdict = None
        if converted is None:
            verdict = "FAULT"
        elif not converted:
            any_failed = True
            verdict = "refused" if NAMES_DAMAGE.search(line) else "FAULT"
        elif fmt == "SD":
            verdict = "ok"  # judged by record below
        elif got == undamaged[base]:
            verdict = "ok"
        elif notes:
            verdict = "ok"
        elif got is not None and got in oracle_smiles(path, fmt):
            verdict = "valid"
        if fmt == "SD" and converted:
            verdict = None
        if verdict is None and fmt == "SD":
            verdict = "ok"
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


def records_check(fy, work, fmt, ext, known, verbose):
    """SD and multi-SMILES files hold several records: each damaged file is
    converted on its own, and every record it writes must be the undamaged
    one of its name, with every record it does not write named in the log."""
    samples = make_samples(fy, work, fmt, ext)
    counts = {"ok": 0, "refused": 0, "valid": 0, "named": 0, "FAULT": 0}
    faults = []
    plain = os.path.join(work, "plain-" + fmt)
    os.makedirs(plain)
    shutil.copy(samples[0], plain)
    fy.convert(fmt, "MOL", os.path.join(plain, os.path.basename(samples[0])))
    want = [molfile_smiles(os.path.join(plain, "S%d.MOL" % k))[0] for k in range(1, len(SAMPLE_RECORDS) + 1)]
    data = open(samples[0], "rb").read()
    folder = os.path.join(work, "damaged-" + fmt)
    os.makedirs(folder)
    forms = damaged(data, 117, False)
    kind = "SD" if fmt == "SD" else "SMI"
    for n, (label, bytes_) in enumerate(forms):
        sub = os.path.join(folder, "D%02d" % n)
        os.makedirs(sub)
        path = os.path.join(sub, "D%02d%s" % (n, ext))
        with open(path, "wb") as f:
            f.write(bytes_)
        rc, log, err = fy.convert(fmt, "MOL", path)
        written = {}
        for out in glob.glob(os.path.join(sub, "*.MOL")):
            written[os.path.basename(out)[:-4]] = molfile_smiles(out)[0]
        failed = re.findall(kind + r" #(\d+) failed: (.*)", log)
        whole = re.search(r"=>\s+\((.*?)\)\s*(.*)$", log, re.M)
        ok = True
        problems = []
        for key, smiles in written.items():
            m = re.match(r"S(\d)$", key)
            if not m or int(m.group(1)) > len(want) or smiles != want[int(m.group(1)) - 1]:
                problems.append("wrote %s as %s" % (key, smiles))
        named_records = {int(k) for k, _ in failed}
        for k, smiles in enumerate(want, 1):
            if "S%d" % k not in written and k not in named_records and not (whole and k == 1):
                # A cut file's later records are gone: the log must say the
                # file ended inside one, or the run's last record failed.
                if not failed and not whole and "ends without its $$$$ line" not in log:
                    problems.append("record S%d left out without a word" % k)
        for _, why in failed:
            if not NAMES_DAMAGE.search(why):
                problems.append("failure does not name the damage: " + why)
        if whole and not NAMES_DAMAGE.search(whole.group(2)):
            problems.append("failure does not name the damage: " + whole.group(2))
        if (rc == 0) == bool(failed or whole):
            problems.append("exit %d" % rc)
        if problems:
            why = known.reason(fmt, label)
            if why:
                counts["named"] += 1
            else:
                counts["FAULT"] += 1
                faults.append("%s %s (%s): %s" % (fmt, os.path.basename(path), label, "; ".join(problems)))
        elif failed or whole:
            counts["refused"] += 1
        else:
            counts["ok"] += 1
        if verbose and (problems or failed or whole):
            print("  %s %s (%s): %s %s" % (fmt, os.path.basename(path), label, problems,
                                          failed or (whole.group(2) if whole else "")))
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
