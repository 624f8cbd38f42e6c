#!/usr/bin/env python3
"""A save file without any write permission is read-only for whoever runs
the program, root included (run this one with --as-invoker as root): its
slot button stays disabled and a click on it opens nothing. The other
tests run the program as an unprivileged user."""

from checks import check
from run import main


def readonly(run, app):
    plan = app.plan
    check(plan.read_only, 'the demo folder should hold a read-only slot file: %s' % vars(plan))

    with run.step('the read-only slot stays disabled'):
        app.start()
        run.screen('slot chooser at start', {'enabled slot buttons': (app.enabled_slot_buttons, plan.buttons())})

    with run.step('a click on the read-only slot opens nothing'):
        app.click_slot(plan.read_only[0])
        app.check_no_box('the slot is read-only')
        app.check_files()


if __name__ == '__main__':
    main('e2e_readonly', readonly)
