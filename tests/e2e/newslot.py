#!/usr/bin/env python3
"""A slot file that appears while the editor is open enables its button at
the slot chooser's next activation: a click on the button, still disabled,
only activates the slot chooser and opens nothing; the editor keeps its
slot. The next click opens the new slot."""

from checks import check
from run import main
from savefacts import LEVEL, PARTY_SIZE, record, slot_file


def newslot(run, app):
    plan = app.plan
    check(plan.missing and {1, 4} <= set(plan.available),
          'the demo folder should have missing slots besides slots 1 and 4: %s' % vars(plan))
    sa1, new = slot_file(1), plan.missing[0]
    # The new file is a copy of slot 4's, whose party differs from slot 1's:
    # the member buttons tell which of the two the editor shows.
    copied = bytes(app.files[slot_file(4)])
    party1, party_new = app.files[sa1][PARTY_SIZE], copied[PARTY_SIZE]
    check(party1 != party_new, 'slots 1 and 4 should have parties of different sizes: %d' % party1)
    fighter2 = record(1)

    with run.step('open slot 1'):
        app.start()
        app.choose_slot(1)
        image = run.screen('editor on slot 1', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party1 + 1))),
            'title line shows a name': (lambda image: len(app.title_label(image)[1]) > 20, True)})
        title1, _ = app.title_label(image)

    with run.step('a click on the disabled button of a new slot file only activates the slot chooser'):
        app.add_save_file(slot_file(new), copied)
        app.click_slot(new)
        app.wait_active(app.slot_chooser, 'the slot chooser')
        app.check_no_box('the click opened nothing')
        check(app.desktop.active_window() == app.slot_chooser,
              'the editor came to the front: the click opened the slot')
        run.screen('the new slot enabled', {'enabled slot buttons': (app.enabled_slot_buttons, plan.buttons([new]))})

    with run.step('the editor still shows slot 1'):
        app.click_in_editor('Label42')
        app.wait_active(app.editor, 'the editor')
        run.screen('editor still on slot 1', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party1 + 1))),
            'title line kept': (lambda image: app.title_label(image)[0] == title1, True)})
        app.click_in_editor('RadioButton2')
        level = app.type_new_level(sa1, 1, 71)
        app.save()
        app.expect_byte(sa1, fighter2 + LEVEL, level)
        app.check_files()

    with run.step('the next click opens the new slot'):
        app.click_slot(new)
        app.editor_shown()
        app.wait_active(app.editor, 'the editor')
        app.check_no_box('the new slot file is a valid save')
        run.screen('editor on the new slot', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party_new + 1))),
            'title line changed': (lambda image: app.title_label(image)[0] != title1, True)})
        app.click_in_editor('RadioButton2')
        level = app.type_new_level(slot_file(new), 1, 72)
        app.save()
        app.expect_byte(slot_file(new), fighter2 + LEVEL, level)
        app.check_files()

    with run.step('closing the slot chooser ends the program'):
        code = app.close_chooser_with_editor_open()
        check(code == 0, 'the program ended with code %d' % code)
        app.check_files()


if __name__ == '__main__':
    main('e2e_newslot', newslot)
