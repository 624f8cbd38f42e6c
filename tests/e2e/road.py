#!/usr/bin/env python3
"""The user's whole road through the real program: choose a slot, show the
hero and a fighter, change level, gold, a skill and an unlocked item, save,
see the stored values again, have a bad number refused, close the editor,
open another slot with the unlock stored, read the about box and close the
program. The save files are checked byte for byte after every step."""

import os

from checks import check, wait_for
from program import ERROR_BOX, ITEM_EDITS, PLAIN_BOX, other
from run import main
from savefacts import (CATALOG, FIRST_WEAPON, GOLD, LEVEL, ONE_HANDED, PARTY_SIZE, byte, catalog_name_length, record,
                       slot_file, word)


def road(run, app):
    sa1, sa4 = slot_file(1), slot_file(4)
    # The demo folder leaves some slots without a file and one read-only.
    available = app.plan.buttons()
    check(app.plan.missing and app.plan.read_only and {1, 4} <= set(app.plan.available),
          'the demo folder should have missing and read-only slots besides slots 1 and 4: %s' % vars(app.plan))
    party1 = byte(app.files[sa1], PARTY_SIZE)
    party4 = byte(app.files[sa4], PARTY_SIZE)
    check(2 <= party1 < party4 <= 5, 'the demo folder should give slot 1 a smaller party than slot 4, and '
          'slot 4 one of fewer than six: %d, %d' % (party1, party4))
    fighter2 = record(1)
    fighter3 = record(2)

    with run.step('start in the demo game folder'):
        app.start()
        run.screen('slot chooser at start', {'enabled slot buttons': (app.enabled_slot_buttons, available)})

    with run.step('a disabled slot button opens nothing'):
        app.click_slot(app.plan.read_only[0])
        app.settle()
        check(not app.boxes(), 'a window came up for the read-only slot: %s' % app.boxes())

    with run.step('choose slot 1'):
        app.choose_slot(1)
        app.check_no_box('the editor opened on a valid save')
        # cb1=0 is stored: the items start locked.
        image = run.screen('editor on slot 1', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party1 + 1))),
            'enabled item edits': (app.enabled_item_edits, []),
            'check box checked': (app.check_box_checked, False),
            'title line shows a name': (lambda image: len(app.title_label(image)[1]) > 20, True)})
        title1, columns1 = app.title_label(image)

    with run.step('choose the hero'):
        app.click_in_editor('RadioButton1')
        hero = record(0)
        shown = app.edit_text('UROVEN'), app.edit_text('ZOLOTO')
        stored = str(byte(app.files[sa1], hero + LEVEL)), str(word(app.files[sa1], hero + GOLD))
        check(shown == stored, 'the hero shows level and gold %s, the file holds %s' % (shown, stored))

    with run.step('choose fighter 2'):
        app.click_in_editor('RadioButton2')
        shown = app.edit_text('UROVEN'), app.edit_text('ZOLOTO'), app.edit_text('Edit4')
        data = app.files[sa1]
        stored = (str(byte(data, fighter2 + LEVEL)), str(word(data, fighter2 + GOLD)),
                  str(byte(data, fighter2 + ONE_HANDED)))
        check(shown == stored, 'fighter 2 shows %s, the file holds %s' % (shown, stored))

    gold = other(word(app.files[sa1], fighter2 + GOLD), 12345)
    skill = other(byte(app.files[sa1], fighter2 + ONE_HANDED), 9)
    weapon = other(word(app.files[sa1], fighter2 + FIRST_WEAPON), 517)
    check(byte(app.files[sa1], fighter2 + LEVEL) != 44, 'the demo level of fighter 2 must not be 44 already')

    with run.step('change level, gold and a skill'):
        app.type_into('UROVEN', '300')
        app.type_into('ZOLOTO', str(gold))
        app.type_into('Edit4', str(skill))

    with run.step('unlock the items with Yes'):
        app.click_in_editor('CheckBox1')
        box, _ = app.wait_box('the item warning', 'Warning')
        run.shot('item warning')
        app.answer_box(box, 'Return')
        app.check_no_box('Yes was given')
        run.screen('items unlocked', {'enabled item edits': (app.enabled_item_edits, list(ITEM_EDITS)),
                                      'check box checked': (app.check_box_checked, True)})

    with run.step('change an item and save'):
        app.type_into('Edit1', str(weapon))
        app.save()
        app.expect_byte(sa1, fighter2 + LEVEL, 44)  # 300 keeps its low 8 bits
        app.expect_word(sa1, fighter2 + GOLD, gold)
        app.expect_byte(sa1, fighter2 + ONE_HANDED, skill)
        app.expect_word(sa1, fighter2 + FIRST_WEAPON, weapon)
        app.check_files()

    with run.step('choose the member again'):
        app.click_in_editor('RadioButton1')
        app.click_in_editor('RadioButton2')
        shown = app.edit_text('UROVEN'), app.edit_text('ZOLOTO'), app.edit_text('Edit4'), app.edit_text('Edit1')
        check(shown == ('44', str(gold), str(skill), str(weapon)), 'fighter 2 shows %s after the save' % (shown,))
        # Saving what is shown now rewrites every field with what it holds.
        app.save()
        app.check_files()

    with run.step('a refused number leaves the file as it was'):
        # Level and gold come before the skill in the write order and hold
        # new numbers: the save checks every text before it writes any.
        app.type_into('UROVEN', '45')
        app.type_into('ZOLOTO', str(other(gold, 4000)))
        app.type_into('Edit4', '12a')
        app.click_in_editor('Button1')
        run.see_box('the error box', 'Velmora', ERROR_BOX)
        app.check_files()
        check(app.edit_text('Edit4') == '12a', 'the refused text stays in its edit')

    with run.step('closing the error box keeps the member chosen'):
        app.type_into('UROVEN', '44')
        app.type_into('ZOLOTO', str(gold))
        app.type_into('Edit4', str(skill))
        app.click_in_editor('Button1')
        app.check_no_box('the member is still chosen, so the save goes through')
        app.check_files()

    with run.step('close the editor'):
        app.click_in_editor('Button2')
        wait_for('the editor to hide', lambda: not app.visible(app.editor), app.timeout)
        app.settle()
        check(app.settings() == b'[param]\ncb1=1\n', 'kn3.ini holds %r' % app.settings())
        run.screen('slot chooser again', {'enabled slot buttons': (app.enabled_slot_buttons, available)})

    with run.step('open slot 4: the stored unlock asks nothing'):
        app.choose_slot(4)
        app.check_no_box('the stored setting is 1')
        image = run.screen('editor on slot 4', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party4 + 1))),
            'enabled item edits': (app.enabled_item_edits, list(ITEM_EDITS)),
            'check box checked': (app.check_box_checked, True),
            'member name shown': (app.member_name_shown, False),
            'title line changed': (lambda image: app.title_label(image)[0] != title1, True)})
        _, columns4 = app.title_label(image)
        with open(os.path.join(app.game, CATALOG), 'rb') as f:
            catalog = f.read()
        length1, length4 = catalog_name_length(catalog, 1), catalog_name_length(catalog, 4)
        check(length1 != length4, 'the demo names of slots 1 and 4 should differ in length')
        wider = (columns4[-1] - columns4[0]) > (columns1[-1] - columns1[0])
        check(wider == (length4 > length1), 'the title line does not follow the catalog names of slots 1 and 4')

    with run.step('the activation cleared the member choice'):
        app.click_in_editor('Button1')
        run.see_box('the request to choose a member', 'Velmora', PLAIN_BOX)
        app.check_files()

    with run.step('edit an item of fighter 3 in slot 4'):
        app.click_in_editor('RadioButton3')
        data = app.files[sa4]
        check(app.edit_text('UROVEN') == str(byte(data, fighter3 + LEVEL)), 'fighter 3 of slot 4 is not shown')
        weapon4 = other(word(data, fighter3 + FIRST_WEAPON), 1001)
        app.type_into('Edit1', str(weapon4))
        app.save()
        app.expect_word(sa4, fighter3 + FIRST_WEAPON, weapon4)
        app.check_files()

    with run.step('unchecking with cb1=1 stored locks the items, asking nothing'):
        app.click_in_editor('CheckBox1')
        app.check_no_box('the stored setting is 1')
        run.screen('items locked', {'enabled item edits': (app.enabled_item_edits, []),
                                    'check box checked': (app.check_box_checked, False)})

    with run.step('the about box'):
        app.click_in_editor('Button3')
        geometry = run.see_box('the about box', 'Velmora', PLAIN_BOX)
        check(geometry[4] > 140, 'the about box is too low for nine lines: %s' % (geometry,))
        check(app.edit_text('UROVEN') == str(byte(app.files[sa4], fighter3 + LEVEL)),
              'the program no longer answers, or the edits changed')
        app.click_in_editor('Button1')
        app.check_no_box('closing the about box keeps the member chosen')
        app.check_files()

    with run.step('closing the slot chooser ends the program'):
        code = app.close_chooser_with_editor_open()
        check(code == 0, 'the program ended with code %d' % code)
        check(app.settings() == b'[param]\ncb1=1\n', 'closing the program stored the setting: %r' % app.settings())
        app.check_files()


if __name__ == '__main__':
    main('e2e_road', road, settings=b'[param]\ncb1=0\n')
