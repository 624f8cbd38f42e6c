#!/usr/bin/env python3
"""A player who cannot see the screen, with the real Orca screen reader, keys
only: from the slot chooser opens a slot (the editor built while hidden, as
a key on a slot button has it), hears the message of a save with no member
chosen, reaches the hero's member button with Tab and hears it as a radio
button, hears its line in Orca's flat review, chooses it with Space, reaches
the gold edit and hears its name, types a new sum, saves with Enter on the
save button and hears that the save is done and the folder of the copy of
the file as it was; then opens the about box and hears all its text. Back
in the slot chooser, Shift+F10 on the slot speaks the restore item, the
list of copies its question and the selected copy with its time and what it
holds, and Enter the confirmation of the restore. Orca takes none of the
shown controls for hidden.

What Orca says is read from its debug log ("SPEECH OUTPUT"); its speech goes
to speech-dispatcher's dummy output module, on a session bus, an
accessibility bus and a runtime folder (mode 0700) of the test's own."""

import os
import pty
import re
import subprocess
import threading
import time
import tty

from checks import StepFailed, check, wait_for
from program import BACKUP_FOLDER
from run import main
from savefacts import GOLD, PARTY_SIZE, record, slot_file
from xdesktop import die_with_parent

# Tab stops in the editor, whose order is the layout's: the level edit, the
# save button, the gold edit, the four attribute edits, the close button,
# the about button, the check box, the (locked) item edits, the hero.
CLOSE_BACK_TO_SAVE = 6
SAVE_ON_TO_HERO = 9
HERO_BACK_TO_GOLD = 8
SAVE_ON_TO_ABOUT = 7

# The hero's name by the byte at offset 119 of the hero's record.
HERO_ID = 119
HERO_NAMES = ['Влада', 'Хильда', 'Василиса', 'Ратибор', 'Эрик', 'Фотий']

# Speech goes to the dummy output module, whose sound goes to ALSA's null
# device: the test needs no sound card.
SPEECHD_CONF = '''AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
'''


