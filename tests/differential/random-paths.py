#!/usr/bin/env python3
"""Odd Windows paths for shellfolders --unix to map as winepath -u does, made
from a seed: one seed gives the same folders, drives and rows anywhere.

usage: random-paths.py setup WORK DOSDEVICES
           makes WORK/disk, the folders that the paths walk, and the drives
           in DOSDEVICES; prints the Windows paths of long names there, for
           winepath -s to give their short names
       random-paths.py values SEED ROWS WORK SHORT-NAMES HIVE
           writes WORK/rounds/S-NNNN.reg, each HIVE (a user.reg) with the
           fourteen folder values set to paths of setting S, 0 to 3 (which
           unix-paths-random.sh says: with or without dosdevices/unc, and
           the current folder)
       random-paths.py check SEED WORK
           compares WORK/windows-S.txt, unix-S.txt and wine-S.txt, line by
           line, and prints the counts; exits 1 on a row that differs from
           winepath -u outside the documented departures"""
import os
import random
import re
import sys

SETTINGS = 4
NAMES = ["AppData", "Cache", "Cookies", "Desktop", "Favorites", "Fonts", "History", "NetHood",
         "Personal", "SendTo", "Start Menu", "Recent", "Programs", "StartUp"]
KEY = b"[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders]"

# The folders of drive E: (and H:, a link to it), below WORK/disk/e. A name
# is text, or bytes where it is no UTF-8; None is a file; a string value
# that starts with "->" is a link to it.
E_TREE = {
    "Sub Dir": {"Inner": {"Deeper": {}}, "file.txt": None},
    "Ünïcode": {"x": {}}, "Abc": {}, "ABC": {}, "Дмитрий": {"Документы": {}},
    "ſoft": {}, "ǅemal": {}, "trail ": {"in": {}}, "dot.": {}, "...": {},
    "sp ace": {}, "straße": {}, "STRASSE": {}, "ẞig": {}, "ıi": {}, "İnce": {},
    "λέξις": {}, "ΣΊΣΥΦΟΣ": {}, "ﬀ lig": {}, "ｆｕｌｌ": {}, "cafe\u0301": {}, "café": {},
    "Kelvin\u212a": {}, "µ micro": {}, "ÿ": {}, "Ǆ": {},
    "Program Files": {"Common Files": {}}, "Long Folder Name": {"Deeper Still": {}},
    "COM1": {}, "nul.txt": None, "a:b": {}, "x~1": {}, "tilde~name": {},
    b"half\xc3": {}, b"bad\xed\xa0\x80": {}, b"cut\xe2\x82": {}, b"two\xc3\xc3": {},
    b"end\xe2x": {}, b"over\xc0\xaf": {}, b"big\xf4\x90\x80\x80": {},
    "L" * 120: {}, "dots..": {"in": {}},
    "file.txt": None, "gone": "->nowhere", "loop": "->loop", "tosub": "->Sub Dir",
    "tofile": "->file.txt",
}
UNC_TREE = {"Server": {"Share": {"Sub": {}, "file.txt": None}}, "server2": {"share2": {}},
            "Ünc": {"SShare": {}}}
# What any Wine prefix's drive C: holds, and the root of a Debian system.
C_TREE = {"users": {"Public": {"Documents": {}, "Desktop": {}, "Music": {}}},
          "windows": {"Fonts": {}, "system32": {"drivers": {"etc": {"hosts": None}}, "catroot": {},
                                                "spool": {}, "notepad.exe": None},
                      "sysnative": {"drivers": {}}, "syswow64": {}, "regedit.exe": None,
                      "win.ini": None, "system.ini": None, "temp": {}, "inf": {}},
          "Program Files": {"Common Files": {}}, "ProgramData": {}}
ROOT_TREE = {"etc": {"passwd": None, "hosts": None, "apt": {"sources.list.d": {}}},
             "usr": {"bin": {}, "lib": {}, "share": {"doc": {}}}, "bin": {}, "var": {"lib": {}},
             "Données": {}}
# Each drive: where its link leads (below WORK/disk, or as written) and the
# folders it holds.
DRIVES = {
    "e": ("disk/e", E_TREE), "h": ("=e:", E_TREE), "m": ("disk/e/Sub Dir", E_TREE["Sub Dir"]),
    "f": ("disk/nowhere", {}), "g": ("disk/e/file.txt", {}), "k": ("=k:", {}),
    "q": ("disk/e/file.txt/x", {}), "y": ("=../drive_c/users", C_TREE["users"]),
    "l": ("=/", ROOT_TREE), "c": (None, C_TREE), "z": (None, ROOT_TREE), "d": (None, {}),
    "1": (None, {}),
}
# Names whose short names the paths may use in their place.
LONG_NAMES = ["E:\\" + name for name in ["Program Files", "Long Folder Name", "Sub Dir", "Ünïcode",
                                        "ǅemal", "trail ", "sp ace", "Kelvin\u212a", "straße"]]
