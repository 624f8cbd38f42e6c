#!/usr/bin/env python3
"""What a screen reader finds: on a session bus with accessibility switched
on, as a screen reader switches it on, the program's windows are walked
through AT-SPI. Every control that takes the focus has a name, none shared
with another control of its window: the slot buttons their file names, the
42 edits of the editor their labels' texts (the five item edits their hints),
the member buttons, the check box and the push buttons their captions. The
edit at the level edit's place is named "уров.", and the hints describe.
The list of a slot's copies, opened by Shift+F10 on the slot button, tells
two copies apart: each row says what its copy holds against the slot file,
the one by the hero's gold, the other that it is the same."""

import os
import subprocess
import sys

try:
    import gi
except ImportError:
    # Debian's AT-SPI bindings are for Debian's own Python.
    if os.path.realpath(sys.executable) != os.path.realpath('/usr/bin/python3') and os.path.exists('/usr/bin/python3'):
        os.execv('/usr/bin/python3', ['/usr/bin/python3', '-B'] + sys.argv)
    raise

from checks import check, wait_for
from program import BACKUP_FOLDER, EDITOR_CONTROLS, SLOT_CHOOSER_MARGIN
from run import main
from savefacts import GOLD, byte, record, slot_file, word
from xdesktop import die_with_parent

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# The hero's name by the byte at offset 119 of the hero's record.
HERO_ID = 119
HERO_NAMES = ['Влада', 'Хильда', 'Василиса', 'Ратибор', 'Эрик', 'Фотий']

SLOT_BUTTON_NAMES = ['konung3.sa%s' % c for c in '0123456789a']

# The editor's controls that take the focus: AT-SPI role, name.
EDITS = [
    'уров.', 'золото', 'ИНТ', 'ЛОВ', 'СИЛ', 'ВЫН', 'атака', 'броня', 'защ/от/уд', 'ЗоО', 'ЗоЯ', 'ЗоХ',
    'св/очки/хар', 'св/очки/нав',
    'одн/оруж', 'двуруч', 'стр/оруж', 'два/оруж', 'берсерк', 'смер/уда', 'рок/стре',
    'дубл/кож', 'маст/щита', 'неуязв', 'ста/блок', 'танец/сме',
    'сил/прир', 'сил/огн', 'сил/яд', 'сил/хаос',
    'зельевар', 'знах', 'креп/спин', 'лидер', 'трениров', 'ору/дел', 'торг',
    'первое оружие', 'доспех', 'второе оружие', 'левая ячейка быстрого доступа', 'правая ячейка быстрого доступа',
]
EDITOR = sorted([('text', name) for name in EDITS]
                + [('radio button', name) for name in ('Герой', 'Боец 2', 'Боец 3', 'Боец 4', 'Боец 5', 'Боец 6')]
                + [('check box', 'активировать')]
                + [('push button', name) for name in ('СОХРАНИТЬ', 'ЗАКРЫТЬ', 'о программе')])

# Edits found by their place on the screen: name and description.
PLACED = {
    'UROVEN': ('уров.', 'уровень'),
    'Edit4': ('одн/оруж', ''),
    'Edit1': ('первое оружие', 'первое оружие'),
    'Edit36': ('правая ячейка быстрого доступа', 'правая ячейка быстрого доступа'),
    'Button2': ('ЗАКРЫТЬ', 'закрыть'),
}


