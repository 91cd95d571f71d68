#!/usr/bin/env python3
"""Prints the syllable table of the base-560 numerals as C initialiser rows.

Digit i = 40*c + 8*v + f stands for the Hangul syllable with initial c of
the fourteen plain consonants, vowel v of (a, eo, o, u, i) and final f of
(none, g, n, l, m, b, s, ng); the table holds its code page 949 bytes, lead
byte first. The output replaces the rows of zrsys560ch in
ostrel/Sys560Table_StaticLib.cpp; the ostrel tests check the table against
the same rule through glibc's iconv.
"""

INITIALS = (0, 2, 3, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17, 18)
VOWELS = (0, 4, 8, 13, 20)
FINALS = (0, 1, 4, 8, 16, 17, 19, 21)


def syllable(digit):
    c, rest = divmod(digit, 40)
    v, f = divmod(rest, 8)
    return chr(0xAC00 + (INITIALS[c] * 21 + VOWELS[v]) * 28 + FINALS[f])


def main():
    for row in range(0, 560, 8):
        chars = [syllable(d) for d in range(row, row + 8)]
        cells = []
        for ch in chars:
            code = ch.encode("cp949")
            assert len(code) == 2
            cells.append("{0x%02X,0x%02X}" % (code[0], code[1]))
        print("    %s, // %3d %s" % (",".join(cells), row, "".join(chars)))


if __name__ == "__main__":
    main()
