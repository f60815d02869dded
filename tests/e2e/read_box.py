#!/usr/bin/env python3
"""Prints the live records of a box file (docs/box-format.md) as a JSON array of their values."""
import json
import struct
import sys
import zlib


def live_values(data):
    live = {}
    pos = 0
    while pos + 8 <= len(data):
        (length,) = struct.unpack_from("<I", data, pos)
        if length < 8 or pos + length > len(data):
            break
        frame = data[pos:pos + length]
        (crc,) = struct.unpack_from("<I", frame, length - 4)
        if zlib.crc32(frame[:-4]) != crc:
            break
        if frame[4] != 1:
            raise SystemExit("unexpected key type %d" % frame[4])
        klen = frame[5]
        key = frame[6:6 + klen].decode()
        if length == 10 + klen:
            live.pop(key, None)
        else:
            (vlen,) = struct.unpack_from("<I", frame, 7 + klen)
            live[key] = frame[11 + klen:11 + klen + vlen].decode()
        pos += length
    return live


def read_values(path):
    """The live records of the box file at path, key to value text."""
    with open(path, "rb") as f:
        return live_values(f.read())


if __name__ == "__main__":
    values = read_values(sys.argv[1])
    print(json.dumps([json.loads(v) for v in values.values()]))
