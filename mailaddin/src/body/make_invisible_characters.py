#!/usr/bin/python3
"""Writes invisible_characters.cpp: the code points that Unicode marks as
White_Space (PropList.txt) or Default_Ignorable_Code_Point
(DerivedCoreProperties.txt), as sorted ranges.

Made from Debian's unicode-data (/usr/share/unicode, which scripts/setup.sh
installs); run it again when that package brings a new Unicode version:

  mailaddin/src/body/make_invisible_characters.py [--data /usr/share/unicode]

The test of the table (invisible_characters_test.cpp) reads the same files
and holds the table to them over every code point.
"""

import argparse
import os
import re

DATA = "/usr/share/unicode"
PROPERTIES = {"PropList.txt": "White_Space", "DerivedCoreProperties.txt": "Default_Ignorable_Code_Point"}
LINE = re.compile(r"^([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*;\s*(\w+)")


def code_points(data):
    points, version = set(), None
    for name, wanted in PROPERTIES.items():
        with open(os.path.join(data, name), encoding="utf-8") as f:
            for line in f:
                found = re.match(r"^# \w+-(\d+\.\d+\.\d+)\.txt", line)
                if found and version is None:
                    version = found.group(1)
                match = LINE.match(line)
                if match and match.group(3) == wanted:
                    first = int(match.group(1), 16)
                    points.update(range(first, int(match.group(2) or match.group(1), 16) + 1))
    return points, version


def ranges(points):
    out = []
    for point in sorted(points):
        if out and out[-1][1] + 1 == point:
            out[-1][1] = point
        else:
            out.append([point, point])
    return out


def main():
    arguments = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    arguments.add_argument("--data", default=DATA, help="Unicode's data files")
    arguments.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                         "invisible_characters.cpp"))
    options = arguments.parse_args()
    points, version = code_points(options.data)
    rows = ["    {0x%04X, 0x%04X}," % (first, last) for first, last in ranges(points)]
    with open(options.out, "w", encoding="utf-8", newline="\n") as f:
        f.write("""// Made by make_invisible_characters.py from Unicode %s's PropList.txt
// and DerivedCoreProperties.txt (Debian's unicode-data): edit that, not this.
#include "invisible_characters.h"

#include <algorithm>
#include <iterator>

namespace invitation_html {

namespace {

struct Range {
  char32_t first, last;
};

// White_Space or Default_Ignorable_Code_Point, sorted; a range a line.
// clang-format off
constexpr Range kInvisible[] = {
%s
};
// clang-format on

}  // namespace

bool IsWhiteSpaceOrIgnorable(char32_t c) {
  const Range* after =
      std::upper_bound(std::begin(kInvisible), std::end(kInvisible), c,
                       [](char32_t point, const Range& range) { return point < range.first; });
  return after != std::begin(kInvisible) && c <= std::prev(after)->last;
}

}  // namespace invitation_html
""" % (version, "\n".join(rows)))


if __name__ == "__main__":
    main()
