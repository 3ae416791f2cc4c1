#!/usr/bin/env python3
"""Writes the game's character set from Debian's console fonts.

Reads the 8 x 14 VGA console fonts of the package console-setup-linux (PSF files with a
Unicode table), maps each code page 437 byte to its Unicode character and takes its glyph from
the first font that draws it with a glyph of its own (not empty, not shared with another code
page 437 character, which is how the fonts stand in for what they lack); the box-drawing
characters all come from one font. Writes platform/machine/font_cp437.cpp (the 256 glyphs) and
platform/machine/cp437.cpp (the byte <-> Unicode table). Standard library only.

    tools/make_font.py [--fonts DIR] [--doc DIR] [--out DIR]

Prints every code point that no font had; such a byte gets a blank glyph.
"""

import argparse
import gzip
import os
import sys

# The VGA fonts first, Latin and Unicode ones before the rest: they hold the symbols, box
# drawing and accented letters. Then, for the few characters that no VGA font draws, two
# public-domain fonts of the same package: Goha 14 (whose arrowheads are the VGA ones) and
# the 7 x 14 "Fixed" font.
FONT_ORDER = [
    "Uni2-VGA14", "Uni1-VGA14", "Lat15-VGA14", "Lat2-VGA14", "Lat7-VGA14", "Lat38-VGA14",
    "FullGreek-VGA14", "Greek-VGA14", "FullCyrSlav-VGA14", "CyrSlav-VGA14", "CyrKoi-VGA14",
    "Ethiopian-Goha14", "Uni2-Fixed14", "Uni3-Fixed14",
]

# The graphic characters that code page 437 shows for the control bytes 0x01-0x1F and 0x7F.
CONTROL_SYMBOLS = {
    0x01: 0x263A, 0x02: 0x263B, 0x03: 0x2665, 0x04: 0x2666, 0x05: 0x2663, 0x06: 0x2660,
    0x07: 0x2022, 0x08: 0x25D8, 0x09: 0x25CB, 0x0A: 0x25D9, 0x0B: 0x2642, 0x0C: 0x2640,
    0x0D: 0x266A, 0x0E: 0x266B, 0x0F: 0x263C, 0x10: 0x25BA, 0x11: 0x25C4, 0x12: 0x2195,
    0x13: 0x203C, 0x14: 0x00B6, 0x15: 0x00A7, 0x16: 0x25AC, 0x17: 0x21A8, 0x18: 0x2191,
    0x19: 0x2193, 0x1A: 0x2192, 0x1B: 0x2190, 0x1C: 0x221F, 0x1D: 0x2194, 0x1E: 0x25B2,
    0x1F: 0x25BC, 0x7F: 0x2302,
}

# Glyphs to refuse: the VGA fonts that have ⁿ draw a circled C (a copyright sign) for it.
REFUSED = {0x207F: bytes.fromhex("0000003c4299a5a1a599423c0000")}

# The single and double lines and their joints, 0xB3-0xDA, all taken from one font.
BOX_DRAWING = range(0xB3, 0xDB)

HEIGHT = 14


def cp437_table():
    """The Unicode character of each of the 256 bytes."""
    table = []
    for byte in range(256):
        if byte in CONTROL_SYMBOLS:
            table.append(CONTROL_SYMBOLS[byte])
        elif byte == 0:
            table.append(0)
        else:
            table.append(ord(bytes([byte]).decode("cp437")))
    return table


