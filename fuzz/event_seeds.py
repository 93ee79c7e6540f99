#!/usr/bin/env python3
"""Writes the seeds of fuzz_events into fuzz/seeds/events/: small inputs that reach the duel.

The encoding is fuzz_events.cpp's: an opcode byte (its low five bits the kind, its high three a
small count) and its operand bytes. Run it again when that encoding changes; t_outside_test_mode
there is an input the fuzzer found, not written here.
"""
import os

# Opcodes: the first index of each kind in the target's kKinds table.
TAP, DRAG, CARD, PRESS, PRESSMOVE, MOVE, RELEASE, MENU, NODE, KEY, STEP, WINDOW, FRAME, JUMP = (
    0, 5, 8, 11, 13, 14, 15, 17, 19, 22, 26, 29, 30, 31)
KEYS = ["T", "X", "J", "Z", "A", "Q", "D", "Enter", "Escape", "Backspace"] + [str(i) for i in range(10)]
# Indexes into the random runs' node names.
SCRIPT, SELECT_Y, SELECT_N, MENU_BACK, ATTACK_COMPUTER, PLAYER_DECK = 0, 1, 2, 4, 9, 11


def key(name):
    return [KEY, KEYS.index(name)]


def step(eights):  # 8 * eights frames, eights from 1 to 8
    return [STEP | ((eights - 1) << 5)]


def node(i):
    return [NODE, i]


def place(i):  # the i-th place a player would touch, no jitter
    return [0x83, i]


def title_to_deck(deck):
    """Past the title and the opening text to the deck choice, at the debug speed."""
    b = step(1) + key("Z") + step(1) + [TAP, 64, 128] + step(4)
    for _ in range(10):
        b += node(SCRIPT) + step(1) + node(SELECT_Y if deck == 0 else SELECT_N) + step(1)
    return b


def play(rounds, salt=0):
    """What the simple player does: the text, the deck, a hand card to its arrow, a place, an attack."""
    b = []
    for i in range(rounds):
        b += node(SCRIPT) + step(1) + node(SCRIPT) + node(PLAYER_DECK) + step(1)
        b += [CARD | (4 << 5), i % 5, 1] + step(2) + node(SCRIPT) + [TAP] + place((i * 3 + salt) % 8) + step(1)
        if i % 3 == 2:
            b += node(ATTACK_COMPUTER) + step(2)
    return b


SEEDS = {
    "deck0": title_to_deck(0) + play(30),
    "deck1": title_to_deck(1) + play(30, 3),
    # The menu in the duel: opened, two places touched under it, closed.
    "menu": title_to_deck(1) + play(8) + [MENU] + step(1) + [TAP] + place(38) + step(1) + [TAP] + place(39)
    + node(MENU_BACK) + play(8),
    "jump": [JUMP | (1 << 5), 20] + step(2) + play(20) + [JUMP, 30] + play(10),
    # A jump typed with J, then T in test mode.
    "typed_jump": title_to_deck(0) + play(4) + key("J") + key("2") + key("4") + key("Enter") + step(2) + play(6)
    + key("T") + step(4) + play(6),
    # Frames holding several events: a press, a release and T twice at once; a tap in one frame.
    "one_frame": step(2) + [FRAME | (3 << 5), 0, 0x83, 0, 2, 0x83, 0, 3 | (0 << 2), 3 | (0 << 2)] + title_to_deck(0)
    + [FRAME | (1 << 5), 0, 0x83, 2, 2, 0x83, 2] + play(10),
}

if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "events")
    os.makedirs(out, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bytes(data))
