#!/usr/bin/env python3
"""Checks one slice's ad-hoc code signature against its bytes: every page
hash of the CodeDirectory equals the SHA-256 of that page, and the signed
range ends where the signature begins. Prints "N pages match" or what
differs (exit status 1).
Usage: code_signature_pages.py DYLIB ARCH"""
import hashlib
import struct
import sys

CPU_TYPES = {"x86_64": 0x01000007, "arm64": 0x0100000C}
LC_CODE_SIGNATURE = 0x1D
CODE_DIRECTORY = 0xFADE0C02
SHA256 = 2


def slice_of(data, arch):
    if struct.unpack(">I", data[:4])[0] != 0xCAFEBABE:
        return data
    count = struct.unpack(">I", data[4:8])[0]
    for i in range(count):
        cpu, _, offset, size, _ = struct.unpack(">iiIII", data[8 + 20 * i:28 + 20 * i])
        if cpu == CPU_TYPES[arch]:
            return data[offset:offset + size]
    sys.exit(f"no {arch} slice")


def signature_of(macho):
    commands = struct.unpack("<I", macho[16:20])[0]
    offset = 32
    for _ in range(commands):
        command, size = struct.unpack("<II", macho[offset:offset + 8])
        if command == LC_CODE_SIGNATURE:
            return struct.unpack("<II", macho[offset + 8:offset + 16])
        offset += size
    sys.exit("no LC_CODE_SIGNATURE")


def main():
    macho = slice_of(open(sys.argv[1], "rb").read(), sys.argv[2])
    start, size = signature_of(macho)
    blob = macho[start:start + size]
    directory = None
    for i in range(struct.unpack(">I", blob[8:12])[0]):
        _, offset = struct.unpack(">II", blob[12 + 8 * i:20 + 8 * i])
        if struct.unpack(">I", blob[offset:offset + 4])[0] == CODE_DIRECTORY:
            directory = blob[offset:]
    if directory is None:
        sys.exit("no CodeDirectory in the signature")
    hash_offset, _, _, slots, limit = struct.unpack(">IIIII", directory[16:36])
    hash_size, hash_type, _, page_shift = directory[36:40]
    if hash_type != SHA256:
        sys.exit(f"hash type {hash_type}, not SHA-256")
    if limit != start:
        sys.exit(f"the signature covers {limit} bytes, but it starts at {start}")
    page = 1 << page_shift
    for i in range(slots):
        want = directory[hash_offset + i * hash_size:hash_offset + (i + 1) * hash_size]
        got = hashlib.sha256(macho[i * page:min((i + 1) * page, limit)]).digest()[:hash_size]
        if want != got:
            print(f"page {i} of {slots} does not match its hash")
            sys.exit(1)
    print(f"{slots} pages match")


main()
