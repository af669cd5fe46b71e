#!/usr/bin/env python3
"""Packs the game's OGG Vorbis clips so their Vorbis headers are stored once, not per clip.

Every clip of content/sounds comes from the same encoder at the same settings, so its three
header packets (identification, comment, and the ~3 KB setup with the codebooks) are the same
bytes as every other clip of its sample rate and channel count. A pack holds each distinct
header once and each clip's audio pages after it; the game plays a clip by putting its header
and its pages back together, which is a whole, valid OGG file: nothing is re-encoded, so every
sample is the one the clip had.

    pack_sounds.py [--smaller RATE:QUALITY[,RATE:QUALITY...]] SOUNDS_DIR OUT_DIR [PACK=CLIP,CLIP... ...]

Reads SOUNDS_DIR/sounds.json ({"clips": {NAME: {"file": "NAME.ogg", "seconds": S}}}) and writes
OUT_DIR/sounds.json with, per clip, its pack file, the byte range of its header and of its
pages, and its seconds; and OUT_DIR/PACK.pack per pack. Without PACK arguments every clip goes
into sounds.pack; with them, clips not named go into the last pack given.

With --smaller (the browser's download), each clip is first encoded again at RATE Hz and
oggenc's QUALITY (the first pair of the list whose encoding sox's figures show still the same
sound, see CLEAN below); a clip no pair keeps the same is packed as it is. Needs oggdec, oggenc
(vorbis-tools) and sox.
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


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
    try:
        with open(path, "rb") as fh:
            data = fh.read()
    except OSError as e:
        raise PackError("%s: %s" % (path, e.strerror))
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


# A clip encoded again is used only when, against its own decoded samples, it keeps its length
# (to one sample of the new rate), its loudness (sox's RMS amplitude within 3 %), its brightness
# (sox's rough frequency within 10 %: noise added by a second lossy pass shows here first), its
# spectrum (each band of BANDS up to the new rate's pass band within 1.5 dB, where the band is
# within 40 dB of the clip's strongest), loses nothing that is there (what the source holds above
# the new rate's pass band at least 30 dB under the whole clip), stays clear of clipping, and is
# at least a tenth smaller (a second lossy pass only where it pays). The cheers and effects are
# mixed under a 7 kHz low pass and the voice's word sounds sit below 7 kHz, so a rate of 16,000
# Hz keeps nearly all of them; a clip with hiss above it (an "s", a plucked string) stays higher.
CLEAN = {"rms": 0.03, "frequency": 0.10, "peak": 0.99, "size": 0.90,
         "band_db": 1.5, "band_floor_db": 40, "above_db": 30}
# Roughly octaves up to the speech band's top (Hz).
BANDS = [(0, 250), (250, 500), (500, 1000), (1000, 2000), (2000, 4000), (4000, 7000)]
PASS_BAND = 0.45  # of the rate: sox's resampler keeps everything below it
TOOLS = {"oggdec": "vorbis-tools", "oggenc": "vorbis-tools", "sox": "sox"}


def _sox_stat(wav, effects=()):
    said = subprocess.run(["sox", wav, "-n", *effects, "stat"], capture_output=True, text=True, check=True).stderr
    figures = {}
    for line in said.splitlines():
        name, _, value = line.partition(":")
        try:
            figures[" ".join(name.split())] = float(value)
        except ValueError:
            pass
    return figures


def decibels(amplitude):
    return 20 * math.log10(max(amplitude, 1e-9))


def band_db(wav, low, high):
    """The RMS level (dB) of one band of a WAV file, sox's sinc filter cutting it out; high None:
    everything above low. The filter's edges are as steep at every rate (sox's own default width
    is a share of the rate, so one band would differ between a clip and its resampled copy)."""
    cut = ("%d" % low) if high is None else ("%d-%d" % (low, high)) if low > 0 else ("-%d" % high)
    width = max(25, 0.1 * ((high or 2 * low) - low))
    return decibels(_sox_stat(wav, ("sinc", "-t", "%g" % width, cut))["RMS amplitude"])


def sox_figures(wav, rate=None):
    """sox's stat figures of a WAV file: {name: value} for the ones CLEAN compares; with `rate`,
    the band levels up to that rate's pass band and the level above it."""
    figures = _sox_stat(wav)
    peak = max(abs(figures["Maximum amplitude"]), abs(figures["Minimum amplitude"]))
    out = {"seconds": figures["Length (seconds)"], "rms": figures["RMS amplitude"],
           "frequency": figures["Rough frequency"], "peak": peak}
    if rate is not None:
        top = PASS_BAND * rate
        out["bands"] = [band_db(wav, lo, hi) for lo, hi in BANDS if hi <= top]
        out["above"] = band_db(wav, int(top), None) - decibels(out["rms"])
    return out


