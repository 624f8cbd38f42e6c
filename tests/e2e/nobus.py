#!/usr/bin/env python3
"""A start without a session bus (no DBUS_SESSION_BUS_ADDRESS) starts no
program of its own, such as a bus daemon by dbus-launch, that would outlive
it: the program and everything it ran are traced, and once it has ended no
process is left on the test's display."""

import os
import re

from checks import check
from program import SLOT_CHOOSER_MARGIN
from run import main


def processes_on(display):
    """The processes whose environment names this display, but for this
    test's own."""
    found = []
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            with open('/proc/%s/environ' % pid, 'rb') as f:
                environ = f.read().split(b'\0')
            with open('/proc/%s/cmdline' % pid, 'rb') as f:
                command = f.read().replace(b'\0', b' ').decode(errors='replace')
        except OSError:
            continue
        if ('DISPLAY=' + display).encode() in environ and int(pid) != os.getpid():
            found.append('%s %s' % (pid, command))
    return found


def nobus(run, app):
    trace = os.path.join(app.home, 'exec.trace')
    before = set(processes_on(app.desktop.display))

    # LeakSanitizer, on by default in a sanitized build, cannot work under
    # ptrace and would fail the end.
    os.environ['ASAN_OPTIONS'] = ':'.join(filter(None, [os.environ.get('ASAN_OPTIONS'), 'detect_leaks=0']))

    with run.step('a start without a session bus'):
        check('DBUS_SESSION_BUS_ADDRESS' not in app.desktop.env(), 'the desktop names a session bus')
        app.start(wrapper=('strace', '-f', '-qq', '-e', 'trace=execve', '-o', trace))

    with run.step('the program ends'):
        app.click_in_slot_chooser(SLOT_CHOOSER_MARGIN)
        app.wait_active(app.slot_chooser, 'the slot chooser')
        app.desktop.key('alt+F4')
        check(app.wait_exit() == 0, 'the program did not end well')

    with run.step('it ran nothing and left nothing'):
        with open(trace) as f:
            started = [line for line in f if re.search(r'\bexecve\("', line)]
        others = [line.strip() for line in started if app.program not in line]
        check(not others, 'the program started %d programs, first %s' % (len(others), others[:2]))
        left = [p for p in processes_on(app.desktop.display) if p not in before]
        check(not left, 'left running: %s' % left)


if __name__ == '__main__':
    main('e2e_nobus', nobus)
