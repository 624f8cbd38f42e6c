"""What the end-to-end tests know of the save files, written down once: the
offsets as the file format gives them (not taken from the program), the
slots' file names, and which slots a game folder offers, read off its files.
"""

import os
import stat

# The number of party members, the hero included: one byte.
PARTY_SIZE = 285805

# Member k's record of 1024 bytes starts here; the fields below are offsets
# in it.
MEMBER_RECORD_BASE = 1136790
MEMBER_RECORD_SIZE = 1024

GOLD = 0  # word, ZOLOTO
FIRST_WEAPON = 26  # word, Edit1
ONE_HANDED = 54  # byte, Edit4
LEVEL = 123  # byte, UROVEN

SLOT_COUNT = 11
CATALOG = 'konung3.sav'
CATALOG_FIELD = 50  # bytes of a slot's name in the catalog's first line


def record(member):
    return MEMBER_RECORD_BASE + MEMBER_RECORD_SIZE * member


def slot_file(slot):
    """Slots 0 to 9 end in their digit, slot 10 in the letter a."""
    return 'konung3.sa' + '0123456789a'[slot]


def slot_button(slot):
    """The slot chooser's buttons are numbered from 1, for slots from 0."""
    return slot + 1


def byte(data, offset):
    return data[offset]


def word(data, offset):
    return data[offset] | data[offset + 1] << 8


def catalog_name_length(catalog, slot):
    field = catalog[CATALOG_FIELD * slot:CATALOG_FIELD * (slot + 1)]
    return len(field.split(b'\0', 1)[0])


class SlotPlan:
    """Which slots a game folder offers: those whose file is there and may be
    written by someone. A file without any write bit is read-only for every
    user, root included; a missing file offers nothing."""

    def __init__(self, folder):
        self.missing, self.read_only, self.available = [], [], []
        for slot in range(SLOT_COUNT):
            try:
                mode = os.stat(os.path.join(folder, slot_file(slot))).st_mode
            except FileNotFoundError:
                self.missing.append(slot)
                continue
            writable = stat.S_ISREG(mode) and mode & (stat.S_IWUSR | stat.S_IWGRP | stat.S_IWOTH)
            (self.available if writable else self.read_only).append(slot)

    def buttons(self, extra=()):
        """The slot chooser's buttons that should be enabled, with those of
        the slots given, whose files have appeared since."""
        return sorted(slot_button(slot) for slot in set(self.available) | set(extra))
