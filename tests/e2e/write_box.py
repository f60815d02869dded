#!/usr/bin/env python3
"""Appends text records to a box file (docs/box-format.md), e.g. settings to a stopped app's store:
    write_box.py STORE/settings.box sync_directory=/path sync_enabled=true
A key given as KEY= (empty value) is written as a deletion."""
import struct
import sys
import zlib


def frame(key, value):
    k = key.encode()
    body = struct.pack("<BB", 1, len(k)) + k
    if value is not None:
        v = value.encode()
        body += struct.pack("<BI", 4, len(v)) + v
    head = struct.pack("<I", len(body) + 8) + body
    return head + struct.pack("<I", zlib.crc32(head))


def append(path, pairs):
    """Appends (key, value) pairs to the box file at path in one write; a value None is a deletion."""
    with open(path, "ab") as out:
        out.write(b"".join(frame(key, value) for key, value in pairs))


if __name__ == "__main__":
    pairs = []
    for pair in sys.argv[2:]:
        key, _, value = pair.partition("=")
        pairs.append((key, value if value else None))
    append(sys.argv[1], pairs)