def still_clean(before, after, rate):
    """Why the new encoding is not the same sound, or None when it is. `before` holds the band
    levels for `rate` (sox_figures(wav, rate)), `after` those of the new encoding."""
    if abs(after["seconds"] - before["seconds"]) > 1.0 / rate:
        return "length %.6f s against %.6f s" % (after["seconds"], before["seconds"])
    for key in ("rms", "frequency"):
        if before[key] > 0 and abs(after[key] / before[key] - 1) > CLEAN[key]:
            return "%s %g against %g" % (key, after[key], before[key])
    if before.get("above", -999) > -CLEAN["above_db"]:
        return "%.1f dB above %d Hz" % (before["above"], PASS_BAND * rate)
    strongest = max(before.get("bands", [-999]))
    for (low, high), was, now in zip(BANDS, before.get("bands", []), after.get("bands", [])):
        if was > strongest - CLEAN["band_floor_db"] and abs(now - was) > CLEAN["band_db"]:
            return "%d-%d Hz %.1f dB against %.1f dB" % (low, high, now, was)
    if after["peak"] >= CLEAN["peak"]:
        return "peak %g" % after["peak"]
    return None


def audio_bytes(path):
    return sum(len(p.raw) for p in read_clip(path)[1])


def encode_smaller(src, dst, ladder, work):
    """Encodes the clip src again into dst at the first (rate, quality) of `ladder` that is still
    the same sound; returns (used, figures line)."""
    run = lambda *cmd: subprocess.run(cmd, capture_output=True, check=True)
    own, resampled, again = (os.path.join(work, n) for n in ("own.wav", "rate.wav", "again.wav"))
    run("oggdec", "-Q", "-o", own, src)
    bytes_before = audio_bytes(src)  # what a pack stores per clip: its audio pages (the headers are shared)
    whys = []
    for rate, quality in ladder:
        run("sox", "-R", own, resampled, "rate", "-v", str(rate))  # -R: the same dither on every build
        # A fixed stream serial (and sox -R above): the same sources make the same bytes on every build.
        run("oggenc", "-Q", "-q", str(quality), "-s", "1", "-o", dst, resampled)
        run("oggdec", "-Q", "-o", again, dst)
        before, after = sox_figures(own, rate), sox_figures(again, rate)
        why = still_clean(before, after, rate)
        bytes_after = audio_bytes(dst)
        if why is None and bytes_after > CLEAN["size"] * bytes_before:
            why = "not a tenth smaller"
        if why is None:
            floor = max(before["bands"], default=0) - CLEAN["band_floor_db"]
            worst = max((abs(n - w) for w, n in zip(before["bands"], after["bands"]) if w > floor), default=0)
            return True, ("%d Hz q%g: audio %d -> %d bytes, rms %.4f -> %.4f, frequency %d -> %d, "
                          "peak %.3f -> %.3f, bands within %.2f dB, %.1f dB above %d Hz" % (
                              rate, quality, bytes_before, bytes_after, before["rms"], after["rms"],
                              before["frequency"], after["frequency"], before["peak"], after["peak"],
                              worst, before["above"], PASS_BAND * rate))
        whys.append("%d Hz q%g: %s" % (rate, quality, why))
    return False, "audio %d bytes, kept as it was: %s" % (bytes_before, "; ".join(whys))


