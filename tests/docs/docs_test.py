#!/usr/bin/env python3
"""The documents that tell a modder the zone limits and the label places
say what the game plays by (orvanel_rules, read from game/rules.h): each
names all four zones' x ranges and all four labels' corners and size, and
every one of them is right.

usage: docs_test.py DOCUMENT..."""

import re
import sys

from orvanel_rules import LABEL_TEXT, LABELS, SCREEN_W, ZONES

NUMBER = r"(\d+)"


def zone_words():
    """The words each document uses for the zones, from the rules."""
    (_, first), *middle, (last, _) = ZONES
    assert SCREEN_W == ZONES[-1][1]
    words = [f"zone 1 below x {first}"]
    words += [f"zone {i + 2} from {low} to {high - 1}" for i, (low, high) in enumerate(middle)]
    words.append(f"zone {len(ZONES)} from {last} on")
    return words


def problems_in(path):
    text = re.sub(r"\s+", " ", open(path, encoding="utf-8").read())
    problems = []
    # Every zone as the rules have it, and no other zone limits.
    for words in zone_words():
        if words not in text:
            problems.append(f"no '{words}'")
    for zone, low in re.findall(r"zone (\d) from " + NUMBER, text):
        if int(zone) > len(ZONES) or int(low) != ZONES[int(zone) - 1][0]:
            problems.append(f"zone {zone} from {low}: want {ZONES[min(int(zone), len(ZONES)) - 1][0]}")
    # Every label's corner, and its size.
    places = {int(z): (int(x), int(y)) for z, x, y in re.findall(r"zone (\d) at \((\d+), (\d+)\)", text)}
    want = {i + 1: corner for i, corner in enumerate(LABELS)}
    if places != want:
        problems.append(f"label corners: have {places}, want {want}")
    size = f"{8 * len(LABEL_TEXT)} [x×] 8 pixels"
    if not re.search(size, text):
        problems.append(f"no label size '{8 * len(LABEL_TEXT)} x 8 pixels'")
    return problems


def main():
    failed = False
    for path in sys.argv[1:]:
        for problem in problems_in(path):
            print(f"{path}: {problem}")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
