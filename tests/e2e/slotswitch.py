#!/usr/bin/env python3
"""A slot button pressed while the editor is open runs the editor's
activation again, for the new slot: the member choice and its name are
cleared, the member buttons follow the new party, nothing typed is written,
and the next save goes into the new slot's file only. Closing the slot
chooser then ends the program although the editor is open."""

from checks import check
from program import PLAIN_BOX
from run import main
from savefacts import LEVEL, PARTY_SIZE, record, slot_file


def slotswitch(run, app):
    sa1, sa2 = slot_file(1), slot_file(2)
    party1 = app.files[sa1][PARTY_SIZE]
    party2 = app.files[sa2][PARTY_SIZE]
    check(2 <= party1 < party2, 'the demo folder should give slot 2 a larger party than slot 1: %d, %d'
          % (party1, party2))
    fighter2, fighter3 = record(1), record(2)

    def choose_member_request():
        """Save with no member chosen: the request to choose one, and no write."""
        app.click_in_editor('Button1')
        run.see_box('the request to choose a member', 'Velmora', PLAIN_BOX)
        app.check_files()

    with run.step('open slot 2 and type into fighter 3 without saving'):
        app.start()
        app.choose_slot(2)
        app.click_in_editor('RadioButton3')
        level = app.files[sa2][fighter3 + LEVEL]
        check(app.edit_text('UROVEN') == str(level), 'fighter 3 of slot 2 is not shown')
        app.type_into('UROVEN', str(99 if level != 99 else 98))
        image = run.screen('slot 2, fighter 3', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party2 + 1))),
            'member name shown': (app.member_name_shown, True)})
        title2, _ = app.title_label(image)

    with run.step('press the button of slot 1 while the editor is open'):
        window = app.editor
        app.click_slot(1)
        app.settle()
        app.check_no_box('slot 1 is a valid save')
        check(app.visible(window) and app.editor == window, 'the same editor window should stay open')
        image = run.screen('switched to slot 1', {
            'enabled member buttons': (app.enabled_member_buttons, list(range(1, party1 + 1))),
            'member name shown': (app.member_name_shown, False),
            'title line changed': (lambda image: app.title_label(image)[0] != title2, True)})
        check(app.title_label(image)[1], 'the title line is empty')
        app.check_files()

    with run.step('the member choice was cleared'):
        choose_member_request()

    with run.step('a member button beyond the new party chooses nothing'):
        app.click_in_editor('RadioButton3')
        choose_member_request()

    with run.step('a save after the switch goes into the new slot only'):
        app.click_in_editor('RadioButton2')
        level = app.files[sa1][fighter2 + LEVEL]
        check(app.edit_text('UROVEN') == str(level), 'fighter 2 of slot 1 is not shown')
        new_level = 77 if level != 77 else 76
        app.type_into('UROVEN', str(new_level))
        app.save()
        app.expect_byte(sa1, fighter2 + LEVEL, new_level)
        app.check_files()

    with run.step('pressing the shown slot again also starts afresh'):
        app.click_slot(1)
        app.settle()
        choose_member_request()

    with run.step('closing the slot chooser ends the program while the editor is open'):
        code = app.close_chooser_with_editor_open()
        check(code == 0, 'the program ended with code %d' % code)
        check(app.settings() is None, 'closing the program wrote kn3.ini: %r' % app.settings())
        app.check_files()


if __name__ == '__main__':
    main('e2e_slotswitch', slotswitch)