def smaller_sounds(sounds_dir, work_dir, ladder_of):
    """Writes work_dir/sounds.json and every clip, encoded again where that is still clean;
    `ladder_of(clip name)` gives the (rate, quality) pairs to try, the smallest first; returns
    {clip: figures line}."""
    for tool, package in TOOLS.items():
        if shutil.which(tool) is None:
            raise PackError("--smaller needs %s (apt-get install %s)" % (tool, package))
    clips = read_manifest(sounds_dir)

    def one(name):
        src = os.path.join(sounds_dir, clips[name]["file"])
        read_clip(src)  # a broken clip is refused with its own line, before any tool sees it
        dst = os.path.join(work_dir, name + ".ogg")
        scratch = tempfile.mkdtemp(prefix=".clip-", dir=work_dir)
        try:
            used, line = encode_smaller(src, dst, ladder_of(name), scratch)
        except subprocess.CalledProcessError as e:
            raise PackError("%s: %s failed: %s" % (src, e.cmd[0], e.stderr.decode(errors="replace").strip()))
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
        if not used:
            shutil.copyfile(src, dst)
        return name, line

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        lines = dict(pool.map(one, sorted(clips)))
    manifest = {n: dict(e, file=n + ".ogg") for n, e in clips.items()}
    with open(os.path.join(work_dir, "sounds.json"), "w", encoding="utf-8") as fh:
        json.dump({"clips": manifest}, fh, indent=1)
    return lines


def pack_smaller(sounds_dir, out_dir, groups, ladder_of):
    """pack() of the clips encoded again where still clean (see smaller_sounds); returns
    (manifest, figure lines)."""
    work = tempfile.mkdtemp(prefix=".smaller-")
    try:
        lines = smaller_sounds(sounds_dir, work, ladder_of)
        return pack(work, out_dir, groups), lines
    finally:
        shutil.rmtree(work, ignore_errors=True)


def parse_smaller(text):
    """RATE:QUALITY[,RATE:QUALITY...] -> [(rate, quality)], or None."""
    ladder = []
    for step in text.split(","):
        rate, _, quality = step.partition(":")
        try:
            rate, quality = int(rate), float(quality)
        except ValueError:
            return None
        if not (8000 <= rate <= 48000 and -1 <= quality <= 10):
            return None
        ladder.append((rate, quality))
    return ladder


def main(argv):
    args = argv[1:]
    smaller = None
    if args[:1] == ["--smaller"]:
        smaller = parse_smaller(args[1]) if len(args) > 1 else None
        if smaller is None:
            print("pack_sounds: --smaller wants RATE:QUALITY[,RATE:QUALITY...] (8000-48000 Hz, oggenc quality -1 to 10)",
                  file=sys.stderr)
            sys.exit(2)
        args = args[2:]
    if len(args) < 2:
        print("usage: pack_sounds.py [--smaller RATE:QUALITY[,...]] SOUNDS_DIR OUT_DIR [PACK=CLIP,CLIP... ...]",
              file=sys.stderr)
        sys.exit(2)
    argv = [argv[0]] + args
    groups = []
    for arg in argv[3:]:
        name, _, names = arg.partition("=")
        if not name or "/" in name or name.startswith("."):
            sys.exit("pack_sounds: bad pack argument %r (want PACK=CLIP,CLIP...)" % arg)
        groups.append((name, [n for n in names.split(",") if n]))
    try:
        if smaller is None:
            pack(argv[1], argv[2], groups)
        else:
            for name, line in sorted(pack_smaller(argv[1], argv[2], groups, lambda _: smaller)[1].items()):
                print("%s: %s" % (name, line))
    except PackError as e:
        sys.exit("pack_sounds: %s" % e)


if __name__ == "__main__":
    main(sys.argv)
