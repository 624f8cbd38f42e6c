#!/usr/bin/env python3
"""One activation per activation, also with the program slowed down (run
under strace): coming back from another program by a click on a slot button
while the editor is open runs the slot chooser's activation once and then
the editor's once, however late the toolkit's own notices of those focus
moves arrive. The program logs each activation it runs
(QT_LOGGING_RULES=velmora.activation.debug=true)."""

import os
import re
import subprocess

from checks import check, wait_for
from run import main
from xdesktop import die_with_parent

TRIES = 4


def activations(app):
    return re.findall(r'^velmora\.activation: activation: (\w+)$', app.output(), re.M)


def other_program(app):
    """xmessage, a window of another program, which the test clicks into;
    its window id."""
    proc = subprocess.Popen(['xmessage', '-geometry', '300x80+900+850', 'another program'], env=app.desktop.env(),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            preexec_fn=die_with_parent)
    app.desktop.procs.append(proc)

    def window():
        out = app.desktop.x('xdotool', 'search', '--onlyvisible', '--class', 'xmessage', check=False)
        return int(out.split()[0]) if out.split() else None
    return wait_for('the other program\'s window', window, app.timeout)


def slowed(run, app):
    trace = os.path.join(app.home, 'strace.log')  # where the program's user may write
    with run.step('the program, slowed down by strace, opens slot 1'):
        app.start(wrapper=['strace', '-f', '-qq', '-o', trace],
                  env_extra={'QT_LOGGING_RULES': 'velmora.activation.debug=true'})
        app.choose_slot(1)
        app.wait_active(app.editor, 'the editor')
        app.settle()
        check(activations(app) == ['Form1', 'Form2'], 'activations at the start: %s' % activations(app))
        other = other_program(app)

    for attempt in range(1, TRIES + 1):
        slot = 2 if attempt % 2 else 1
        with run.step('try %d: from another program, a click on the button of slot %d' % (attempt, slot)):
            x, y = app.origin(other)
            app.desktop.click(x + 150, y + 20)
            app.wait_active(other, 'the other program')
            app.settle()
            before = len(activations(app))
            app.click_slot(slot)
            app.wait_active(app.editor, 'the editor')
            # Handled: the input, the window manager's focus moves that
            # followed it, and what their notices posted.
            app.settle()
            new = activations(app)[before:]
            check(new == ['Form1', 'Form2'], 'the return ran the activations %s' % new)


if __name__ == '__main__':
    main('e2e_activations', slowed)
