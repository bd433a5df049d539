#!/usr/bin/env python3
"""Builds pinyin_tables.inc: the syllable of every GB2312 Chinese character code.

Run once by hand (offline) and check the output in; the program only reads the
generated file. Sources, all from the Debian package "unicode-data" (Unicode's
Unihan database, /usr/share/unicode):
  - kGB0 (Unihan_OtherMappings): the GB2312 zone-position code of a character;
  - kMandarin, kTGHZ2013, kXHC1983, kHanyuPinyin, kHanyuPinlu
    (Unihan_Readings): its Mandarin readings.
Readings lose their tones and are written in upper case; u-umlaut is written V
("LV", "NV"), except in the final -UE ("LUE", "NUE"), where GB2312 orders it
as plain U.

Level 1 (codes 1601-5589) is ordered by pronunciation, so it is stored as runs:
one syllable per run, runs in GB2312's pinyin order. The runs are the
segmentation that agrees with the most characters' readings (any of their
readings counts), found by dynamic programming with two constraints: each
syllable forms at most one run, and the runs follow the pinyin order (letters
in alphabetical order; a trailing V sorts right after U, -VE as -UE). A small
cost per run keeps a polyphonic character from splitting a run.

Level 2 (codes 5601-8794) is ordered by radical, so it is an explicit list of
code -> syllable, the syllable being the character's kMandarin reading (its most
customary one). The list keeps 2,825 of the 3,008 characters: the 183 whose
reading is most in doubt have no entry, doubt ranked by (1) the number of
distinct readings across the dictionaries, (2) absence from the 2013 table of
general standard characters (kTGHZ2013), (3) kMandarin differing from the
first standard reading, then (4) the code.

Usage: python3 make_pinyin_tables.py > pinyin_tables.inc
"""
import bz2
import re
import sys
import unicodedata

UNIHAN = "/usr/share/unicode/"
LEVEL2_KEPT = 2825


