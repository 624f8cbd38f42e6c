#!/usr/bin/env python3
"""Enter presses the focused push button, as Space does, in both windows:
Return and the keypad's Enter, on the editor's close button, which has the
focus right after the editor opens, on a slot button reached with Tab, and
on the save button reached with Tab from the level edit. Enter in an edit
presses nothing."""

import os

from checks import check, wait_for
from run import main
from savefacts import LEVEL, PARTY_SIZE, record, slot_file

# kn3.ini is missing at the start: the check box stays unchecked, and
# closing the editor stores that.
ITEMS_LOCKED = b'[param]\ncb1=0\n'


def keys(run, app):
    plan = app.plan
    # Tab from slot 1's button reaches slot 2's; from there it passes the
    # disabled button of slot 3 and reaches slot 4's.
    check({1, 2, 4} <= set(plan.available) and 3 in plan.missing,
          'the demo folder should offer slots 1, 2 and 4 but not 3: %s' % vars(plan))
    party = {slot: app.files[slot_file(slot)][PARTY_SIZE] for slot in (1, 2, 4)}
    check(len(set(party.values())) == 3, 'slots 1, 2 and 4 should have parties of different sizes: %s' % party)

    def editor_on(slot, label, title_before):
        """The editor shows the slot: its party's member buttons and a name
        in the title line, another than before; returns the title line."""
        image = run.screen(label, {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party[slot] + 1))),
            'title line shows a name': (lambda image: len(app.title_label(image)[1]) > 20, True),
            'title line changed': (lambda image: app.title_label(image)[0] != title_before, True)})
        return app.title_label(image)[0]

    with run.step('open slot 1 with a click'):
        app.start()
        app.choose_slot(1)
        title = editor_on(1, 'editor on slot 1', b'')

    for key, slot in (('Return', 2), ('KP_Enter', 4)):
        with run.step('%s right after the editor opens presses the close button' % key):
            app.wait_active(app.editor, 'the editor')
            if os.path.exists(app.ini):
                os.remove(app.ini)
            app.desktop.key(key)
            wait_for('the editor to hide', lambda: not app.visible(app.editor), app.timeout)
            wait_for('kn3.ini to be written', lambda: app.settings() == ITEMS_LOCKED, app.timeout)
            app.check_no_box('closing the editor')

        with run.step('%s on the slot button reached with Tab opens slot %d' % (key, slot)):
            app.wait_active(app.slot_chooser, 'the slot chooser')
            app.desktop.key('Tab')
            app.desktop.key(key)
            app.editor_shown()
            app.check_no_box('slot %d is a valid save' % slot)
            title = editor_on(slot, 'editor on slot %d' % slot, title)

    sa4, fighter2 = slot_file(4), record(1)
    with run.step('Enter in an edit presses nothing'):
        app.click_in_editor('RadioButton2')
        app.type_new_level(sa4, 1, 61)
        for key in ('Return', 'KP_Enter'):
            app.desktop.key(key)
        app.check_no_box('Enter in the level edit')
        check(app.visible(app.editor), 'Enter in the level edit closed the editor')
        app.check_files()

    for key, level in (('Return', 62), ('KP_Enter', 63)):
        with run.step('%s on the save button reached with Tab from the level edit' % key):
            level = app.type_new_level(sa4, 1, level)
            app.desktop.key('Tab')
            app.desktop.key(key)
            app.check_no_box('a complete save shows nothing')
            app.expect_byte(sa4, fighter2 + LEVEL, level)
            app.check_files()


if __name__ == '__main__':
    main('e2e_keys', keys)