LONG_NAMES += ["E:\\Long Folder Name\\Deeper Still", "C:\\Program Files", "C:\\ProgramData",
               "C:\\users\\Public\\Documents"]
DEVICES = ["COM1", "com1", "COM9", "LPT1", "lpt3", "AUX", "aux.txt", "NUL", "nul.", "PRN",
           "CON", "con.txt", "CONIN$", "conout$", "com1 .log", "COM1:x", "COM1..", "COM¹",
           "COM10", "COM0", " com1", "AUX  ", "prn.c.d"]
ODD = ["x", "new", "Ä", "ǆ", "ǅ", "ß", "SS", "ẞ", "ς", "Σ", "σ", "ı", "I", "İ", "i̇", "ﬀ", "FF",
       "Ａ", "ａ", "e\u0301", "é", "\u212a", "k", "K", "µ", "μ", "Μ", "Ω", "\u2126", "ω", "ÿ",
       "Ÿ", "😀", "中文", "\ufffd", "\ufffd\ufffd", "a:b", "~", "x~1", "PROGRA~1", "a.b.c",
       "%x%", "%", "a b", "\u00a0", "\u3000x"]
FORBIDDEN = "*?<>|\""
CONTROLS = "\t\x01\x1b\x7f"


def name_bytes(name):
    return name if isinstance(name, bytes) else name.encode("utf-8")


def windows_text(name):
    """How a name on disk that is not UTF-8 is written in a Windows path."""
    return name.decode("utf-8", "replace") if isinstance(name, bytes) else name


def make_tree(folder, tree):
    os.makedirs(folder, exist_ok=True)
    for name, inner in tree.items():
        path = os.path.join(name_bytes(folder), name_bytes(name))
        if isinstance(inner, dict):
            make_tree(path, inner)
        elif isinstance(inner, str):
            os.symlink(inner[2:], path)
        else:
            open(path, "wb").close()


def setup(work, dosdevices):
    make_tree(os.path.join(work, "disk", "e"), E_TREE)
    make_tree(os.path.join(work, "disk", "unc"), UNC_TREE)
    for drive, (target, _) in DRIVES.items():
        if target:
            link = target[1:] if target.startswith("=") else os.path.join(work, target)
            os.symlink(link, os.path.join(dosdevices, drive + ":"))
    for name in LONG_NAMES:
        print(name)


def read_short_names(path):
    """Each long name's short name, by the long name's last component."""
    shorts = {}
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    for long, short in zip(LONG_NAMES, lines):
        if short and short != long:
            shorts[long.split("\\")[-1]] = short.split("\\")[-1]
    return shorts


def recase(rnd, text):
    roll = rnd.random()
    if roll < 0.4:
        return text
    if roll < 0.55:
        return text.upper()
    if roll < 0.7:
        return text.lower()
    return "".join(rnd.choice([c, c.upper(), c.lower()]) for c in text)


def component(rnd, shorts, tree):
    """One component, and the folders below it where it names one."""
    folders = [n for n in tree if isinstance(tree[n], dict)]
    roll = rnd.random()
    if tree and roll < 0.55:
        name = rnd.choice(sorted(tree, key=name_bytes))
        inner = tree[name] if isinstance(tree[name], dict) else {}
        name = windows_text(name)
        if rnd.random() < 0.3 and name in shorts:
            name = shorts[name]
        return recase(rnd, name), inner
    if folders and roll < 0.65:
        name = windows_text(rnd.choice(sorted(folders, key=name_bytes)))
        return recase(rnd, name) + rnd.choice([".", "..", " ", " .", ". ", "  ", ". ."]), {}
    if roll < 0.72:
        return rnd.choice([".", "..", "...", "....", ". ", " "]), tree
    if roll < 0.78:
        return rnd.choice(DEVICES), {}
    if roll < 0.8:
        return "a" + rnd.choice(FORBIDDEN) + "b", {}
    if roll < 0.82:
        return rnd.choice(["", "a"]) + rnd.choice(CONTROLS) + "x", {}
    if roll < 0.92:
        return recase(rnd, rnd.choice(ODD)), {}
    if roll < 0.94:
        return "N" * rnd.randint(60, 140), {}
    return recase(rnd, "".join(rnd.choice("abcXYZ ._-") for _ in range(rnd.randint(1, 8)))), {}