def session_bus(run):
    """A session bus of this test's own, on which the program and the
    reader meet; accessibility switched on the way a screen reader does."""
    bus = subprocess.Popen(['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                           env=run.desktop.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL, preexec_fn=die_with_parent)
    run.desktop.procs.append(bus)
    address = bus.stdout.readline().decode().strip()
    check(address.startswith('unix:'), 'the session bus did not start')
    os.environ['DBUS_SESSION_BUS_ADDRESS'] = address
    connection = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    connection.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.freedesktop.DBus.Properties', 'Set',
                         GLib.Variant('(ssv)', ('org.a11y.Status', 'IsEnabled', GLib.Variant('b', True))),
                         None, Gio.DBusCallFlags.NONE, 10000, None)
    return address


def focusable(node, found):
    """The focusable objects under node: [(role, name, description, object)]."""
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_state_set().contains(Atspi.StateType.FOCUSABLE):
            found.append((child.get_role_name(), child.get_name(), child.get_description(), child))
        focusable(child, found)
    return found


def program():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_name() == 'Velmora':
            return app
    return None


def windows(reader):
    """The program's showing windows, each with its focusable controls."""
    shown = []
    for i in range(reader.get_child_count()):
        window = reader.get_child_at_index(i)
        if window is not None and window.get_state_set().contains(Atspi.StateType.SHOWING):
            shown.append(focusable(window, []))
    return shown


def check_unique(controls, what):
    names = [name.lower() for _, name, _, _ in controls]
    check(all(names), '%s: a control without a name: %s' % (what, [c[:2] for c in controls if not c[1]]))
    repeated = sorted({n for n in names if names.count(n) > 1})
    check(not repeated, '%s: names shared by more than one control: %s' % (what, repeated))


def cells(node, found):
    """The names of the table cells under node, in the order of the tree."""
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role_name() == 'table cell':
            found.append(child.get_name())
        cells(child, found)
    return found


def seed_copies(app, slot):
    """Two copies of the slot file made before the run: one with other gold
    for the hero, one the same as the file; the gold the file holds."""
    name = slot_file(slot)
    data = bytearray(app.read(name))
    gold = word(data, record(0) + GOLD)
    other = 1300 if gold != 1300 else 1301
    changed = bytearray(data)
    changed[record(0) + GOLD:record(0) + GOLD + 2] = other.to_bytes(2, 'little')
    folder = os.path.join(app.game, BACKUP_FOLDER)
    os.makedirs(folder, exist_ok=True)
    for stamp, content in (('2026-12-01_08-00-00', changed), ('2026-12-02_08-00-00', data)):
        with open(os.path.join(folder, '%s.%s' % (name, stamp)), 'wb') as f:
            f.write(content)
    return gold, other


def speech(run, app):
    address = session_bus(run)
    app.env['DBUS_SESSION_BUS_ADDRESS'] = address
    Atspi.init()

    gold, other = seed_copies(app, 1)

    with run.step('the slot chooser as a screen reader finds it'):
        app.start()
        reader = wait_for('the program on the accessibility bus', program, app.timeout)
        chooser = wait_for('the slot chooser\'s buttons', lambda: [w for w in windows(reader) if len(w) == 11],
                           app.timeout)[0]
        check(sorted((role, name) for role, name, _, _ in chooser) == [('push button', n) for n in SLOT_BUTTON_NAMES],
              'the slot chooser offers %s' % sorted(c[:2] for c in chooser))
        check_unique(chooser, 'slot chooser')

    with run.step('the editor as a screen reader finds it'):
        app.choose_slot(1)
        editor = wait_for('the editor\'s controls', lambda: [w for w in windows(reader) if len(w) > 11], app.timeout)
        check(len(editor) == 1, 'more than one window besides the slot chooser: %d' % len(editor))
        editor = editor[0]
        found = sorted((role, name) for role, name, _, _ in editor)
        missing = [c for c in EDITOR if c not in found]
        extra = [c for c in found if c not in EDITOR]
        check(not missing and not extra, 'the editor lacks %s and has %s besides' % (missing, extra))
        check_unique(editor, 'editor')
        texts = [name for role, name, _, _ in editor if role == 'text']
        check(len(texts) == 42 and len(set(texts)) == 42, 'the edits have %d names for 42' % len(set(texts)))
        print('the editor: %d focusable controls, 42 edits with 42 names' % len(editor), flush=True)

    with run.step('the controls at the level edit\'s and others\' places'):
        x0, y0 = app.origin(app.editor)
        for control, (name, description) in PLACED.items():
            left, top, width, height = EDITOR_CONTROLS[control]
            at = []
            for role, spoken, described, node in editor:
                extents = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
                if (extents.x - x0, extents.y - y0, extents.width, extents.height) == (left, top, width, height):
                    at.append((spoken, described))
            check(at == [(name, description)], '%s at %s is spoken as %s, expected %s'
                  % (control, EDITOR_CONTROLS[control], at, (name, description)))
            print('%-8s spoken as "%s", described as "%s"' % (control, name, description), flush=True)

    def node_named(name):
        nodes = [node for _, spoken, _, node in editor if spoken == name]
        check(len(nodes) == 1, '%d controls named "%s"' % (len(nodes), name))
        nodes[0].clear_cache()
        return nodes[0]

    with run.step('the member buttons and the check box at their whole size'):
        # A click counts on all of each, so the reader is told all of it.
        for control, name in (('RadioButton1', 'Герой'), ('RadioButton2', 'Боец 2'), ('CheckBox1', 'активировать')):
            extents = Atspi.Component.get_extents(node_named(name), Atspi.CoordType.SCREEN)
            told = (extents.x - x0, extents.y - y0, extents.width, extents.height)
            check(told == EDITOR_CONTROLS[control], '%s is told at %s, laid out at %s'
                  % (control, told, EDITOR_CONTROLS[control]))

    with run.step('the hero shown: its name goes with the selection'):
        app.click_in_editor('RadioButton1')
        app.settle()
        hero = HERO_NAMES[byte(app.files[slot_file(1)], record(0) + HERO_ID)]
        described = wait_for('the hero button described', lambda: node_named('Герой').get_description() or None,
                             app.timeout)
        check(described == hero, 'the hero button is described as "%s", not "%s"' % (described, hero))

    with run.step('a typed number not saved: the save button says so'):
        app.type_into('ZOLOTO', '70000')
        app.settle()
        described = wait_for('the save button described',
                             lambda: node_named('СОХРАНИТЬ').get_description() or None, app.timeout)
        check(described == 'Не сохранено: золото', 'the save button is described as "%s"' % described)

    with run.step('the list of copies tells its two copies apart'):
        # The focus is still on slot 1's button in the slot chooser.
        app.click_in_slot_chooser(SLOT_CHOOSER_MARGIN)
        app.wait_active(app.slot_chooser, 'the slot chooser')
        app.desktop.key('shift+F10')
        app.settle()
        app.desktop.key('Return')
        said = wait_for('the rows of the list of copies',
                        lambda: [c for c in cells(reader, []) if c.startswith(('Герой', 'То же'))], app.timeout)
        check(said == ['То же, что в konung3.sa1 сейчас', 'Герой: золото %d, сейчас %d' % (other, gold)],
              'the rows say %s' % said)
        print('the copies: %s' % ' / '.join(said), flush=True)
        app.desktop.key('Escape')


if __name__ == '__main__':
    main('e2e_speech', speech)
