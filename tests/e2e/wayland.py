#!/usr/bin/env python3
"""A Wayland session without X11: under weston, with WAYLAND_DISPLAY and no
DISPLAY, the program shows its windows on Wayland, named by the desktop
entry's id (the windows' app id, by which a taskbar finds the entry). Keys
alone open a slot, choose the hero, type a new level and save it into the
file; the editor opens with its close button focused, and each window's
activation runs once for each time it is shown. Where the compositor
leaves the keyboard in the slot chooser when the program shows the editor
again, the next slot chosen there by keys runs both windows' activations,
and the editor offers that slot's party. A start without a game
folder shows the folder dialog, whose path typed there opens the game.
What the program shows is read as a screen reader reads it, through
AT-SPI on the test's own session bus: a Wayland client's windows are not
X windows."""

import os

import speech  # noqa: F401  (first: it runs the test under Debian's Python, which has the AT-SPI bindings)
from activations import activations
from checks import StepFailed, check, wait_for
from findfolder import FOLDER_DIALOG, remembered_line
from run import main
from savefacts import LEVEL, PARTY_SIZE, record, slot_file
from waylanddesktop import WaylandDesktop

from gi.repository import Atspi, GLib  # noqa: E402

DESKTOP_ID = 'org.velmora.Velmora'
SLOT_NAMES = ['konung3.sa%s' % c for c in '0123456789a']
MOST_TABS = 60  # more than either window has stops
MEMBERS = ['Герой', 'Боец 2', 'Боец 3', 'Боец 4', 'Боец 5', 'Боец 6']


class Reader:
    """The program as a screen reader finds it, read afresh each time."""

    def __init__(self, app):
        self.app = app

    def windows(self):
        """The program's shown windows: [(name, [(role, name, states, node)])]."""
        self.app.check_running()
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        node = speech.program()
        if node is None:
            return []
        node.clear_cache()
        shown = []
        for i in range(node.get_child_count()):
            window = node.get_child_at_index(i)
            if window is not None and window.get_state_set().contains(Atspi.StateType.SHOWING):
                shown.append((window.get_name(), controls(window, [])))
        return shown

    def window_with(self, role, name):
        """The controls of the one shown window that holds this control."""
        found = [c for _, c in self.windows() if any(r == role and n == name for r, n, _, _ in c)]
        return found[0] if len(found) == 1 else None

    def chooser(self):
        return self.window_with('push button', SLOT_NAMES[0])

    def editor(self):
        return self.window_with('push button', 'ЗАКРЫТЬ')

    def focused(self):
        """(role, name) of the one control that has the keyboard focus."""
        focus = [(r, n) for _, c in self.windows() for r, n, states, _ in c if Atspi.StateType.FOCUSED in states]
        return focus[0] if len(focus) == 1 else None