def read_psf(path):
    """The glyphs of a PSF font and the map from Unicode code point to glyph index."""
    with gzip.open(path, "rb") as f:
        data = f.read()
    mapping = {}
    if data[:2] == b"\x36\x04":  # PSF 1
        mode, charsize = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        width, height, start = 8, charsize, 4
        glyphs = [data[start + i * charsize:start + (i + 1) * charsize] for i in range(count)]
        pos = start + count * charsize
        if mode & 0x02:
            for index in range(count):
                in_sequence = False
                while True:
                    value = int.from_bytes(data[pos:pos + 2], "little")
                    pos += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        mapping.setdefault(value, index)
    elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF 2
        header = [int.from_bytes(data[i:i + 4], "little") for i in range(0, 32, 4)]
        _, _, headersize, flags, count, charsize, height, width = header
        glyphs = [data[headersize + i * charsize:headersize + (i + 1) * charsize] for i in range(count)]
        pos = headersize + count * charsize
        if flags & 0x01:
            for index in range(count):
                end = data.index(b"\xff", pos)
                entry, pos = data[pos:end], end + 1
                singles = entry.split(b"\xfe")[0]
                for ch in singles.decode("utf-8"):
                    mapping.setdefault(ord(ch), index)
    else:
        raise ValueError(f"{path}: not a PSF font")
    if width != 8 or height != HEIGHT:
        raise ValueError(f"{path}: {width} x {height}, not 8 x {HEIGHT}")
    return glyphs, mapping


def own_glyph(glyphs, mapping, code, table):
    """Whether the font draws `code` with a glyph of its own. The fonts stand in for characters
    they lack with a similar one (a single line for a double one, say); a glyph that the font
    also maps to another code page 437 character is such a stand-in."""
    if code not in mapping:
        return False
    index = mapping[code]
    if bytes(glyphs[index]) == REFUSED.get(code) or not any(glyphs[index]):
        return False  # a wrong glyph, or an empty one (Uni2-VGA14 has one for ¶)
    return all(other == code or mapping.get(other) != index for other in table)


def box_drawing_font(fonts, table):
    """The first font with every box-drawing character of its own, so the lines all meet."""
    for name, glyphs, mapping in fonts:
        if all(own_glyph(glyphs, mapping, table[b], table) for b in BOX_DRAWING):
            return name
    return None


