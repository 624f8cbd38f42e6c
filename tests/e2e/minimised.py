#!/usr/bin/env python3
"""The editor cannot be lost: it asks the window manager for a title bar
and a border only (the Motif hints' decorations as well as its functions),
and when a window manager minimises it anyway, a slot button brings it back
to the front, active, on the new slot."""

import re

from checks import check, wait_for
from run import main
from savefacts import PARTY_SIZE, slot_file

# The Motif hints: flags (1 functions, 2 decorations), functions (4 move),
# decorations (2 border, 8 title; 16 menu, 32 minimise, 64 maximise).
TITLE_BAR_ONLY = [0x3, 0x4, 0xA]


def motif_hints(app, wid):
    out = app.desktop.x('xprop', '-id', str(wid), '_MOTIF_WM_HINTS', check=False)
    match = re.search(r'= (.*)$', out, re.M)
    return [int(v, 0) for v in match.group(1).split(',')][:3] if match else None


def map_state(app, wid):
    info = app.desktop.x('xwininfo', '-id', str(wid), check=False)
    match = re.search(r'Map State:\s+(\w+)', info)
    return match.group(1) if match else None


def minimised(run, app):
    party1, party2 = app.files[slot_file(1)][PARTY_SIZE], app.files[slot_file(2)][PARTY_SIZE]
    check(party1 != party2, 'slots 1 and 2 should have parties of different sizes')

    with run.step('the editor asks for a title bar without buttons'):
        app.start()
        app.choose_slot(1)
        hints = motif_hints(app, app.editor)
        check(hints == TITLE_BAR_ONLY, 'the editor\'s Motif hints are %s, expected %s' % (hints, TITLE_BAR_ONLY))
        image = run.screen('editor on slot 1', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party1 + 1)))})
        title1, _ = app.title_label(image)

    with run.step('minimised by the window manager'):
        app.desktop.xdotool('windowminimize', app.editor)
        wait_for('the editor to be minimised', lambda: map_state(app, app.editor) == 'IsUnMapped', app.timeout)
        app.settle()

    with run.step('a slot button brings the editor back, active, on the new slot'):
        app.click_slot(2)
        wait_for('the editor to be shown again', lambda: map_state(app, app.editor) == 'IsViewable', app.timeout)
        app.wait_active(app.editor, 'the editor')
        app.settle()
        app.check_no_box('slot 2 is a valid save')
        run.screen('editor back on slot 2', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party2 + 1))),
            'title line changed': (lambda image: app.title_label(image)[0] != title1, True)})
        app.check_files()


if __name__ == '__main__':
    main('e2e_minimised', minimised)
