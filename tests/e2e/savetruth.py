#!/usr/bin/env python3
"""The editor tells the truth about the file, with real input: a click near
the right edge of a member button or of the check box counts; typed numbers
are shown as not saved beside the layout until a save; the game writes the
slot meanwhile and the save keeps what it wrote in the fields the player left
alone, and says so; 70000 typed as gold is stored and then shown as 4464; a
refused number leaves the player in its edit; the about box stands centred
on the screen by its frame.

With VELMORA_SHOTS set to a folder, the steps that show what the editor says
leave their screenshots there (the language and scale as the environment
gives them: LANG, QT_SCALE_FACTOR)."""

import os
import re
import shutil

from checks import check
from program import EDITOR_CONTROLS, other
from run import main
from savefacts import GOLD, LEVEL, ONE_HANDED, byte, record, slot_file, word
from xdesktop import ink

STRENGTH = 108  # byte, SIL


def savetruth(run, app):
    slot = 1
    check(slot in app.plan.available, 'the demo folder should offer slot 1: %s' % vars(app.plan))
    sa1, hero, fighter2 = slot_file(slot), record(0), record(1)
    data = app.files[sa1]
    check(byte(data, hero + LEVEL) != byte(data, fighter2 + LEVEL), 'the demo hero and fighter 2 share a level')
    shots = os.environ.get('VELMORA_SHOTS')
    for name in ('LANG', 'QT_SCALE_FACTOR'):
        if shots and name in os.environ:
            app.env[name] = os.environ[name]

    def says(image):
        """Whether the line beside the layout shows any text."""
        return ink(app.window_region(image, app.editor, EDITOR_CONTROLS['SaveStatus'])) > 10

    def shot(label):
        path = run.shot_path(label)
        image = app.grab(path)
        if shots:
            os.makedirs(shots, exist_ok=True)
            shutil.copy(path, os.path.join(shots, re.sub(r'^\d+-', '', os.path.basename(path))))
        return image

    def near_right_edge(name):
        left, top, width, height = EDITOR_CONTROLS[name]
        return left + width - 3, top + height // 2

    with run.step('a click near the right edge of a member button shows the member'):
        app.start()
        app.choose_slot(slot)
        app.click_in_editor_at(near_right_edge('RadioButton2'))
        app.settle()
        check(app.edit_text('UROVEN') == str(byte(data, fighter2 + LEVEL)), 'fighter 2 is not shown')
        app.click_in_editor_at(near_right_edge('RadioButton1'))
        app.settle()
        check(app.edit_text('UROVEN') == str(byte(data, hero + LEVEL)), 'the hero is not shown')

    with run.step('a click near the right edge of the check box checks it'):
        # No setting is stored: the box asks nothing.
        app.click_in_editor_at(near_right_edge('CheckBox1'))
        app.check_no_box('no setting is stored')
        run.screen('check box checked', {'check box checked': (app.check_box_checked, True)})

    with run.step('typed numbers are shown as not saved'):
        check(not says(app.grab(run.shot_path('nothing typed'))), 'the editor says something before any typing')
        app.type_into('ZOLOTO', '70000')
        level = other(byte(data, hero + LEVEL), 23)
        app.type_into('UROVEN', str(level))
        app.settle()
        check(says(shot('unsaved changes')), 'nothing says that gold and level are not saved')

    game_strength = other(byte(data, hero + STRENGTH), 42)
    game_skill = other(byte(data, hero + ONE_HANDED), 17)
    with run.step('the game saves the slot meanwhile'):
        with open(os.path.join(app.game, sa1), 'r+b') as f:
            for offset, value in ((hero + STRENGTH, game_strength), (hero + ONE_HANDED, game_skill)):
                f.seek(offset)
                f.write(bytes([value]))
        data[hero + STRENGTH] = game_strength
        data[hero + ONE_HANDED] = game_skill
        # What the copy made before the first save holds.
        app.before[sa1] = bytes(data)

    with run.step('the save keeps what the game wrote and stores what was typed'):
        app.save()
        app.expect_word(sa1, hero + GOLD, 70000 & 0xFFFF)
        app.expect_byte(sa1, hero + LEVEL, level)
        app.check_files()
        check(says(shot('notice after a save that kept the game changes')),
              'nothing says what the save kept and cut')
        shown = app.edit_text('ZOLOTO'), app.edit_text('SIL'), app.edit_text('Edit4')
        expected = str(70000 & 0xFFFF), str(game_strength), str(game_skill)
        check(shown == expected, 'after the save the edits show %s, the file holds %s' % (shown, expected))

    with run.step('what is typed and saved is no longer shown as not saved'):
        app.type_into('ZOLOTO', str(other(word(data, hero + GOLD), 2511)))
        app.settle()
        check(says(app.grab(run.shot_path('gold typed'))), 'nothing says that gold is not saved')
        gold = int(app.edit_text('ZOLOTO'))
        app.save()
        app.expect_word(sa1, hero + GOLD, gold)
        app.check_files()
        check(not says(app.grab(run.shot_path('saved'))), 'the line beside the layout stays after a save')

    with run.step('a refused number leaves the player in its edit'):
        app.type_into('Edit4', '2 511')
        app.click_in_editor('Button1')
        box, _ = app.wait_box('the error box', 'Velmora')
        app.answer_box(box, 'Return')
        # Typed without a click: into the edit that has the focus.
        app.desktop.key('ctrl+a')
        app.desktop.type('5')
        app.save()
        app.expect_byte(sa1, hero + ONE_HANDED, 5)
        app.check_files()

    with run.step('the about box is centred on the screen by its frame'):
        app.click_in_editor('Button3')
        box, (_, x, y, width, height, _) = app.wait_box('the about box', 'Velmora')
        extents = app.desktop.x('xprop', '-id', str(box), '-notype', '_NET_FRAME_EXTENTS')
        numbers = [int(n) for n in re.findall(r'\d+', extents.split('=', 1)[-1])]
        check(len(numbers) == 4, 'no frame extents for the box: %s' % extents)
        left, right, top, bottom = numbers
        centre = (x - left + (width + left + right) / 2, y - top + (height + top + bottom) / 2)
        screen = app.desktop.size[0] / 2, app.desktop.size[1] / 2
        check(abs(centre[0] - screen[0]) <= 1 and abs(centre[1] - screen[1]) <= 1,
              'the box\'s frame is centred at %s, the screen at %s' % (centre, screen))
        app.answer_box(box, 'Return')


if __name__ == '__main__':
    main('e2e_savetruth', savetruth)