def separator(rnd):
    return rnd.choice(["\\"] * 16 + ["/", "/", "\\\\", "\\/", "//"])


def root(rnd):
    """A root, and the folders it holds."""
    drive = rnd.choice(sorted(DRIVES) + ["c", "c", "c", "e", "e", "h"])
    tree = DRIVES[drive][1]
    letter = rnd.choice([drive, drive.upper()])
    kind = rnd.choices(["drive", "system", "unc", "verbatim", "verbatim unc", "verbatim other",
                        "device", "device unc", "device name", "nt", "no server", "relative"],
                       [52, 3, 12, 6, 3, 1, 5, 3, 3, 4, 2, 4])[0]
    if kind == "drive":
        return letter + ":" + separator(rnd), tree
    if kind == "system":  # what a 64-bit prefix shows a 32-bit program elsewhere
        windows = C_TREE["windows"]
        name = rnd.choice(sorted(windows))
        return (rnd.choice(["C", "c"]) + ":\\" + recase(rnd, "windows") + separator(rnd) +
                recase(rnd, name) + separator(rnd)), windows[name] or {}
    if kind == "unc":
        server = rnd.choice(sorted(UNC_TREE) + ["srv", ""])
        share = rnd.choice(sorted(UNC_TREE.get(server, {})) + ["share", ""])
        inner = UNC_TREE.get(server, {}).get(share, {})
        return (separator(rnd) * 2 + recase(rnd, server) + separator(rnd) +
                recase(rnd, share) + separator(rnd)), inner
    if kind == "verbatim":
        return "\\\\?\\" + letter + ":" + rnd.choice(["\\", "\\", "\\\\", "/"]), tree
    if kind == "verbatim unc":
        server = rnd.choice(sorted(UNC_TREE))
        return ("\\\\?\\" + rnd.choice(["UNC", "unc"]) + "\\" + recase(rnd, server) + "\\",
                UNC_TREE[server])
    if kind == "verbatim other":
        return "\\\\?\\" + rnd.choice(["unix\\", "UNIX\\", "unix/", "unix", "X", "", "\\"]), ROOT_TREE
    if kind == "device":
        return rnd.choice(["\\\\.\\", "//./", "\\/.\\", "//?/", "/\\?\\"]) + letter + ":\\", tree
    if kind == "device unc":
        return "\\\\.\\" + rnd.choice(["UNC", "unc"]) + "\\", UNC_TREE
    if kind == "device name":
        return "\\\\" + rnd.choice([".", "?"]) + "\\" + rnd.choice(
            DEVICES[:8] + ["pipe\\", "C:", "z:", "L:", "e:", "z::", "unix\\", ""]), {}
    if kind == "nt":
        return "\\??\\" + letter + ":\\", tree
    if kind == "no server":
        return rnd.choice(["\\\\", "\\\\\\", "\\\\.", "\\\\?", "\\\\.x\\", "\\\\?x\\"]), {}
    # Paths that depend on the current folder, or hold a reference: shown as written.
    return rnd.choice(["users\\", "\\users\\", "C:", "c:users\\", "%USERPROFILE%\\",
                       "C:\\x\\%TEMP%\\", ".\\", "..\\", "\\??\\", "E:Sub Dir\\"]), {}


def path(rnd, shorts):
    text, tree = root(rnd)
    for i in range(rnd.choice([0, 1, 1, 2, 2, 2, 3, 3, 4, 5, 6])):
        name, tree = component(rnd, shorts, tree)
        text += (separator(rnd) if i else "") + name
    if rnd.random() < 0.15:
        text += separator(rnd)
    if rnd.random() < 0.05:
        text += rnd.choice([".", " ", "..", " .", "\\."])
    return text


def escaped(text):
    """A hive string's text: \\, \" and control characters escaped, the
    rest as UTF-16 units."""
    out = []
    units = text.encode("utf-16-le", "surrogatepass")
    for i in range(0, len(units), 2):
        unit = units[i] | units[i + 1] << 8
        if unit in (0x5C, 0x22):
            out.append("\\" + chr(unit))
        elif unit < 0x20:
            out.append("\\%03o" % unit)
        elif unit < 0x80:
            out.append(chr(unit))
        else:
            out.append("\\x%04x" % unit)
    return "".join(out)