def controls(node, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        states = set(child.get_state_set().get_states())
        found.append((child.get_role_name(), child.get_name(), states, child))
        controls(child, found)
    return found


def control(window, role, name):
    matching = [c for c in window if c[0] == role and c[1] == name]
    check(len(matching) == 1, 'the window has %d controls "%s" (%s)' % (len(matching), name, role))
    return matching[0]


def text_of(window, name):
    node = control(window, 'text', name)[3]
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def tab_to(app, reader, role, name):
    """Tab until the control has the keyboard focus."""
    for _ in range(MOST_TABS):
        if wait_for('a control to have the focus', reader.focused, app.timeout) == (role, name):
            return
        before = reader.focused()
        app.desktop.key('Tab')
        wait_for('Tab to move the focus on from %s' % (before,), lambda: reader.focused() != before, app.timeout)
    raise StepFailed('Tab never reaches "%s" (%s)' % (name, role))


def enabled_slots(window):
    return sorted(name for role, name, states, _ in window
                  if role == 'push button' and name in SLOT_NAMES and Atspi.StateType.SENSITIVE in states)


def holds(check_it):
    """A probe for wait_for: whether the check passes now. A check that
    reads a window also fails while the window is not (yet) there."""
    def probe():
        try:
            check_it()
            return True
        except (StepFailed, GLib.Error):
            return False
    return probe


def wayland(run, app):
    app.env['DBUS_SESSION_BUS_ADDRESS'] = speech.session_bus(run)
    app.env['QT_LOGGING_RULES'] = 'velmora.activation.debug=true'
    Atspi.init()
    reader = Reader(app)
    plan = app.plan
    slot = plan.available[1]
    offered = sorted(slot_file(s) for s in plan.available)

    with run.step('the slot chooser on Wayland, without X11'):
        app.launch()
        chooser = wait_for('the slot chooser', reader.chooser, app.timeout)
        check(enabled_slots(chooser) == offered, 'the slot chooser offers %s, expected %s'
              % (enabled_slots(chooser), offered))
        app_ids = run.desktop.requests('xdg_toplevel.set_app_id')
        check(app_ids and set(app_ids) == {'"%s"' % DESKTOP_ID},
              'the windows\' app ids are %s, expected the desktop entry\'s %s' % (app_ids, DESKTOP_ID))
        wait_for('the slot chooser\'s activation', lambda: activations(app) == ['Form1'], app.timeout)

    with run.step('Tab and Enter on the button of slot %d open the editor, its close button focused' % slot):
        tab_to(app, reader, 'push button', slot_file(slot))
        app.desktop.key('Return')
        editor = wait_for('the editor', reader.editor, app.timeout)
        wait_for('the close button to have the focus', lambda: reader.focused() == ('push button', 'ЗАКРЫТЬ'),
                 app.timeout)
        check(activations(app) == ['Form1', 'Form2'], 'the activations run: %s' % activations(app))

    name, hero = slot_file(slot), record(0)
    level = app.files[name][hero + LEVEL]
    with run.step('the hero chosen with keys'):
        tab_to(app, reader, 'radio button', 'Герой')
        app.desktop.key('space')
        wait_for('the hero\'s level to be shown',
                 holds(lambda: check(text_of(reader.editor(), 'уров.') == str(level), 'another level')), app.timeout)
        check(Atspi.StateType.CHECKED in control(reader.editor(), 'radio button', 'Герой')[2],
              '"Герой" is not chosen')

    new_level = 61 if level != 61 else 62
    with run.step('a new level typed and saved with keys'):
        tab_to(app, reader, 'text', 'уров.')
        app.desktop.key('ctrl+a')
        app.desktop.type(str(new_level))
        wait_for('the typed level',
                 holds(lambda: check(text_of(reader.editor(), 'уров.') == str(new_level), 'another level')),
                 app.timeout)
        tab_to(app, reader, 'push button', 'СОХРАНИТЬ')
        app.desktop.key('Return')
        app.expect_byte(name, hero + LEVEL, new_level)
        wait_for('the save to reach the file', holds(app.check_files), app.timeout)
        app.check_files()
        check(len(reader.windows()) == 2, 'besides the two windows: %s' % [w for w, _ in reader.windows()])

    # The compositor decides where the keyboard goes when the program shows
    # the editor again: weston 10 leaves it in the slot chooser. The next
    # slot chosen there by keys runs the slot chooser's activation and then
    # the editor's, which offers the member buttons of that slot's party.
    second, third = plan.available[2], plan.available[3]
    party = {s: app.files[slot_file(s)][PARTY_SIZE] for s in (second, third)}
    check(party[second] != party[third], 'slots %d and %d have parties of one size' % (second, third))

    def gains(what, expected, since):
        wait_for(what, lambda: activations(app)[since:] == expected or len(activations(app)) > since + 2,
                 app.timeout)
        check(activations(app)[since:] == expected, '%s: the activations %s' % (what, activations(app)[since:]))

    def in_chooser():
        return (reader.focused() or ('', ''))[1] in SLOT_NAMES

    def member_buttons(count):
        return holds(lambda: check(sorted(n for r, n, states, _ in reader.editor() if r == 'radio button'
                                          and Atspi.StateType.SENSITIVE in states) == sorted(MEMBERS[:count]),
                                   'other member buttons'))

    with run.step('by keys from the slot chooser, slots %d and %d while the editor stays open' % (second, third)):
        since = len(activations(app))
        app.desktop.key('super+Tab')
        wait_for('the slot chooser to take the keyboard', in_chooser, app.timeout)
        gains('the slot chooser\'s activation', ['Form1'], since)
        since = len(activations(app))
        tab_to(app, reader, 'push button', slot_file(second))
        app.desktop.key('Return')
        gains('the editor\'s activation for slot %d' % second, ['Form2'], since)
        wait_for('the member buttons of slot %d' % second, member_buttons(party[second]), app.timeout)
        since = len(activations(app))
        if not in_chooser():
            app.desktop.key('super+Tab')
            wait_for('the slot chooser to take the keyboard', in_chooser, app.timeout)
        tab_to(app, reader, 'push button', slot_file(third))
        app.desktop.key('Return')
        gains('slot %d chosen in the slot chooser' % third, ['Form1', 'Form2'], since)
        wait_for('the member buttons of slot %d' % third, member_buttons(party[third]), app.timeout)

    with run.step('the editor closed with keys: the slot chooser\'s activation runs again'):
        # The editor, shown last, is the active window already: the keyboard
        # that follows it runs nothing.
        since = len(activations(app))
        if in_chooser():
            app.desktop.key('super+Tab')
            wait_for('the editor to take the keyboard', lambda: reader.focused() and not in_chooser(), app.timeout)
        tab_to(app, reader, 'push button', 'ЗАКРЫТЬ')
        app.desktop.key('Return')
        wait_for('the editor to hide', lambda: reader.editor() is None, app.timeout)
        gains('the slot chooser left alone', ['Form1'], since)
        check(app.settings() == b'[param]\ncb1=0\n', 'kn3.ini holds %r' % app.settings())
        app.stop()

    with run.step('a start without a game folder shows the folder dialog'):
        app.launch(cwd=app.home)
        wait_for('the folder dialog', lambda: [w for w, _ in reader.windows()] == [FOLDER_DIALOG], app.timeout)
        run.shot('the folder dialog on Wayland')
        app.desktop.key('ctrl+a')
        app.desktop.type(app.game)
        app.desktop.key('Return')
        chooser = wait_for('the slot chooser', reader.chooser, app.timeout)
        check(enabled_slots(chooser) == offered, 'the chosen folder offers %s, expected %s'
              % (enabled_slots(chooser), offered))
        check(remembered_line(os.path.realpath(app.game)) in (app.settings() or b''),
              'kn3.ini does not remember %s: %r' % (app.game, app.settings()))


if __name__ == '__main__':
    main('e2e_wayland', wayland, desktop=WaylandDesktop)