def package_version():
    try:
        with open("/var/lib/dpkg/status", encoding="utf-8", errors="replace") as f:
            block = None
            for line in f:
                if line.startswith("Package: "):
                    block = line.split(": ", 1)[1].strip()
                elif block == "console-setup-linux" and line.startswith("Version: "):
                    return line.split(": ", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def licence_note(doc_dir):
    path = os.path.join(doc_dir, "copyright")
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                if "public domain" in line:
                    return line.strip()
    except OSError:
        pass
    return "(licence note not found)"


def source_notice(doc_dir, section):
    """The lines of one section ("== name ...") of copyright.fonts.gz, without its heading."""
    path = os.path.join(doc_dir, "copyright.fonts.gz")
    try:
        with gzip.open(path, "rt", encoding="utf-8") as f:
            lines = f.read().splitlines()
    except OSError:
        return []
    out, inside = [], False
    for line in lines:
        if line.startswith("== "):
            if inside:
                break
            inside = section in line
            continue
        if inside:
            out.append(line)
    while out and not out[-1].strip():
        out.pop()
    while out and not out[0].strip():
        out.pop(0)
    return out


def describe(code):
    if code < 0x20 or 0x7F <= code < 0xA0:
        return f"U+{code:04X}"
    ch = chr(code)
    return f"U+{code:04X} {ch}" if ch not in "\\'" else f"U+{code:04X}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--fonts", default="/usr/share/consolefonts")
    parser.add_argument("--doc", default="/usr/share/doc/console-setup-linux")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform"))
    args = parser.parse_args()

    fonts = []
    for name in FONT_ORDER:
        path = os.path.join(args.fonts, name + ".psf.gz")
        if os.path.exists(path):
            fonts.append((name, *read_psf(path)))
    if not fonts:
        sys.exit(f"no VGA 14-line fonts in {args.fonts}")

    table = cp437_table()
    rows, missing, used = [], [], set()
    box_font = box_drawing_font(fonts, table)
    for byte, code in enumerate(table):
        source, glyph = None, bytes(HEIGHT)
        if code in (0x00, 0x20, 0xA0):
            source = "blank"  # NUL, space and no-break space show nothing in any font
        else:
            candidates = [f for f in fonts if f[0] == box_font] if byte in BOX_DRAWING and box_font else fonts
            for name, glyphs, mapping in candidates:
                if own_glyph(glyphs, mapping, code, table):
                    source, glyph = name, glyphs[mapping[code]]
                    used.add(name + ".psf.gz")
                    break
        if source is None:
            missing.append(f"0x{byte:02X} ({describe(code)})")
            source = "no font had it: blank"
        rows.append((byte, code, source, glyph))

    version = package_version()
    note = licence_note(args.doc)
    generated = "Generated by tools/make_font.py; do not edit by hand."

    with open(os.path.join(args.out, "font_cp437.cpp"), "w", encoding="utf-8") as out:
        out.write(f"// The standard PC 8 x 14 character set, code page 437. {generated}\n")
        out.write(f"// Glyphs from the VGA 14-line console fonts of Debian's package console-setup-linux\n")
        out.write(f"// ({version}), /usr/share/consolefonts/: {', '.join(sorted(used))}.\n")
        out.write(f"// Licence, from /usr/share/doc/console-setup-linux/copyright: \"{note}\"\n")
        if any("VGA" in name for name in used):
            out.write("// The VGA fonts are built from u_vga16.bdf, whose notice (copyright.fonts.gz) reads:\n")
            for line in source_notice(args.doc, "u_vga16.bdf"):
                out.write(f"//   {line}".rstrip() + "\n")
        if any("VGA" not in name for name in used):
            out.write("// The Goha and Fixed (7 x 14) fonts are public domain (copyright.fonts.gz).\n")
        out.write("// Each glyph is 14 rows from the top, bit 7 the leftmost pixel.\n")
        if missing:
            out.write(f"// No font had: {', '.join(missing)}; those glyphs are blank.\n")
        out.write('#include "platform/machine/font_cp437.h"\n\nnamespace platform {\n\n')
        out.write("const std::array<Glyph, 256> fontCp437 = {{\n")
        for byte, code, source, glyph in rows:
            values = ", ".join(f"0x{b:02X}" for b in glyph)
            out.write(f"    {{{values}}},  // 0x{byte:02X} {describe(code)} ({source})\n")
        out.write("}};\n\n}  // namespace platform\n")

    with open(os.path.join(args.out, "cp437.cpp"), "w", encoding="utf-8") as out:
        out.write(f"// Code page 437 and Unicode, both ways. {generated}\n")
        out.write("// Bytes 0x01-0x1F and 0x7F stand for the graphic characters that the PC shows for them.\n")
        out.write('#include "platform/machine/cp437.h"\n\n#include <array>\n\nnamespace platform {\n\n')
        out.write("namespace {\n\nconstexpr std::array<char32_t, 256> unicodeOf = {\n")
        for start in range(0, 256, 8):
            values = ", ".join(f"0x{table[b]:04X}" for b in range(start, start + 8))
            out.write(f"    {values},  // 0x{start:02X}\n")
        out.write("};\n\n}  // namespace\n\n")
        out.write("char32_t unicodeFromCp437(std::uint8_t byte) { return unicodeOf[byte]; }\n\n")
        out.write("std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {\n")
        out.write("    if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);\n")
        out.write("    for (std::size_t byte = 0; byte < unicodeOf.size(); ++byte)\n")
        out.write("        if (unicodeOf[byte] == character) return static_cast<std::uint8_t>(byte);\n")
        out.write("    return std::nullopt;\n}\n\n}  // namespace platform\n")

    for entry in missing:
        print(f"no font had {entry}", file=sys.stderr)
    print(f"wrote 256 glyphs from {', '.join(sorted(used))}; {len(missing)} missing")


if __name__ == "__main__":
    main()
