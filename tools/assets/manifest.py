"""Reads assets/manifest.txt and refuses anything the runtime would load wrongly."""

import re

TYPES = ("sprite", "sound", "font", "spritefont", "shader", "image")
NAME_RE = re.compile(r"^[a-z][a-z0-9_]*$")


class ManifestError(Exception):
    pass


class Entry:
    def __init__(self, kind, name, keys, line):
        self.kind = kind
        self.name = name
        self.keys = keys
        self.line = line

    def get(self, key, default=None):
        return self.keys.get(key, default)

    def int(self, key, default=None):
        value = self.keys.get(key)
        if value is None:
            if default is None:
                raise ManifestError(f"line {self.line}: {self.name} needs {key}=")
            return default
        try:
            return int(value)
        except ValueError:
            raise ManifestError(f"line {self.line}: {self.name}: {key}={value} is not a whole number")

    def pair(self, key, sep, default=None):
        value = self.keys.get(key)
        if value is None:
            if default is None:
                raise ManifestError(f"line {self.line}: {self.name} needs {key}=")
            return default
        parts = value.split(sep)
        try:
            return tuple(int(p) for p in parts)
        except ValueError:
            raise ManifestError(f"line {self.line}: {self.name}: {key}={value} is malformed")


class Sprite(Entry):
    def __init__(self, *args):
        super().__init__(*args)
        self.frames = self.int("frames")
        size = self.pair("size", "x")
        if len(size) != 2:
            raise ManifestError(f"line {self.line}: {self.name}: size must be <w>x<h>")
        self.w, self.h = size
        origin = self.pair("origin", ",")
        if len(origin) != 2:
            raise ManifestError(f"line {self.line}: {self.name}: origin must be <x>,<y>")
        self.origin = origin
        self.bbox = self.pair("bbox", ",", (0, 0, self.w - 1, self.h - 1))
        try:
            self.fps = float(self.keys.get("fps", "0"))
        except ValueError:
            raise ManifestError(f"line {self.line}: {self.name}: fps is not a number")
        self.check()

    def check(self):
        where = f"line {self.line}: {self.name}"
        if self.frames < 1:
            raise ManifestError(f"{where}: frames must be at least 1")
        if self.w < 1 or self.h < 1:
            raise ManifestError(f"{where}: size must be at least 1x1")
        ox, oy = self.origin
        # An origin on the far edge is legal: feet origins sit just under the last pixel row.
        if not (0 <= ox <= self.w and 0 <= oy <= self.h):
            raise ManifestError(f"{where}: origin {ox},{oy} lies outside the {self.w}x{self.h} frame")
        if len(self.bbox) != 4:
            raise ManifestError(f"{where}: bbox must be <left>,<top>,<right>,<bottom>")
        left, top, right, bottom = self.bbox
        if not (0 <= left <= right < self.w and 0 <= top <= bottom < self.h):
            raise ManifestError(f"{where}: bbox {left},{top},{right},{bottom} lies outside the "
                                f"{self.w}x{self.h} frame (inclusive, 0..{self.w - 1},0..{self.h - 1})")
        if self.fps < 0:
            raise ManifestError(f"{where}: fps must not be negative")


def parse(text):
    """Returns the entries in file order; raises ManifestError on the first inconsistency."""
    entries = []
    seen = {}
    for number, raw in enumerate(text.splitlines(), start=1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split()
        if len(parts) < 2:
            raise ManifestError(f"line {number}: an entry needs a type and a name: {raw!r}")
        kind, name = parts[0], parts[1]
        if kind not in TYPES:
            raise ManifestError(f"line {number}: unknown type {kind!r} (known: {', '.join(TYPES)})")
        if not NAME_RE.match(name):
            raise ManifestError(f"line {number}: bad name {name!r} (lower case, digits and _ only)")
        if name in seen:
            raise ManifestError(f"line {number}: {name} is already declared on line {seen[name]}")
        seen[name] = number
        keys = {}
        for item in parts[2:]:
            if "=" not in item:
                raise ManifestError(f"line {number}: {name}: {item!r} is not key=value")
            key, value = item.split("=", 1)
            if not key or not value:
                raise ManifestError(f"line {number}: {name}: {item!r} is not key=value")
            if key in keys:
                raise ManifestError(f"line {number}: {name}: {key}= given twice")
            keys[key] = value
        cls = Sprite if kind == "sprite" else Entry
        entries.append(cls(kind, name, keys, number))
    check_references(entries)
    return entries


def check_references(entries):
    sprites = {e.name: e for e in entries if e.kind == "sprite"}
    for e in entries:
        where = f"line {e.line}: {e.name}"
        if e.kind == "spritefont":
            target = e.get("sprite")
            if target not in sprites:
                raise ManifestError(f"{where}: sprite={target} is not a sprite in the manifest")
            if e.int("first") < 0:
                raise ManifestError(f"{where}: first= must not be negative")
            if e.int("space", 0) < 0:
                raise ManifestError(f"{where}: space= must not be negative")
        elif e.kind == "font":
            if not e.get("file"):
                raise ManifestError(f"{where}: font needs file=")
            if e.int("size") < 1:
                raise ManifestError(f"{where}: size must be at least 1")
        elif e.kind == "image":
            file = e.get("file")
            if not file or "/" in file or file.startswith("."):
                raise ManifestError(f"{where}: image needs a plain file= name")
        elif e.kind == "sound":
            if e.get("loop", "0") not in ("0", "1"):
                raise ManifestError(f"{where}: loop must be 0 or 1")
