#!/usr/bin/env python3
"""Makes one hand edit in the Shell Folders key of a user.reg, in place, as a
user would with a text editor.

usage: hand-edit.py FILE line NAME TEXT    the line of value NAME becomes TEXT
       hand-edit.py FILE after NAME TEXT   TEXT goes in after that line
       hand-edit.py FILE key TEXT          the key's line becomes TEXT
       hand-edit.py FILE arch TEXT         the file's #arch= line becomes TEXT
       hand-edit.py FILE end TEXT          TEXT goes at the end of the file

TEXT stands as written (UTF-8), but for <TAB>, <CR>, <LF>, <VT>, <NUL>, <xHH>
(the byte HH) and <utf16:T> (T as UTF-16 hex data, as Wine writes a link's
target: 5c,00,52,00,...; <NUL> in T is a zero). It fails unless the place it
names is there once."""
import re
import sys

KEY = b"[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders]"
TOKENS = {b"<TAB>": b"\t", b"<CR>": b"\r", b"<LF>": b"\n", b"<VT>": b"\v", b"<NUL>": b"\0"}


def utf16(match):
    text = match.group(1).replace(b"<NUL>", b"\0").decode("utf-8")
    return ",".join("%02x" % b for b in text.encode("utf-16-le")).encode()


def decode(text):
    out = re.sub(rb"<utf16:((?:[^<>]|<NUL>)*)>", utf16, text.encode("utf-8"))
    for token, byte in TOKENS.items():
        out = out.replace(token, byte)
    return re.sub(rb"<x([0-9A-Fa-f]{2})>", lambda m: bytes([int(m.group(1), 16)]), out)


def fail(why):
    sys.exit("hand-edit.py: " + why)


def main():
    path, mode = sys.argv[1], sys.argv[2]
    with open(path, "rb") as f:
        hive = f.read()
    if hive.count(b"\n" + KEY) != 1:
        fail("the key's line is not there once")
    start = hive.index(b"\n" + KEY) + 1
    end = hive.find(b"\n[", start)
    end = len(hive) if end < 0 else end + 1
    section = hive[start:end]
    if mode == "key":
        section = decode(sys.argv[3]) + section[section.index(b"\n"):]
    elif mode == "arch":
        if hive.count(b"\n#arch=") != 1:
            fail("the #arch= line is not there once")
        at = hive.index(b"\n#arch=") + 1
        hive = hive[:at] + decode(sys.argv[3]) + hive[hive.index(b"\n", at):]
    elif mode == "end":
        hive += decode(sys.argv[3])
    elif mode in ("line", "after"):
        name, text = sys.argv[3].encode("utf-8"), decode(sys.argv[4])
        lines = section.split(b"\n")
        at = [i for i, line in enumerate(lines) if line.startswith(b'"' + name + b'"=')]
        if len(at) != 1:
            fail("value %s is not there once" % sys.argv[3])
        lines[at[0]:at[0] + 1] = [text] if mode == "line" else [lines[at[0]], text]
        section = b"\n".join(lines)
    else:
        fail("no such edit: " + mode)
    if mode not in ("arch", "end"):
        hive = hive[:start] + section + hive[end:]
    with open(path, "wb") as f:
        f.write(hive)


main()