def unihan(name, fields):
    out = {}
    with bz2.open(UNIHAN + name, "rt", encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in fields:
                out.setdefault(chr(int(parts[0][2:], 16)), {})[parts[1]] = parts[2]
    return out


def syllable(reading):
    s = unicodedata.normalize("NFD", reading).replace("u\u0308", "v").replace("U\u0308", "V")
    s = "".join(c for c in s if not unicodedata.combining(c)).upper()
    s = re.sub(r"[^A-Z]", "", s)
    return s[:-2] + "UE" if s.endswith("VE") else s


def order_key(s):
    return s[:-1] + "U\x01" if s.endswith("V") else s


gb_codes = {}
for ch, f in unihan("Unihan_OtherMappings.txt.bz2", {"kGB0"}).items():
    gb_codes[int(f["kGB0"])] = ch
# Cross-check the zone-position codes against Python's own GB2312 codec.
for code, ch in gb_codes.items():
    assert ch.encode("gb2312") == bytes([code // 100 + 0xA0, code % 100 + 0xA0]), code

READ = unihan("Unihan_Readings.txt.bz2",
              {"kMandarin", "kTGHZ2013", "kXHC1983", "kHanyuPinyin", "kHanyuPinlu"})


def standard_readings(ch):
    out = []
    for key in ("kTGHZ2013", "kXHC1983", "kHanyuPinyin"):
        for item in READ.get(ch, {}).get(key, "").split():
            for r in item.split(":", 1)[-1].split(","):
                s = syllable(r)
                if s and s not in out:
                    out.append(s)
    return out


def readings(ch):
    d = READ.get(ch, {})
    out = []
    for r in d.get("kMandarin", "").split() + standard_readings(ch) + \
            [re.sub(r"\(.*", "", t) for t in d.get("kHanyuPinlu", "").split()]:
        s = syllable(r)
        if s and s not in out:
            out.append(s)
    return out


def level1_runs():
    codes = sorted(c for c in gb_codes if 1601 <= c <= 5589)
    cands = [set(readings(gb_codes[c])) for c in codes]
    syl = sorted({s for cs in cands for s in cs}, key=order_key)
    n, m, run_cost = len(codes), len(syl), 0.6
    neg = float("-inf")
    prev = [1.0 if syl[s] in cands[0] else 0.0 for s in range(m)]
    backs = []
    for i in range(1, n):
        # best earlier label strictly before s in pinyin order
        best_before, arg_before = [neg] * m, [-1] * m
        run_best, run_arg = neg, -1
        for s in range(m):
            best_before[s], arg_before[s] = run_best, run_arg
            if prev[s] > run_best:
                run_best, run_arg = prev[s], s
        cur, back = [0.0] * m, [0] * m
        for s in range(m):
            stay, switch = prev[s], best_before[s] - run_cost
            if stay >= switch:
                cur[s], back[s] = stay, s
            else:
                cur[s], back[s] = switch, arg_before[s]
            cur[s] += 1.0 if syl[s] in cands[i] else 0.0
        backs.append(back)
        prev = cur
    s = max(range(m), key=lambda k: prev[k])
    labels = [0] * n
    labels[-1] = s
    for i in range(n - 1, 0, -1):
        s = backs[i - 1][s]
        labels[i - 1] = s
    runs = []
    for i in range(n):
        if i == 0 or labels[i] != labels[i - 1]:
            runs.append((codes[i], syl[labels[i]]))
    return runs


def level2_list():
    codes = sorted(c for c in gb_codes if 5601 <= c <= 8794)

    def doubt(code):
        ch = gb_codes[code]
        primary = syllable(READ[ch]["kMandarin"].split()[0])
        std = standard_readings(ch)
        return (-len(readings(ch)), "kTGHZ2013" in READ.get(ch, {}),
                bool(std) and std[0] == primary, code)

    dropped = set(sorted(codes, key=doubt)[:len(codes) - LEVEL2_KEPT])
    return [(c, syllable(READ[gb_codes[c]]["kMandarin"].split()[0])) for c in codes if c not in dropped]


def main():
    runs = level1_runs()
    level2 = level2_list()
    assert len(level2) == LEVEL2_KEPT
    # The anchors the program relies on.
    assert runs[:7] == [(1601, "A"), (1603, "AI"), (1616, "AN"), (1625, "ANG"), (1628, "AO"), (1637, "BA"),
                        (1655, "BAI")], runs[:7]
    assert runs[-5:] == [(5566, "ZU"), (5574, "ZUAN"), (5576, "ZUI"), (5580, "ZUN"), (5582, "ZUO")], runs[-5:]
    assert level2[:4] == [(5601, "CHU"), (5603, "WU"), (5604, "GAI"), (5605, "NIAN")], level2[:4]
    names = sorted({s for _, s in runs} | {s for _, s in level2})
    index = {s: i for i, s in enumerate(names)}
    w = sys.stdout.write
    w("// Generated by foundation/data/make_pinyin_tables.py from Unicode's Unihan\n"
      "// database; do not edit. See that script for how the tables were made.\n\n")
    w("constexpr const char* kSyllables[] = {\n")
    for i in range(0, len(names), 12):
        w("    " + ", ".join('"%s"' % s for s in names[i:i + 12]) + ",\n")
    w("};\n\n// Level 1: {first code of the run, syllable index}, %d runs.\n" % len(runs))
    w("constexpr GbSyllable kLevel1Runs[] = {\n")
    for i in range(0, len(runs), 8):
        w("    " + ", ".join("{%d, %d}" % (c, index[s]) for c, s in runs[i:i + 8]) + ",\n")
    w("};\n\n// Level 2: {code, syllable index}, %d codes.\n" % len(level2))
    w("constexpr GbSyllable kLevel2Codes[] = {\n")
    for i in range(0, len(level2), 8):
        w("    " + ", ".join("{%d, %d}" % (c, index[s]) for c, s in level2[i:i + 8]) + ",\n")
    w("};\n")


if __name__ == "__main__":
    main()
