#!/usr/bin/env python3
"""Putting a copy back from the slot chooser's context menu. A save makes
the copy; a right-click on the slot's button and a click on "Restore a
copy…" offer the list of copies, the newest selected, and Return puts it
back: the slot file holds its old bytes again, a copy of the saved ones lies
beside the first, the slot chooser says so above its buttons, and the
editor, still open on that slot, shows the old level. Shift+F10 and the
Menu key on the focused button open the same menu, its first item current:
Return on it offers the list, where Escape changes nothing and Return undoes
the restore. The window's background offers "Choose the game folder…",
whose dialog Escape leaves."""

import os

from checks import check, wait_for
from findfolder import FOLDER_DIALOG, wait_dialog
from program import BACKUP_FOLDER, SLOT_BUTTONS, SLOT_CHOOSER_MARGIN
from xdesktop import ink
from run import main
from savefacts import LEVEL, record, slot_button, slot_file

# Where the first item of a menu lies from the point it was opened at.
FIRST_ITEM = (30, 12)

# The strip above the slot buttons where the slot chooser tells of a restore.
RESTORE_NOTICE = (4, 0, 186, 24)


def restore(run, app):
    slot = 1
    check(slot in app.plan.available, 'the demo folder should offer slot 1: %s' % vars(app.plan))
    sa1, fighter2 = slot_file(slot), record(1)
    original = app.before[sa1]
    folder = os.path.join(app.game, BACKUP_FOLDER)

    def copies():
        """The copies of the slot file by content, the oldest name first."""
        names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        result = []
        for name in names:
            with open(os.path.join(folder, name), 'rb') as f:
                result.append(f.read())
        return result

    def slot_holds(data, what):
        check(app.read(sa1) == data, '%s does not hold %s' % (sa1, what))

    def list_of_copies(label):
        """Waits for the list, the slot chooser's own dialog."""
        wait_dialog(app, 'Velmora')
        run.shot(label)

    def list_closed():
        wait_for('the list to close', lambda: not app.boxes(), app.timeout)
        app.settle()

    with run.step('a save of slot 1 makes its first copy'):
        app.start()
        app.choose_slot(slot)
        app.click_in_editor('RadioButton2')
        level = app.type_new_level(sa1, 1, 73)
        app.save()
        app.expect_byte(sa1, fighter2 + LEVEL, level)
        app.check_files()
    saved = bytes(app.files[sa1])

    with run.step('a right-click on the slot button opens its menu'):
        x, y = app.click_in_slot_chooser(SLOT_BUTTONS[slot_button(slot)], button=3)
        app.settle()
        run.shot('the slot button\'s menu')

    def notice_ink(image):
        return ink(app.window_region(image, app.slot_chooser, RESTORE_NOTICE))

    with run.step('"Restore a copy…" with the mouse, Return in the list'):
        check(notice_ink(app.grab(run.shot_path('no notice yet'))) == 0, 'the notice\'s strip is not blank')
        app.desktop.click(x + FIRST_ITEM[0], y + FIRST_ITEM[1])
        list_of_copies('the list of copies')
        app.desktop.key('Return')
        list_closed()
        app.check_no_box('a restore shows nothing more')
        run.screen('the restore told above the slot buttons', {'notice': (lambda image: notice_ink(image) > 30, True)})
        slot_holds(original, 'the copy')
        check(copies() == [original, saved], 'the copies are not the one made by the save and the one '
              'made by the restore: %d copies' % len(copies()))

    with run.step('the editor, still on slot 1, shows the level of the copy'):
        # Its activation first, which puts the focus on its close button.
        app.click_in_editor('Label42')
        app.wait_active(app.editor, 'the editor')
        app.settle()
        shown = app.edit_text('UROVEN')
        check(shown == str(original[fighter2 + LEVEL]), 'the editor shows level %s, the copy holds %d'
              % (shown, original[fighter2 + LEVEL]))

    def restore_by_key(key, answer, label):
        """Opens the focused slot button's menu with the key, chooses its
        first item, current already, and answers the list with Return or
        Escape."""
        app.desktop.key(key)
        app.settle()
        run.shot('the menu opened by ' + key)
        app.desktop.key('Return')
        list_of_copies(label)
        app.desktop.key(answer)
        list_closed()

    with run.step('Shift+F10 on the focused slot button, Escape in the list'):
        app.click_in_slot_chooser(SLOT_CHOOSER_MARGIN)
        app.wait_active(app.slot_chooser, 'the slot chooser')
        restore_by_key('shift+F10', 'Escape', 'the list again')
        slot_holds(original, 'the copy still')
        check(len(copies()) == 2, 'Escape made a copy')

    with run.step('the Menu key opens the same menu'):
        restore_by_key('Menu', 'Escape', 'the list from the Menu key')
        slot_holds(original, 'the copy still')

    with run.step('Shift+F10 and Return: the newest copy undoes the restore'):
        restore_by_key('shift+F10', 'Return', 'the list, its newest copy selected')
        slot_holds(saved, 'the saved bytes again')
        check(copies() == [original, saved, original], 'the restore did not copy what it replaced')

    with run.step('the background\'s menu chooses the game folder'):
        x, y = app.click_in_slot_chooser(SLOT_CHOOSER_MARGIN, button=3)
        app.settle()
        run.shot('the background\'s menu')
        app.desktop.click(x + FIRST_ITEM[0], y + FIRST_ITEM[1])
        wait_dialog(app, FOLDER_DIALOG)
        run.shot('the folder dialog')
        app.desktop.key('Escape')
        wait_for('the folder dialog to close', lambda: not app.desktop.windows(FOLDER_DIALOG), app.timeout)
        app.settle()
        slot_holds(saved, 'what it held')


if __name__ == '__main__':
    main('e2e_restore', restore)
