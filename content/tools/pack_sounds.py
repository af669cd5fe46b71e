#!/usr/bin/env python3
"""Packs the game's OGG Vorbis clips so their Vorbis headers are stored once, not per clip.

Every clip of content/sounds comes from the same encoder at the same settings, so its three
header packets (identification, comment, and the ~3 KB setup with the codebooks) are the same
bytes as every other clip of its sample rate and channel count. A pack holds each distinct
header once and each clip's audio pages after it; the game plays a clip by putting its header
and its pages back together, which is a whole, valid OGG file: nothing is re-encoded, so every
sample is the one the clip had.

    pack_sounds.py SOUNDS_DIR OUT_DIR [PACK=CLIP,CLIP... ...]

Reads SOUNDS_DIR/sounds.json ({"clips": {NAME: {"file": "NAME.ogg", "seconds": S}}}) and writes
OUT_DIR/sounds.json with, per clip, its pack file, the byte range of its header and of its
pages, and its seconds; and OUT_DIR/PACK.pack per pack. Without PACK arguments every clip goes
into sounds.pack; with them, clips not named go into the last pack given.
"""
import json
import os
import struct
import sys
import tempfile


def _crc_table():
    table = []
    for i in range(256):
        r = i << 24
        for _ in range(8):
            r = ((r << 1) ^ 0x04C11DB7) if r & 0x80000000 else (r << 1)
        table.append(r & 0xFFFFFFFF)
    return table


_CRC = _crc_table()


def ogg_crc(data):
    """The CRC of an OGG page: CRC-32 with polynomial 0x04C11DB7, not reflected, starting at 0."""
    crc = 0
    for byte in data:
        crc = ((crc << 8) & 0xFFFFFFFF) ^ _CRC[((crc >> 24) ^ byte) & 0xFF]
    return crc


class PackError(Exception):
    pass


class Page:
    """One OGG page: its fields and its raw bytes."""

    def __init__(self, raw, where):
        if len(raw) < 27 or raw[:4] != b"OggS" or raw[4] != 0:
            raise PackError("%s: not an OGG page" % where)
        self.flags = raw[5]
        self.serial, self.sequence = struct.unpack_from("<II", raw, 14)
        self.lacing = list(raw[27:27 + raw[26]])
        self.raw = raw

    @property
    def ends_with_whole_packet(self):
        return not self.lacing or self.lacing[-1] < 255

    def renumbered(self, serial, sequence):
        """The same page under another stream serial and sequence number, its CRC made again."""
        raw = bytearray(self.raw)
        struct.pack_into("<III", raw, 14, serial, sequence, 0)
        struct.pack_into("<I", raw, 22, ogg_crc(raw))
        return bytes(raw)


def read_pages(data, where):
    pages, at = [], 0
    while at < len(data):
        if data[at:at + 4] != b"OggS" or at + 27 > len(data):
            raise PackError("%s: byte %d is not the start of an OGG page" % (where, at))
        segments = data[at + 26]
        size = 27 + segments + sum(data[at + 27:at + 27 + segments])
        if at + size > len(data):
            raise PackError("%s: the page at byte %d is cut short" % (where, at))
        page = Page(data[at:at + size], where)
        if page.renumbered(page.serial, page.sequence) != page.raw:
            raise PackError("%s: the page at byte %d fails its CRC" % (where, at))
        pages.append(page)
        at += size
    if not pages:
        raise PackError("%s: empty file" % where)
    return pages


def header_pages(pages, where):
    """The number of pages holding the three Vorbis header packets. The encoder ends a page
    after the setup packet, so the audio starts on a page of its own; a clip that does not is
    refused rather than cut in the middle of a packet."""
    packets = 0
    for i, page in enumerate(pages):
        packets += sum(1 for s in page.lacing if s < 255)
        if packets >= 3:
            if packets > 3 or not page.ends_with_whole_packet:
                raise PackError("%s: the audio does not start on a page of its own" % where)
            if i + 1 == len(pages):
                raise PackError("%s: no audio after the headers" % where)
            return i + 1
    raise PackError("%s: fewer than three Vorbis header packets" % where)


