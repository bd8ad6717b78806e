#!/usr/bin/env python3
"""Writes pdf/PdfFontWidths.cpp: the WinAnsi widths (codes 32..255) of the twelve
standard faces, read from the AFM files of Debian's fonts-urw-base35 package,
whose faces are metric-compatible with the standard 14 fonts.

usage: gen_afm_widths.py [AFM_FOLDER] > pdf/PdfFontWidths.cpp
"""
import os
import sys

# Glyph names of the WinAnsi encoding, codes 32..255; None for unused codes.
WIN_ANSI = {
    32: "space", 33: "exclam", 34: "quotedbl", 35: "numbersign", 36: "dollar", 37: "percent",
    38: "ampersand", 39: "quotesingle", 40: "parenleft", 41: "parenright", 42: "asterisk",
    43: "plus", 44: "comma", 45: "hyphen", 46: "period", 47: "slash", 48: "zero", 49: "one",
    50: "two", 51: "three", 52: "four", 53: "five", 54: "six", 55: "seven", 56: "eight",
    57: "nine", 58: "colon", 59: "semicolon", 60: "less", 61: "equal", 62: "greater",
    63: "question", 64: "at", 91: "bracketleft", 92: "backslash", 93: "bracketright",
    94: "asciicircum", 95: "underscore", 96: "grave", 123: "braceleft", 124: "bar",
    125: "braceright", 126: "asciitilde", 127: None,
    128: "Euro", 129: None, 130: "quotesinglbase", 131: "florin", 132: "quotedblbase",
    133: "ellipsis", 134: "dagger", 135: "daggerdbl", 136: "circumflex", 137: "perthousand",
    138: "Scaron", 139: "guilsinglleft", 140: "OE", 141: None, 142: "Zcaron", 143: None,
    144: None, 145: "quoteleft", 146: "quoteright", 147: "quotedblleft", 148: "quotedblright",
    149: "bullet", 150: "endash", 151: "emdash", 152: "tilde", 153: "trademark", 154: "scaron",
    155: "guilsinglright", 156: "oe", 157: None, 158: "zcaron", 159: "Ydieresis",
    160: "space", 161: "exclamdown", 162: "cent", 163: "sterling", 164: "currency", 165: "yen",
    166: "brokenbar", 167: "section", 168: "dieresis", 169: "copyright", 170: "ordfeminine",
    171: "guillemotleft", 172: "logicalnot", 173: "hyphen", 174: "registered", 175: "macron",
    176: "degree", 177: "plusminus", 178: "twosuperior", 179: "threesuperior", 180: "acute",
    181: "mu", 182: "paragraph", 183: "periodcentered", 184: "cedilla", 185: "onesuperior",
    186: "ordmasculine", 187: "guillemotright", 188: "onequarter", 189: "onehalf",
    190: "threequarters", 191: "questiondown", 215: "multiply", 247: "divide",
}
for c in range(65, 91):
    WIN_ANSI[c] = chr(c)
for c in range(97, 123):
    WIN_ANSI[c] = chr(c)
LATIN1_LETTERS = [
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex",
    "Idieresis", "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis",
    None, "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn",
    "germandbls",
]
for i, name in enumerate(LATIN1_LETTERS):
    if name:
        WIN_ANSI[192 + i] = name
        if name not in ("germandbls",):
            lower = {"AE": "ae", "Eth": "eth", "Oslash": "oslash", "Thorn": "thorn"}.get(
                name, name[0].lower() + name[1:])
            WIN_ANSI[224 + i] = lower
WIN_ANSI[255] = "ydieresis"

# The non-breaking space and the soft hyphen measure 0 in the proportional faces.
ZERO_IN_PROPORTIONAL = {160, 173}

FACES = [  # (array name, AFM file, fixed pitch)
    ("FIXED_WIDTH_W_ARRAY", "NimbusMonoPS-Regular.afm", True),
    ("FIXED_WIDTH_BOLD_W_ARRAY", "NimbusMonoPS-Bold.afm", True),
    ("FIXED_WIDTH_ITALIC_W_ARRAY", "NimbusMonoPS-Italic.afm", True),
    ("FIXED_WIDTH_BOLDITALIC_W_ARRAY", "NimbusMonoPS-BoldItalic.afm", True),
    ("ARIAL_W_ARRAY", "NimbusSans-Regular.afm", False),
    ("ARIAL_BOLD_W_ARRAY", "NimbusSans-Bold.afm", False),
    ("ARIAL_ITALIC_W_ARRAY", "NimbusSans-Italic.afm", False),
    ("ARIAL_BOLDITALIC_W_ARRAY", "NimbusSans-BoldItalic.afm", False),
    ("TIMES_ROMAN_W_ARRAY", "NimbusRoman-Regular.afm", False),
    ("TIMES_BOLD_W_ARRAY", "NimbusRoman-Bold.afm", False),
    ("TIMES_ITALIC_W_ARRAY", "NimbusRoman-Italic.afm", False),
    ("TIMES_BOLDITALIC_W_ARRAY", "NimbusRoman-BoldItalic.afm", False),
]


def read_afm(path):
    widths = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = {}
            for part in line.split(";"):
                words = part.split()
                if len(words) >= 2:
                    fields[words[0]] = words[1]
            if "N" in fields and "WX" in fields:
                widths.setdefault(fields["N"], int(round(float(fields["WX"]))))
    return widths


def face_widths(folder, afm, fixed):
    glyphs = read_afm(os.path.join(folder, afm))
    out = []
    for code in range(32, 256):
        name = WIN_ANSI.get(code)
        if fixed:
            if name is not None and glyphs.get(name, 600) != 600:
                sys.exit(f"{afm}: {name} is not 600 wide")
            out.append(600)
            continue
        if name is None or code in ZERO_IN_PROPORTIONAL:
            out.append(0)
            continue
        if name not in glyphs:
            sys.exit(f"{afm}: no glyph {name} for code {code}")
        out.append(glyphs[name])
    return out


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/type1/urw-base35"
    print("// Generated by pdf/tools/gen_afm_widths.py from the AFM files of fonts-urw-base35.")
    print("// Do not edit: regenerate instead.")
    print('#include "pdf/PdfFonts.h"')
    print()
    for array, afm, fixed in FACES:
        widths = face_widths(folder, afm, fixed)
        print(f"// {afm}, WinAnsi codes 32 to 255")
        print(f"const std::array<std::int16_t, 224> {array} = {{")
        for row in range(0, 224, 16):
            print("    " + ", ".join(str(w) for w in widths[row:row + 16]) + ",")
        print("};")
        print()


if __name__ == "__main__":
    main()