class Orca:
    """Orca on a session bus of its own, with speech-dispatcher; what it says
    read from its debug log."""

    def __init__(self, run):
        self.run = run
        self.timeout = run.app.timeout * 2
        root = os.path.join(run.workdir, 'orca')
        self.runtime = os.path.join(root, 'runtime')
        os.makedirs(self.runtime, mode=0o700)
        os.chmod(self.runtime, 0o700)
        home = os.path.join(root, 'home')
        config = os.path.join(home, '.config')
        speechd = os.path.join(config, 'speech-dispatcher')
        os.makedirs(speechd)
        with open(os.path.join(speechd, 'speechd.conf'), 'w') as f:
            f.write(SPEECHD_CONF)
        self.env = run.desktop.env(HOME=home, XDG_RUNTIME_DIR=self.runtime, XDG_CONFIG_HOME=config,
                                   XDG_DATA_HOME=os.path.join(home, '.local', 'share'),
                                   XDG_CACHE_HOME=os.path.join(home, '.cache'))
        self.log = os.path.join(run.workdir, 'orca.log')
        bus = self.start(['dbus-daemon', '--session', '--nofork', '--print-address=1'], stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        check(address.startswith('unix:'), 'the session bus did not start')
        self.env['DBUS_SESSION_BUS_ADDRESS'] = address
        # Started here rather than by Orca, so that it ends with the test;
        # Orca finds it at its usual socket in the runtime folder.
        socket = os.path.join(self.runtime, 'speech-dispatcher', 'speechd.sock')
        os.makedirs(os.path.dirname(socket), mode=0o700)
        self.start(['speech-dispatcher', '--run-single', '--timeout', '0', '--config-dir', speechd,
                    '--communication-method', 'unix_socket', '--socket-path', socket],
                   stdout=open(os.path.join(run.workdir, 'speechd.log'), 'wb'), stderr=subprocess.STDOUT)
        wait_for('speech-dispatcher\'s socket', lambda: os.path.exists(socket), self.timeout)
        # Orca writes its log through a buffer that it empties only when it
        # is full, unless the log is a terminal: then each line goes at once.
        terminal, log = pty.openpty()
        tty.setraw(log)
        self.lines = []
        threading.Thread(target=self.read_log, args=(terminal,), daemon=True).start()
        self.start(['orca', '--replace', '--debug-file=' + os.ttyname(log)], stdout=log, stderr=log)
        os.close(log)
        self.seen = 0
        self.wait_said('Orca to start', lambda text: 'screen reader on' in text.lower())

    def start(self, command, **streams):
        streams.setdefault('stderr', subprocess.DEVNULL)
        proc = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL, preexec_fn=die_with_parent,
                                **streams)
        self.run.desktop.procs.append(proc)
        return proc

    def read_log(self, terminal):
        """Keeps Orca's log in the test's folder, where a failure finds it."""
        with open(self.log, 'wb') as copy:
            while True:
                try:
                    chunk = os.read(terminal, 65536)
                except OSError:  # Orca has ended
                    chunk = b''
                if not chunk:
                    break
                copy.write(chunk)
                copy.flush()
        os.close(terminal)

    def spoken(self):
        """Everything Orca has said so far, one utterance an item, its
        lines and blanks run together."""
        with open(self.log, encoding='utf-8', errors='replace') as f:
            text = f.read()
        # SPEECH OUTPUT: 'text' {voice settings}, or [{...}] for each part of
        # it; the log indents each further line of a text.
        return [' '.join(said.split())
                for said in re.findall(r"SPEECH OUTPUT: '(.*?)' ?(?:voice=\w+ ?)?\[?\{'", text, re.S)]

    def mark(self):
        """What is said from now on is the next step's."""
        self.seen = len(self.spoken())

    def wait_said(self, what, probe):
        """Waits until what Orca has said since the mark, its utterances
        joined, is accepted by the probe; returns it."""
        def said():
            text = ' '.join(self.spoken()[self.seen:])
            return text if probe(text) else None
        try:
            text = wait_for(what, said, self.timeout)
        except StepFailed:
            raise StepFailed('Orca did not say %s; it said: %s'
                             % (what, ' | '.join(self.spoken()[self.seen:]) or 'nothing')) from None
        print('Orca said: %s' % text, flush=True)
        return text


    def hear(self, app, presses, what, probe):
        """Presses the keys and waits for Orca to say what the probe
        accepts, of what it says from then on."""
        self.mark()
        keys(app, *presses)
        return self.wait_said(what, probe)


def keys(app, *names):
    for name in names:
        app.desktop.key(name)
        # Orca hears each key through the accessibility bus before the
        # program handles it: one at a time.
        app.settle()
        time.sleep(0.3)