def value_line(rnd, name, text):
    """The value as one of the forms a string takes in a hive."""
    roll = rnd.random()
    if roll < 0.7:
        return '"%s"="%s"' % (name, escaped(text))
    if roll < 0.8:
        return '"%s"=str(2):"%s"' % (name, escaped(text))
    data = text.encode("utf-16-le", "surrogatepass")
    if roll < 0.85:
        at = rnd.randint(min(4, len(data) // 2), len(data) // 2) * 2
        data = data[:at] + rnd.choice([b"\x00\xd8", b"\x3d\xde", b"\xfd\xff"]) + data[at:]
    if rnd.random() < 0.8:
        data += b"\x00\x00"
    kind = "hex(1)" if roll < 0.95 else "hex(2)"
    return '"%s"=%s:%s' % (name, kind, ",".join("%02x" % b for b in data))


def values(seed, rows, work, short_names, hive_path):
    rnd = random.Random(seed)
    shorts = read_short_names(short_names)
    with open(hive_path, "rb") as f:
        hive = f.read()
    start = hive.index(b"\n" + KEY) + 1
    header_end = hive.index(b"\n", hive.index(b"\n", start) + 1) + 1  # the key's line and #time
    end = hive.find(b"\n\n", start)
    end = len(hive) if end < 0 else end + 1
    os.makedirs(os.path.join(work, "rounds"), exist_ok=True)
    rounds = (rows + len(NAMES) - 1) // len(NAMES)
    for r in range(rounds):
        lines = []
        for name in sorted(NAMES, key=str.lower):
            text = path(rnd, shorts)
            while len(text.encode("utf-8", "surrogatepass")) > 200:
                text = path(rnd, shorts)
            lines.append(value_line(rnd, name, text))
        section = "\n".join(lines).encode("ascii") + b"\n"
        setting = r * SETTINGS // rounds
        with open(os.path.join(work, "rounds", "%d-%04d.reg" % (setting, r)), "wb") as f:
            f.write(hive[:header_end] + section + hive[end:])


def is_absolute(path):
    """A drive (any one UTF-16 unit) path, a UNC or device path, or an NT path."""
    text = path.decode("utf-8", "surrogateescape")
    return re.match(r"([^\\/\U00010000-\U0010ffff]:[\\/]|[\\/][\\/]|\\\?\?\\.)", text) is not None


def has_reference(path):
    return re.search(rb"%[^%\\/]+%", path) is not None


def short_name(path):
    """Whether a component (less its trailing dots and blanks) is a short name."""
    return any(re.fullmatch(rb"[^~.\\/ ]{1,7}~[^.\\/ ]{1,7}(\.[^.\\/ ]{1,3})?", c.rstrip(b". "))
               for c in re.split(rb"[\\/]", path))


def check(seed, work):
    counts = {"compared": 0, "agreeing": 0}
    departures = {"not absolute, or a %reference%: shown as written": 0,
                  "an 8.3 short name, not looked up": 0,
                  "longer than PATH_MAX: shown as written": 0}
    failed = 0
    for s in range(SETTINGS):
        columns = []
        for kind in ("windows", "unix", "wine"):
            with open(os.path.join(work, "%s-%d.txt" % (kind, s)), "rb") as f:
                columns.append(f.read().split(b"\n")[:-1])
        if not len(columns[0]) == len(columns[1]) == len(columns[2]):
            print("setting %d: %d Windows paths, %d from --unix, %d from winepath -u"
                  % (s, *map(len, columns)))
            return 1
        for windows, unix, wine in zip(*columns):
            counts["compared"] += 1
            if not is_absolute(windows) or has_reference(windows):
                departure = "not absolute, or a %reference%: shown as written"
                expected = windows
            elif unix == wine:
                counts["agreeing"] += 1
                continue
            elif short_name(windows):
                departure, expected = "an 8.3 short name, not looked up", unix
            else:
                departure = "longer than PATH_MAX: shown as written"
                expected = windows if len(wine) >= 4096 else wine
            if unix != expected:
                failed += 1
                print("seed %d, setting %d: for %r shellfolders --unix gives %r, winepath -u %r"
                      % (seed, s, windows, unix, wine))
            else:
                departures[departure] += 1
    print("seed %d: %d rows compared, %d agreeing with winepath -u, %d failing"
          % (seed, counts["compared"], counts["agreeing"], failed))
    for what, n in departures.items():
        print("  departure, %s: %d" % (what, n))
    return 1 if failed else 0


def main():
    command = sys.argv[1]
    if command == "setup":
        setup(sys.argv[2], sys.argv[3])
    elif command == "values":
        values(int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6])
    elif command == "check":
        sys.exit(check(int(sys.argv[2]), sys.argv[3]))
    else:
        sys.exit("random-paths.py: no such command: " + command)


main()