def read_clip(path):
    with open(path, "rb") as fh:
        data = fh.read()
    pages = read_pages(data, path)
    if len({p.serial for p in pages}) != 1:
        raise PackError("%s: more than one OGG stream" % path)
    n = header_pages(pages, path)
    return pages[:n], pages[n:]


def same_header_key(pages):
    """Header pages compared without their stream serial, sequence number and CRC."""
    return b"".join(p.raw[:14] + p.raw[26:] for p in pages)


def write_atomically(path, data):
    fd, tmp = tempfile.mkstemp(prefix=".pack-", dir=os.path.dirname(path))
    try:
        with os.fdopen(fd, "wb") as fh:
            fh.write(data)
            fh.flush()
            os.fsync(fh.fileno())
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def read_manifest(sounds_dir):
    path = os.path.join(sounds_dir, "sounds.json")
    try:
        with open(path, encoding="utf-8") as fh:
            clips = json.load(fh)["clips"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        raise PackError("%s: %s" % (path, e))
    if not isinstance(clips, dict):
        raise PackError('%s: "clips" is not an object' % path)
    for name, entry in clips.items():
        if not isinstance(entry, dict) or not isinstance(entry.get("file"), str) \
                or not isinstance(entry.get("seconds"), (int, float)):
            raise PackError('%s: clip "%s" needs "file" and "seconds"' % (path, name))
    return clips


def pack(sounds_dir, out_dir, groups):
    """groups: [(pack name, [clip names])]; returns the written manifest's clips."""
    clips = read_manifest(sounds_dir)
    placed = {}
    for pack_name, names in groups:
        for name in names:
            if name not in clips:
                raise PackError('pack "%s": no clip "%s" in %s/sounds.json' % (pack_name, name, sounds_dir))
            if name in placed:
                raise PackError('clip "%s" is in packs "%s" and "%s"' % (name, placed[name], pack_name))
            placed[name] = pack_name
    if groups:
        rest = [n for n in sorted(clips) if n not in placed]
        groups = groups[:-1] + [(groups[-1][0], groups[-1][1] + rest)]
    else:
        groups = [("sounds", sorted(clips))]

    # Everything is read and checked before anything is written.
    manifest, blobs = {}, []
    for pack_name, names in groups:
        blob = bytearray()
        headers = {}  # same_header_key -> (offset, size, serial, header page count)
        for name in names:
            header, audio = read_clip(os.path.join(sounds_dir, clips[name]["file"]))
            key = same_header_key(header)
            if key not in headers:
                raw = b"".join(p.raw for p in header)
                headers[key] = (len(blob), len(raw), header[0].serial, len(header))
                blob += raw
            h_offset, h_size, serial, n = headers[key]
            start = len(blob)
            for i, page in enumerate(audio):
                blob += page.renumbered(serial, n + i)
            manifest[name] = {"file": pack_name + ".pack", "header": [h_offset, h_size],
                              "bytes": [start, len(blob) - start], "seconds": clips[name]["seconds"]}
        blobs.append((pack_name, bytes(blob)))
    os.makedirs(out_dir, exist_ok=True)
    for pack_name, blob in blobs:
        write_atomically(os.path.join(out_dir, pack_name + ".pack"), blob)
    text = json.dumps({"clips": dict(sorted(manifest.items()))}, indent=1) + "\n"
    write_atomically(os.path.join(out_dir, "sounds.json"), text.encode())
    return manifest


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: pack_sounds.py SOUNDS_DIR OUT_DIR [PACK=CLIP,CLIP... ...]")
    groups = []
    for arg in argv[3:]:
        name, _, names = arg.partition("=")
        if not name or "/" in name or name.startswith("."):
            sys.exit("pack_sounds: bad pack argument %r (want PACK=CLIP,CLIP...)" % arg)
        groups.append((name, [n for n in names.split(",") if n]))
    try:
        pack(argv[1], argv[2], groups)
    except PackError as e:
        sys.exit("pack_sounds: %s" % e)


if __name__ == "__main__":
    main(sys.argv)
