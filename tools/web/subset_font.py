#!/usr/bin/env python3
"""Cuts a font down to the characters the game can show, for the browser build.

The characters are every printable ASCII one and every other character in the game's data
(the scene files) and in its sources (texts built in code). Glyph outlines, hinting and
kerning are kept, so the cut font draws those characters exactly as the whole one does.

    subset_font.py --font FILE --out FILE --text-from DIR_OR_FILE...
"""
import argparse
import logging
import os
import sys

from fontTools import subset

TEXT_SUFFIXES = (".json", ".cpp", ".h")


def characters(paths):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        files = []
        if os.path.isdir(path):
            for root, _, names in os.walk(path):
                files += [os.path.join(root, n) for n in names if n.endswith(TEXT_SUFFIXES)]
        else:
            files.append(path)
        for f in sorted(files):
            with open(f, encoding="utf-8") as text:
                chars.update(c for c in text.read() if ord(c) > 0x7F)
    return "".join(sorted(chars))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--font", required=True, help="the whole font file")
    parser.add_argument("--out", required=True, help="the cut font file to write")
    parser.add_argument("--text-from", nargs="+", required=True, help="folders or files whose characters to keep")
    args = parser.parse_args()
    if not os.path.isfile(args.font):
        sys.exit(f"subset_font: no font file {args.font} (install fonts-nanum)")
    # Tables only a font editor reads are dropped without a word.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)
    text = characters(args.text_from)
    options = subset.Options()
    options.layout_features = ["*"]
    options.hinting = True
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(args.font, options)
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    tmp = args.out + ".tmp"
    subset.save_font(font, tmp, options)
    os.replace(tmp, args.out)
    print(f"{os.path.basename(args.out)}: {len(text)} characters, "
          f"{os.path.getsize(args.font)} -> {os.path.getsize(args.out)} bytes")


if __name__ == "__main__":
    main()
