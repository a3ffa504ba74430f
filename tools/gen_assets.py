#!/usr/bin/env python3
"""Builds the game's asset folder from assets/manifest.txt: placeholder sprite strips, sounds,
sprite fonts, copies of the TTF fonts, loose images and the shaders. A file an artist puts in
assets/art/sprites/<name>.png or assets/art/sounds/<name>.wav replaces the placeholder.

    python3 tools/gen_assets.py --manifest assets/manifest.txt --out build/x/assets
"""

import argparse
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from PIL import Image  # noqa: E402

from assets import fonts, manifest, sounds, sprites  # noqa: E402
from assets.pixel import FONT_DIR, draw, new, outline, strip  # noqa: E402


class GenerationError(Exception):
    pass


def write_if_changed(path, data):
    """Keeps the old file (and its time stamp) when nothing changed, so dependants do not rebuild."""
    if path.exists() and path.read_bytes() == data:
        return
    path.write_bytes(data)


def png_bytes(img):
    import io
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=False)
    return out.getvalue()


def sprite_strip(e, art_dir):
    dropped = art_dir / "sprites" / f"{e.name}.png"
    want = (e.w * e.frames, e.h)
    if dropped.exists():
        with Image.open(dropped) as img:
            if img.size != want:
                raise GenerationError(
                    f"{dropped}: is {img.size[0]}x{img.size[1]}, but the manifest declares {e.name} as "
                    f"{e.frames} frame(s) of {e.w}x{e.h}, so the strip must be {want[0]}x{want[1]}")
            return img.convert("RGBA")
    art = e.get("art")
    if art == "font":
        frames = fonts.build(e)
    elif art in sprites.RECIPES:
        frames = sprites.RECIPES[art](e)
    else:
        raise GenerationError(f"line {e.line}: {e.name}: unknown art={art} and no {dropped} to use instead")
    if len(frames) != e.frames:
        raise GenerationError(f"{e.name}: art={art} made {len(frames)} frames, the manifest declares {e.frames}")
    for f in frames:
        if f.size != (e.w, e.h):
            raise GenerationError(f"{e.name}: art={art} made a {f.size[0]}x{f.size[1]} frame, "
                                  f"the manifest declares {e.w}x{e.h}")
    return strip([f.convert("RGBA") for f in frames])


def close_image():
    # The web view's close button: a white cross on a dark disc.
    small = new(32, 32)
    d = draw(small)
    d.ellipse((1, 1, 30, 30), fill=(40, 42, 60, 230))
    d.line((10, 10, 21, 21), fill=(244, 244, 244, 255), width=4)
    d.line((10, 21, 21, 10), fill=(244, 244, 244, 255), width=4)
    return outline(small).resize((64, 64), Image.NEAREST)


IMAGES = {"img_close": close_image}


def check_wav(path):
    try:
        with wave.open(str(path), "rb") as w:
            got = (w.getsampwidth() * 8, w.getnchannels(), w.getframerate())
            if got != (16, 1, sounds.RATE):
                raise GenerationError(f"{path}: is {got[0]}-bit, {got[1]} channel(s), {got[2]} Hz; the game "
                                      f"loads 16-bit PCM mono {sounds.RATE} Hz")
    except (wave.Error, EOFError) as err:
        raise GenerationError(f"{path}: not a readable PCM WAV file ({err})")


def check_dropped_names(entries, art_dir):
    """A dropped-in file whose name matches no entry would be silently ignored: refuse it."""
    wanted = {
        "sprites": {f"{e.name}.png" for e in entries if e.kind == "sprite"},
        "sounds": {f"{e.name}.wav" for e in entries if e.kind == "sound"},
        "images": {e.get("file") for e in entries if e.kind == "image"},
    }
    for sub, names in wanted.items():
        folder = art_dir / sub
        if not folder.is_dir():
            continue
        for f in sorted(folder.iterdir()):
            if f.is_file() and not f.name.startswith(".") and f.name not in names:
                raise GenerationError(f"{f}: no {sub[:-1]} of that name in the manifest "
                                      f"(a dropped-in file must be named after its entry)")


def generate(manifest_path, out, source_dir):
    try:
        entries = manifest.parse(manifest_path.read_text(encoding="utf-8"))
    except manifest.ManifestError as err:
        raise GenerationError(f"{manifest_path}: {err}")
    art_dir = source_dir / "art"
    check_dropped_names(entries, art_dir)
    for sub in ("sprites", "sounds", "fonts", "images", "shaders"):
        (out / sub).mkdir(parents=True, exist_ok=True)

    synthesized = None
    for e in entries:
        if e.kind == "sprite":
            try:
                img = sprite_strip(e, art_dir)
            except ValueError as err:
                raise GenerationError(f"line {e.line}: {e.name}: {err}")
            write_if_changed(out / "sprites" / f"{e.name}.png", png_bytes(img))
        elif e.kind == "sound":
            dropped = art_dir / "sounds" / f"{e.name}.wav"
            target = out / "sounds" / f"{e.name}.wav"
            if dropped.exists():
                check_wav(dropped)
                write_if_changed(target, dropped.read_bytes())
                continue
            if synthesized is None:
                synthesized = sounds.all_sounds()
            if e.name not in synthesized:
                raise GenerationError(f"line {e.line}: {e.name}: no synthesised sound of that name "
                                      f"and no {dropped} to use instead")
            tmp = target.with_suffix(".tmp")
            sounds.write_wav(tmp, synthesized[e.name])
            write_if_changed(target, tmp.read_bytes())
            tmp.unlink()
        elif e.kind == "font":
            src = Path(FONT_DIR) / e.get("file")
            if not src.exists():
                raise GenerationError(f"line {e.line}: {e.name}: {src} is missing (Debian package fonts-dejavu-core)")
            write_if_changed(out / "fonts" / e.get("file"), src.read_bytes())
        elif e.kind == "image":
            dropped = art_dir / "images" / e.get("file")
            if dropped.exists():
                data = dropped.read_bytes()
            elif e.name in IMAGES:
                data = png_bytes(IMAGES[e.name]())
            else:
                raise GenerationError(f"line {e.line}: {e.name}: no placeholder for it and no {dropped}")
            write_if_changed(out / "images" / e.get("file"), data)
        elif e.kind == "shader":
            found = False
            for ext in ("vert", "frag"):
                src = source_dir / "shaders" / f"{e.name}.{ext}"
                if src.exists():
                    found = True
                    write_if_changed(out / "shaders" / src.name, src.read_bytes())
            if not found:
                print(f"gen_assets: note: {e.name} has no source in {source_dir / 'shaders'} yet", file=sys.stderr)
    # Shared shader pieces (includes and the like) go along too.
    shader_src = source_dir / "shaders"
    if shader_src.is_dir():
        for src in sorted(shader_src.iterdir()):
            if src.is_file():
                write_if_changed(out / "shaders" / src.name, src.read_bytes())
    write_if_changed(out / "manifest.txt", manifest_path.read_bytes())
    return entries


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--manifest", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--stamp", type=Path, help="file to touch when everything was written")
    args = parser.parse_args(argv)
    try:
        entries = generate(args.manifest, args.out, args.manifest.resolve().parent)
    except GenerationError as err:
        print(f"gen_assets: error: {err}", file=sys.stderr)
        return 1
    if args.stamp:
        args.stamp.write_text(f"{len(entries)} assets\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