def orca(run, app):
    plan = app.plan
    name = slot_file(plan.available[0])
    check(app.files[name][PARTY_SIZE] >= 1, '%s should have a party' % name)

    with run.step('Orca started'):
        reader = Orca(run)
        app.env['DBUS_SESSION_BUS_ADDRESS'] = reader.env['DBUS_SESSION_BUS_ADDRESS']

    with run.step('the slot chooser: its first available slot has the focus'):
        app.start()
        app.wait_active(app.slot_chooser, 'the slot chooser')
        reader.wait_said('the focused slot button', lambda text: name + ' push button' in text)

    with run.step('the editor built while hidden, then opened with Space'):
        # A key on a slot button has the editor built at once, hidden; the
        # reader hears of its controls before they are shown.
        keys(app, 'Tab', 'shift+Tab')
        time.sleep(1)
        reader.mark()
        keys(app, 'space')
        app.editor_shown()
        reader.wait_said('the close button, focused in the editor', lambda text: 'ЗАКРЫТЬ push button' in text)

    with run.step('saving with no member chosen: the message is spoken'):
        reader.hear(app, ['shift+Tab'] * CLOSE_BACK_TO_SAVE, 'the save button',
                    lambda text: 'СОХРАНИТЬ push button' in text)
        reader.hear(app, ['Return'], 'the message', lambda text: 'Выберите персонажа!' in text)
        box, _ = app.wait_box('the message', 'Velmora')
        app.answer_box(box, 'Return')

    with run.step('Tab to the hero\'s member button'):
        reader.hear(app, ['Tab'] * SAVE_ON_TO_HERO, 'the hero\'s member button',
                    lambda text: 'Герой' in text and 'radio button' in text)

    with run.step('the line of the member buttons, read by Orca\'s flat review'):
        reader.hear(app, ['KP_Up'], 'the level label and all six member buttons',  # the current line
                    lambda text: all(word in text for word in ('уров.', 'Герой', 'Боец 2', 'Боец 6')))

    with run.step('Space chooses the hero; back to the gold edit'):
        hero = HERO_NAMES[app.files[name][record(0) + HERO_ID]]
        reader.hear(app, ['space'], 'the hero chosen, by name', lambda text: 'selected' in text and hero in text)
        reader.hear(app, ['shift+Tab'] * HERO_BACK_TO_GOLD, 'the gold edit', lambda text: 'золото text' in text)

    gold = record(0) + GOLD
    old = app.files[name][gold] | app.files[name][gold + 1] << 8
    new = 4321 if old != 4321 else 1234
    with run.step('a new sum of gold, saved with Enter on the save button'):
        # Tab selected the edit's text: typing replaces it.
        app.desktop.type(str(new))
        reader.hear(app, ['shift+Tab'], 'the save button, with what is not saved',
                    lambda text: 'СОХРАНИТЬ push button' in text and 'Не сохранено: золото' in text)
        reader.hear(app, ['Return'], 'the save done, with the copy\'s folder',
                    lambda text: 'notification' in text and BACKUP_FOLDER in text)
        app.expect_word(name, gold, new)
        app.check_files()

    with run.step('the about box and its text'):
        reader.hear(app, ['Tab'] * SAVE_ON_TO_ABOUT, 'the about button', lambda text: 'о программе push button' in text)
        reader.hear(app, ['Return'], 'the about text, all of it',
                    lambda text: 'О ПРОГРАММЕ' in text and 'присылайте на e-mail.' in text)
        box, _ = app.wait_box('the about box', 'Velmora')
        app.answer_box(box, 'Return')

    with run.step('the editor closed: back on the slot button'):
        reader.hear(app, ['shift+Tab'], 'the close button', lambda text: 'ЗАКРЫТЬ push button' in text)
        reader.hear(app, ['Return'], 'the slot button again', lambda text: name + ' push button' in text)
        app.wait_active(app.slot_chooser, 'the slot chooser')

    with run.step('Shift+F10 on the slot button: the restore item is spoken'):
        reader.hear(app, ['shift+F10'], 'the menu\'s first item', lambda text: 'Восстановить копию…' in text)

    with run.step('the list of copies speaks its question and the selected copy'):
        # The copy the save made holds the gold as it was.
        reader.hear(app, ['Return'], 'the question and the copy with its time and difference',
                    lambda text: 'Какую копию вернуть в %s?' % name in text
                    and 'Герой: золото %d, сейчас %d' % (old, new) in text
                    and re.search(r'\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d', text))

    with run.step('Enter restores it and the confirmation is spoken'):
        reader.hear(app, ['Return'], 'the restore done, with the copy\'s folder',
                    lambda text: '%s восстановлен.' % name in text and BACKUP_FOLDER in text)
        app.expect_word(name, gold, old)
        check(app.read(name) == bytes(app.files[name]), '%s does not hold the copy again' % name)

    with run.step('Orca took no control of the shown windows for hidden'):
        with open(reader.log, encoding='utf-8', errors='replace') as f:
            hidden = sorted(set(re.findall(r'INFO: (\[[^]]*\]) is not showing and visible', f.read())))
        check(not hidden, 'Orca holds these for not showing: %s' % hidden)


if __name__ == '__main__':
    main('e2e_orca', orca)
