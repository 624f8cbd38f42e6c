"""The program under test, run the way a player runs it: a game folder made
by velmora-demo, a copy of the program in a folder of its own so that its
kn3.ini is private too, its windows found on the desktop and driven by
clicks and keys, and what it shows read back from its files, the clipboard
and the screen's pixels.
"""

import os
import re
import shutil
import subprocess

from checks import StepFailed, check, wait_for
from savefacts import LEVEL, SlotPlan, record, slot_button
from xdesktop import die_with_parent, ink, ink_columns, white_share

# Client areas of the two windows.
SLOT_CHOOSER_SIZE = (194, 392)
EDITOR_SIZE = (474, 555)

# Control rectangles (left, top, width, height) in client pixels, as the
# window layouts place them. Group box children are given in window
# coordinates: box origin plus the child's place in it.
SLOT_BUTTONS = {n: (32, 24 + 32 * (n - 1), 129, 20) for n in range(1, 12)}
SLOT_CHOOSER_MARGIN = (4, 4, 20, 16)  # the margin above the first slot button

EDITOR_CONTROLS = {
    'Label42': (150, 2, 300, 15),
    'Label10': (160, 56, 66, 14),
    'UROVEN': (55, 24, 30, 21),
    'ZOLOTO': (55, 56, 78, 21),
    'SIL': (55, 136, 40, 21),
    'Edit4': (16 + 8, 200 + 16, 30, 21),
    'CheckBox1': (80, 408, 89, 17),
    'Edit1': (128, 432, 40, 21),
    'Edit2': (184, 432, 41, 38),
    'Edit3': (240, 432, 40, 21),
    'Edit35': (320, 448, 33, 21),
    'Edit36': (360, 448, 33, 21),
    'Button1': (287, 496, 78, 22),  # save
    'Button2': (375, 496, 78, 22),  # close
    'Button3': (8, 496, 73, 25),  # about
    'SaveStatus': (128, 340, 218, 55),  # not saved yet, what a save kept or cut
}
for _k in range(1, 7):
    EDITOR_CONTROLS['RadioButton%d' % _k] = (136 + 56 * (_k - 1), 24, 57, 17)

ITEM_EDITS = ('Edit1', 'Edit2', 'Edit3', 'Edit35', 'Edit36')

# Desktop themes as Qt programs meet them: none (Qt's own look, as CI's bare
# X server gives it), and GTK's Adwaita, light and dark, through Qt's gtk3
# platform theme.
THEMES = {
    'none': {},
    'light': {'QT_QPA_PLATFORMTHEME': 'gtk3', 'GTK_THEME': 'Adwaita'},
    'dark': {'QT_QPA_PLATFORMTHEME': 'gtk3', 'GTK_THEME': 'Adwaita:dark'},
}

# How the boxes look: an error box has the stop icon, a plain message none.
ERROR_BOX = {'text': True, 'stop icon': True}
PLAIN_BOX = {'text': True, 'stop icon': False}

NOBODY = 65534

# Where the program keeps the copy it makes before a slot's first save.
BACKUP_FOLDER = 'velmora-backup'


def other(value, candidate):
    """A new value for a field that surely differs from what it holds."""
    return candidate if candidate != value else candidate + 1


