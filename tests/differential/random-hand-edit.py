#!/usr/bin/env python3
"""Appends to a user.reg a random set of sections and registry links around
the Shell Folders key, as a user or a tool might write them, from a seed:
more sections of the key, other keys holding folder values, and links from
the key, from the Explorer key above it and from the other keys, to keys of
this user, to keys that are missing, to the machine's registry and to
another user's, their targets written in the ways Wine reads. Some folder
values are hex data, written in the ways a hand or a tool may write it:
bytes of other lengths, parted by blanks or commas, over several lines, and
now and then malformed.

Wine itself writes a key to where a link leads when the file names it
below a link that an earlier line made; the native reader does not
(docs/wine-registry.md says so), so a link's #link line comes in its last section, after
every section of keys below it.

usage: random-hand-edit.py FILE SEED   (prints what it appended)"""
import random
import sys

EXPLORER = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer"
FOLDERS = EXPLORER + "\\Shell Folders"
POOL = ["Software\\Pool0", "Software\\Pool1", "Software\\Pool2", "Software\\Other\\Shell Folders"]
# The report's values but the two that Wine writes anew as it starts.
NAMES = ["Cache", "Cookies", "Favorites", "Fonts", "History", "NetHood", "Personal", "SendTo",
         "Start Menu", "Recent", "Programs", "StartUp"]
USER = "\\Registry\\User\\S-1-5-21-0-0-0-1000"
ELSEWHERE = ["\\Registry\\Machine\\" + FOLDERS, "\\Registry\\Machine\\Software\\Nowhere",
             "\\Registry\\User\\S-1-5-21-1-2-3-4\\" + FOLDERS]


def written(path):
    """A key's path as a section line writes it."""
    return path.replace("\\", "\\\\")


def utf16(text, extra=b""):
    return ",".join("%02x" % b for b in text.encode("utf-16-le") + extra)


def spelled(rnd, target):
    """target as a link may write it: in other case, with doubled or trailing
    separators."""
    if rnd.random() < 0.3:
        target = "".join(c.swapcase() if rnd.random() < 0.5 else c for c in target)
    if rnd.random() < 0.2:
        head, rest = target[:10], target[10:]
        target = head + rest.replace("\\", "\\\\", 1)
    if rnd.random() < 0.2:
        target += "\\"
    return target


def target_of(rnd, key):
    choice = rnd.random()
    if choice < 0.6:
        return USER + "\\" + rnd.choice([k for k in POOL + [FOLDERS, "Software\\Other"] if k != key])
    if choice < 0.7:
        return USER + "\\Software\\Missing"
    if choice < 0.75:
        return USER
    return rnd.choice(ELSEWHERE)


def link_value(rnd, target):
    """The SymbolicLinkValue line: mostly as Wine writes it."""
    name = rnd.choice(["SymbolicLinkValue"] * 4 + ["symboliclinkvalue"])
    form = rnd.random()
    if form < 0.75:
        data = "hex(6):" + utf16(spelled(rnd, target))
    elif form < 0.85:
        data = rnd.choice(["hex(1):", "hex:", "hex(0):"]) + utf16(target)
    elif form < 0.9:
        data = "hex(6):" + utf16(target, b"\x41")
    elif form < 0.95:
        data = "hex(6):" + utf16(target, b"\0\0")
    else:
        data = '"' + target.replace("\\", "\\\\") + '"'
    return '"%s"=%s\n' % (name, data)


def hex_byte(rnd, b):
    """A byte as hex data may write it: mostly as Wine does, else longer (with
    a value that strtoul reads alike in a 32- and a 64-bit server), or, now
    and then, too large."""
    form = rnd.random()
    if form < 0.7:
        return "%02x" % b
    if form < 0.97:
        return rnd.choice(["%02X", "00%02x", "0x%02x", "0X%02x", "0000000000%02x", "%x"]) % b
    return rnd.choice(["1%02x" % b, "0x", "%02xg" % b])


def hex_data(rnd, data):
    """data's bytes as the text after a hex type's colon."""
    text = rnd.choice(["", "", "", " \\\n  "])  # blanks then a '\', which goes on
    for i, b in enumerate(data):
        text += hex_byte(rnd, b)
        if i + 1 < len(data):
            text += rnd.choice([","] * 8 + [", ", " ,", " ", "\t", ",\t"])
            if rnd.random() < 0.1:
                text += "\\" + rnd.choice(["", " x"]) + "\n" + rnd.choice(["  ", "", "\t"])
    return text + rnd.choice([""] * 9 + [",", " ;x"])


def hex_value(rnd, text):
    """A folder value of text as hex data of some type."""
    tag = rnd.choice(["hex:"] * 4 + ["hex(3):", "hex( 3):", "hex(0):", "hex():", "hex(1):",
                                     "hex( ):", "hex(-):"])
    data = text.encode("ascii")
    if tag == "hex(1):":
        data = (text + "\0").encode("utf-16-le")
    return tag + hex_data(rnd, data)


def values(rnd, tag):
    lines = ""
    for name in rnd.sample(NAMES, rnd.randint(0, 4)):
        path = "C:\\%s\\%s" % (tag, name.replace(" ", ""))
        if rnd.random() < 0.3:
            lines += '"%s"=%s\n' % (name, hex_value(rnd, path))
        else:
            lines += '"%s"="%s"\n' % (name, path.replace("\\", "\\\\"))
    return lines


def key_sections(rnd, key, tag):
    """The sections of one key, in order, the last of them perhaps making it
    a link; the Explorer key gets none, or one that makes it a link."""
    if key == EXPLORER:
        sections = [""] if rnd.random() < 0.3 else []
    else:
        sections = [values(rnd, "%s_%d" % (tag, i)) for i in range(rnd.randint(1, 3))]
    if sections and (key == EXPLORER or rnd.random() < 0.5):
        where = rnd.randrange(len(sections))
        for _ in range(rnd.choice([1, 1, 1, 2])):  # the last one holds
            sections[where] += link_value(rnd, target_of(rnd, key))
        sections[-1] += rnd.choice(["#link\n"] * 6 + ["  #link\n", "#linked\n", "#LINK\n"])
    return ["\n[%s] 1\n%s" % (written(key), lines) for lines in sections]


def main():
    path, seed = sys.argv[1], sys.argv[2]
    rnd = random.Random(seed)
    # The keys' sections shuffled together, each key's in its own order.
    keys = POOL + [FOLDERS]
    queues = [key_sections(rnd, key, "s%s_k%d" % (seed, i)) for i, key in enumerate(keys)]
    text = ""
    while any(queues):
        queue = rnd.choice([q for q in queues if q])
        text += queue.pop(0)
    text += "".join(key_sections(rnd, EXPLORER, ""))  # after every key below it
    with open(path, "a", encoding="ascii") as f:
        f.write(text)
    sys.stdout.write(text)


main()