def centre(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


class Velmora:
    """One run of the program: its folders, its windows, its files."""

    def __init__(self, args, workdir, desktop, settings=None):
        self.args = args
        self.desktop = desktop
        # More of the program's environment: a desktop theme, a session bus,
        # a scale factor (QT_SCALE_FACTOR, which scale() follows).
        self.env = {}
        self.timeout = args.timeout
        self.game = os.path.join(workdir, 'game')
        self.bin = os.path.join(workdir, 'bin')
        os.makedirs(self.bin)
        subprocess.run([args.demo_tool, self.game], check=True, stdout=subprocess.DEVNULL, timeout=60)
        self.plan = SlotPlan(self.game)
        # The settings file lives beside the executable: a private copy.
        self.program = os.path.join(self.bin, 'velmora')
        shutil.copy2(args.program, self.program)
        self.ini = os.path.join(self.bin, 'kn3.ini')
        if settings is not None:
            with open(self.ini, 'wb') as f:
                f.write(settings)
        self.home = os.path.join(workdir, 'home')
        os.makedirs(self.home, mode=0o700)
        # A player is no administrator: run as root, the tests start the
        # program as nobody, unless a test asks for the user who runs it.
        # Nobody must reach all it runs and reads: the copies in workdir,
        # never the checkout, which may lie under a private /root.
        as_invoker = getattr(args, 'as_invoker', False)
        self.user = NOBODY if os.geteuid() == 0 and not as_invoker else None
        if self.user is not None:
            os.chmod(workdir, 0o755)
            for top in (self.game, self.bin, self.home):
                for root, dirs, files in os.walk(top):
                    for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                        os.chown(name, NOBODY, NOBODY)
        self.files = {}  # save file name -> expected bytes
        for name in sorted(os.listdir(self.game)):
            self.files[name] = bytearray(self.read(name))
        self.before = {name: bytes(data) for name, data in self.files.items()}
        self.saved = set()  # the slot files a save has written to in this run
        self.proc = None
        # X ids of the two windows, once shown.
        self.slot_chooser = None
        self.editor = None

    # --- files

    def read(self, name):
        with open(os.path.join(self.game, name), 'rb') as f:
            return f.read()

    def settings(self):
        if not os.path.exists(self.ini):
            return None
        with open(self.ini, 'rb') as f:
            return f.read()

    def add_save_file(self, name, data):
        """A save file that appears while the program runs, whole at once,
        which the program's user may read and write."""
        path = os.path.join(self.game, name)
        with open(path + '.new', 'wb') as f:
            f.write(data)
        os.chmod(path + '.new', 0o644)
        if self.user is not None:
            os.chown(path + '.new', self.user, self.user)
        os.rename(path + '.new', path)
        self.files[name] = bytearray(data)
        self.before[name] = bytes(data)

    def expect_byte(self, name, offset, value):
        self.saved.add(name)
        self.files[name][offset] = value & 0xFF

    def expect_word(self, name, offset, value):
        self.saved.add(name)
        self.files[name][offset] = value & 0xFF
        self.files[name][offset + 1] = (value >> 8) & 0xFF

    def check_files(self):
        """Every file of the game folder holds exactly the expected bytes, and
        each slot file saved in this run has one copy of what it held before."""
        names = sorted(os.listdir(self.game))
        listed = sorted(list(self.files) + ([BACKUP_FOLDER] if self.saved else []))
        check(names == listed, 'the game folder holds %s, expected %s' % (names, listed))
        if self.saved:
            self.check_copies()
        for name in sorted(self.files):
            actual = self.read(name)
            expected = bytes(self.files[name])
            if actual != expected:
                diffs = [i for i in range(min(len(actual), len(expected))) if actual[i] != expected[i]]
                shown = ', '.join('%d: %d (expected %d)' % (i, actual[i], expected[i]) for i in diffs[:8])
                raise StepFailed('%s differs: length %d (expected %d); bytes at %s%s'
                                 % (name, len(actual), len(expected), shown, ' ...' if len(diffs) > 8 else ''))

    def check_copies(self):
        folder = os.path.join(self.game, BACKUP_FOLDER)
        copies = sorted(os.listdir(folder))
        check(len(copies) == len(self.saved), '%s holds %s, expected one copy of each of %s'
              % (BACKUP_FOLDER, copies, sorted(self.saved)))
        for name in copies:
            slot, _, stamp = name.rpartition('.')
            check(slot in self.saved and re.fullmatch(r'\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d', stamp),
                  '%s is no copy of a saved slot file' % name)
            with open(os.path.join(folder, name), 'rb') as f:
                check(f.read() == self.before[slot], '%s is not %s as it was before the run' % (name, slot))

    # --- the process

    def launch(self, arguments=(), cwd=None, wrapper=(), env_extra=None):
        """Starts the program with these arguments in this folder, by
        default the game folder, without waiting for its windows; wrapper
        is a command that runs it (strace, to slow it down)."""
        env = self.desktop.program_env(HOME=self.home, XDG_RUNTIME_DIR=self.home, **{**self.env, **(env_extra or {})})
        for name in ('ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS'):
            if name in os.environ:
                env[name] = self.reachable_options(os.environ[name])
        extra = {}
        if self.user is not None:
            extra = dict(user=self.user, group=self.user, extra_groups=[])
        self.log = open(os.path.join(self.home, '..', 'velmora.log'), 'wb')
        self.slot_chooser = self.editor = None
        self.proc = subprocess.Popen([*wrapper, self.program, *arguments], cwd=cwd or self.game, env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT,
                                     preexec_fn=die_with_parent, **extra)
        print('the program runs as uid %d' % (os.geteuid() if self.user is None else self.user), flush=True)

    def scale(self):
        return float(self.env.get('QT_SCALE_FACTOR', 1))

    def scaled(self, size):
        """A size or point of the layouts in screen pixels."""
        return tuple(round(n * self.scale()) for n in size)

    def start(self, arguments=(), cwd=None, wrapper=(), env_extra=None):
        self.launch(arguments, cwd, wrapper, env_extra)
        self.slot_chooser_shown()

    def slot_chooser_shown(self):
        """Waits for the slot chooser of a program launched."""
        self.slot_chooser = self.wait_window('the slot chooser', self.scaled(SLOT_CHOOSER_SIZE))
        # Qt's own hidden windows, there from the start.
        self.quiet = self.named_windows()

    def reachable_options(self, options):
        """Sanitizer options with each file they name copied where the
        program's user can read it."""
        def copy(match):
            target = os.path.join(self.home, '..', 'sanitizer-' + os.path.basename(match.group(2)))
            shutil.copy(match.group(2), target)
            os.chmod(target, 0o644)
            return match.group(1) + os.path.abspath(target)
        if self.user is None:
            return options
        return re.sub(r'((?:^|[:\s])suppressions=)([^:\s]+)', copy, options)

    def stop(self):
        if self.proc is not None and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def output(self):
        with open(self.log.name, 'rb') as f:
            return f.read().decode(errors='replace')

    def wait_exit(self):
        try:
            return self.proc.wait(timeout=self.timeout)
        except subprocess.TimeoutExpired:
            raise StepFailed('the program is still running %d s later' % self.timeout)

    def close_chooser_with_editor_open(self):
        """Alt+F4 in the slot chooser while the editor is shown; the
        program's exit code."""
        self.click_in_slot_chooser(SLOT_CHOOSER_MARGIN)
        self.wait_active(self.slot_chooser, 'the slot chooser')
        check(self.visible(self.editor), 'the editor should still be open')
        self.desktop.key('alt+F4')
        return self.wait_exit()

    def wait_active(self, wid, what):
        """Waits for the window to take the keyboard."""
        wait_for('%s to take the keyboard' % what, lambda: self.desktop.active_window() == wid, self.timeout)

    def check_running(self):
        check(self.proc.poll() is None, 'the program ended with code %s' % self.proc.returncode)

    # --- windows

    def windows(self):
        self.check_running()
        return self.desktop.windows()

    def wait_window(self, what, size):
        def probe():
            for wid, w in self.windows().items():
                # A scaled size may round either way.
                if abs(w[3] - size[0]) <= 1 and abs(w[4] - size[1]) <= 1 and w[0] == 'Velmora' and not w[5]:
                    return wid
            return None
        return wait_for(what, probe, self.timeout)

    def named_windows(self):
        """The program's windows with the captions of its windows and boxes,
        also those not mapped (yet)."""
        out = self.desktop.x('xdotool', 'search', '--name', '^(Velmora|Warning)$', check=False)
        return {int(w) for w in out.split()}

    def boxes(self):
        """The program's boxes now shown: {id: (caption, x, y, w, h, dialog)}."""
        return {wid: w for wid, w in self.windows().items() if wid not in (self.slot_chooser, self.editor)}

    def visible(self, wid):
        return wid in self.windows()

    def origin(self, wid):
        """Where the window's client area is on the screen."""
        self.check_running()
        info = self.desktop.x('xwininfo', '-id', str(wid), check=False)
        x = re.search(r'Absolute upper-left X:\s+(-?\d+)', info)
        y = re.search(r'Absolute upper-left Y:\s+(-?\d+)', info)
        check(x and y and 'IsViewable' in info, 'window %s is not shown' % wid)
        return int(x.group(1)), int(y.group(1))

    def click_in_slot_chooser(self, rect, button=1):
        """A click on the middle of the rectangle; returns where on the
        screen."""
        x, y = self.origin(self.slot_chooser)
        cx, cy = self.scaled(centre(rect))
        self.desktop.click(x + cx, y + cy, button)
        return x + cx, y + cy

    def click_in_editor(self, name):
        self.click_in_editor_at(centre(EDITOR_CONTROLS[name]))

    def click_in_editor_at(self, point):
        """A click on a point of the editor's layout."""
        x, y = self.origin(self.editor)
        cx, cy = self.scaled(point)
        self.desktop.click(x + cx, y + cy)

    def click_slot(self, slot):
        self.click_in_slot_chooser(SLOT_BUTTONS[slot_button(slot)])

    def editor_shown(self):
        """Waits for the editor to be shown, and for the program to have
        handled what showed it."""
        if self.editor is None:
            self.editor = self.wait_window('the editor', self.scaled(EDITOR_SIZE))
        wait_for('the editor to be shown', lambda: self.visible(self.editor), self.timeout)
        self.settle()

    def choose_slot(self, slot):
        """Presses the slot's button; the editor comes up for it."""
        self.click_slot(slot)
        self.editor_shown()

    def settle(self):
        """Waits until the program has handled every input event sent so far.

        Two pings, the second sent only once the first is answered. The
        server delivers the input and then the first ping to the program in
        that order; the program answers a ping as it reads it, but hands the
        input to its windows only once it has read all it has, so the first
        answer shows that the input has been read, not that it has been
        handled. The program reads the second ping only after going back to
        its event loop, that is after the handlers of that input have run
        (or while a box they opened waits for the user), and after what
        they posted for later. A box those handlers opened has its window by
        then: the program's requests reach the server in order, the window's
        before the answer."""
        self.check_running()
        for _ in range(2):
            self.desktop.ping(self.slot_chooser, self.timeout)

    def edit_text(self, name):
        """What the edit shows: selected and copied to the clipboard. An
        empty edit copies nothing, so it must hold some text."""
        self.click_in_editor(name)
        self.desktop.key('ctrl+a', 'ctrl+c')
        # Once the copy is handled, the clipboard holds this edit's text.
        self.settle()
        try:
            return self.desktop.clipboard(self.timeout)
        except StepFailed:
            raise StepFailed('%s could not be copied: is it empty?' % name) from None

    def type_into(self, name, text):
        self.click_in_editor(name)
        self.desktop.key('ctrl+a')
        self.desktop.type(text)

    def save(self):
        self.click_in_editor('Button1')
        self.check_no_box('a complete save shows nothing')

    def type_new_level(self, name, member, candidate):
        """Types a level that differs from the one the member has in the
        file named; returns it."""
        level = other(self.files[name][record(member) + LEVEL], candidate)
        self.type_into('UROVEN', str(level))
        return level

    def wait_box(self, what, caption):
        """Waits for exactly one box with this caption and for it to take
        the keyboard; returns (id, geometry)."""
        seen = {}

        def probe():
            seen['boxes'] = shown = self.boxes()
            if len(shown) != 1:
                return None
            wid, w = next(iter(shown.items()))
            if w[0] != caption or not w[5] or self.desktop.active_window() != wid:
                return None
            return wid, w
        try:
            return wait_for('%s (a box captioned "%s")' % (what, caption), probe, self.timeout)
        except StepFailed as error:
            raise StepFailed('%s; shown: %s' % (error, seen.get('boxes'))) from None

    def answer_box(self, wid, key):
        self.desktop.key(key)
        wait_for('the box to close', lambda: wid not in self.windows(), self.timeout)
        self.settle()

    def check_no_box(self, what):
        # Once the program has handled the input (see settle), a box that
        # the input opened has its window, even before the window manager
        # gets to map it; one that is not there now will not come.
        self.settle()
        alive = self.named_windows() - self.quiet - {self.slot_chooser, self.editor}
        check(not alive, '%s, yet a box is coming up: windows %s' % (what, sorted(alive)))
        shown = self.boxes()
        check(not shown, '%s, yet a box is shown: %s' % (what, shown))

    # --- pixels

    def grab(self, path):
        return self.desktop.grab(path)

    def window_region(self, image, wid, rect, inset=0):
        x, y = self.origin(wid)
        left, top, width, height = self.scaled(rect)
        return image.region(x + left + inset, y + top + inset, width - 2 * inset, height - 2 * inset)

    def painted(self, wid, path):
        """Whether the window shows an image of more than one colour, the
        same as at the last call: drawn, and not drawing any more."""
        x, y = self.origin(wid)
        _, _, _, width, height, _ = self.windows()[wid]
        pixels = self.grab(path).crop_bytes(x, y, width, height)
        last, self.last_image = getattr(self, 'last_image', None), pixels
        return pixels == last and len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3 * 97))) > 1

    # Each of these reads a state off a screenshot; what is not clearly one
    # thing or the other comes back as a text that matches no expectation.

    @staticmethod
    def enabled(controls, measure, enabled_above, unclear_above):
        """The controls whose measure says enabled; a text naming those
        that are neither clearly enabled nor clearly disabled, if any."""
        enabled, unclear = [], []
        for control in controls:
            value = measure(control)
            if value > enabled_above:
                enabled.append(control)
            elif value > unclear_above:
                unclear.append(control)
        return 'unclear: %s' % unclear if unclear else enabled

    def enabled_slot_buttons(self, image):
        """Slot buttons (1 to 11) whose caption is drawn as enabled text.
        Only meaningful while the editor does not cover the slot chooser."""
        def caption(n):
            return ink(self.window_region(image, self.slot_chooser, SLOT_BUTTONS[n], inset=2))
        return self.enabled(SLOT_BUTTONS, caption, 40, 3)

    def enabled_member_buttons(self, image):
        def caption(k):
            return ink(self.window_region(image, self.editor, EDITOR_CONTROLS['RadioButton%d' % k]))
        return self.enabled(range(1, 7), caption, 20, 3)

    def enabled_item_edits(self, image):
        def white(name):
            return white_share(self.window_region(image, self.editor, EDITOR_CONTROLS[name], inset=3))
        return self.enabled(ITEM_EDITS, white, 0.5, 0.05)

    def check_box_checked(self, image):
        """The check box's square: a checked one holds a dark tick."""
        left, top, _, height = EDITOR_CONTROLS['CheckBox1']
        return ink(self.window_region(image, self.editor, (left, top, 16, height), inset=3)) > 5

    @staticmethod
    def box_look(image, box):
        """Whether the box shows text, and the stop icon of an error box
        (the only red thing in any box)."""
        _, x, y, width, height, _ = box
        pixels = image.region(x, y, width, height)
        red = sum(1 for r, g, b in pixels if r > 180 and g < 90 and b < 90)
        return {'text': ink(pixels) > 20, 'stop icon': red > 30}

    def member_name_shown(self, image):
        return ink(self.window_region(image, self.editor, EDITOR_CONTROLS['Label10'])) > 10

    def title_label(self, image):
        """Label42's pixels and the columns its text covers."""
        x, y = self.origin(self.editor)
        left, top, width, height = EDITOR_CONTROLS['Label42']
        return (image.crop_bytes(x + left, y + top, width, height),
                ink_columns(image, x + left, y + top, width, height))

