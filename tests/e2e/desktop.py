"""Drives the built program on a private X display, the way a user does.

Each run gets its own Xvfb and openbox, a game folder made by velmora-demo and
a copy of the program in a folder of its own, so that its kn3.ini is private
too. Input goes through the X server (xdotool), results are read back from the
files, from the windows the server knows about, from screenshots and from the
clipboard. Every step leaves a screenshot; when a step fails they are kept in
the artifacts folder and its path is printed.

CI runs openbox. To try another window manager by hand, name its command in
VELMORA_E2E_WM, for instance VELMORA_E2E_WM=metacity or
VELMORA_E2E_WM="dbus-run-session xfwm4".
"""

import argparse
import contextlib
import ctypes
import os
import re
import select
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import traceback

from savefacts import LEVEL, SlotPlan, record, slot_button

# Client areas of the two windows.
FORM1_SIZE = (194, 392)
FORM2_SIZE = (474, 555)

# Control rectangles (left, top, width, height) in client pixels, as the
# window layouts place them. Group box children are given in window
# coordinates: box origin plus the child's place in it.
FORM1_BUTTON = {n: (32, 24 + 32 * (n - 1), 129, 20) for n in range(1, 12)}
FORM1_EMPTY = (4, 4, 20, 16)  # the margin above the first slot button

FORM2 = {
    'Label42': (150, 2, 300, 15),
    'Label10': (160, 56, 66, 14),
    'UROVEN': (55, 24, 30, 21),
    'ZOLOTO': (55, 56, 78, 21),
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
}
for _k in range(1, 7):
    FORM2['RadioButton%d' % _k] = (136 + 56 * (_k - 1), 24, 57, 17)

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

# Where the mouse waits between actions: no hint pops up there.
MOUSE_PARK = (1270, 1010)

NOBODY = 65534

# Where the program keeps the copy it makes before a slot's first save.
BACKUP_FOLDER = 'velmora-backup'


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [('type', ctypes.c_int), ('xclient', _XClientMessageEvent), ('pad', ctypes.c_long * 24)]


_X_CLIENT_MESSAGE = 33
_X_STRUCTURE_NOTIFY_MASK = 1 << 17
_X_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_X_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_xlib = None
COOKIE_NAME = b'MIT-MAGIC-COOKIE-1'


def xlib():
    """libX11, which every X client here links to, loaded once. An X error
    (a window gone meanwhile) is ignored: the wait that follows reports it."""
    global _xlib
    if _xlib is None:
        lib = ctypes.CDLL('libX11.so.6')
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XEvent)]
        for name in ('XFlush', 'XPending', 'XConnectionNumber', 'XCloseDisplay'):
            getattr(lib, name).argtypes = [ctypes.c_void_p]
        lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        lib.XSetErrorHandler.argtypes = [_X_ERROR_HANDLER]
        lib.XSetAuthorization.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        lib.ignore_errors = _X_ERROR_HANDLER(lambda display, error: 0)  # kept alive with the library
        lib.XSetErrorHandler(lib.ignore_errors)
        _xlib = lib
    return _xlib


def die_with_parent():
    """For the processes started here: should the test itself be killed,
    they go too instead of staying behind on the machine."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class StepFailed(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def wait_for(what, probe, timeout):
    """Polls probe() until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    delay = 0.02
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailed('timed out after %.1f s waiting for %s' % (timeout, what))
        time.sleep(delay)
        delay = min(delay * 1.5, 0.2)


def other(value, candidate):
    """A new value for a field that surely differs from what it holds."""
    return candidate if candidate != value else candidate + 1


def centre(rect):
    left, top, width, height = rect
    return left + width // 2, top + height // 2


class Image:
    """A screenshot as raw RGB bytes."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.data[i], self.data[i + 1], self.data[i + 2]

    def region(self, x, y, w, h):
        return [self.pixel(x + i, y + j) for j in range(h) for i in range(w)]

    def crop_bytes(self, x, y, w, h):
        rows = []
        for j in range(h):
            start = ((y + j) * self.width + x) * 3
            rows.append(self.data[start:start + w * 3])
        return b''.join(rows)


def ink(pixels):
    """Pixels of text: black, navy or a dark grey, not the pale grey that a
    disabled control's text or a frame is drawn in."""
    return sum(1 for r, g, b in pixels if min(r, g, b) < 70)


def ink_columns(image, x, y, w, h, darker_than=170):
    """Columns of the region holding text darker than the given level."""
    return [i for i in range(w)
            if any(max(image.pixel(x + i, y + j)) < darker_than for j in range(h))]


def white_share(pixels):
    """Share of pure white pixels: an enabled edit's background."""
    return sum(1 for p in pixels if p == (255, 255, 255)) / max(1, len(pixels))


class Desktop:
    """A private Xvfb with openbox on it."""

    def __init__(self, workdir, size=(1280, 1024)):
        self.workdir = workdir
        self.size = size
        self.procs = []
        self.cookie = os.urandom(16)
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '%dx%dx24' % size, '-nolisten', 'tcp',
             '-auth', self.authority(workdir), '-noreset'],
            pass_fds=(write_end,), preexec_fn=die_with_parent, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=open(os.path.join(workdir, 'xvfb.log'), 'wb'))
        self.procs.append(self.xvfb)
        os.close(write_end)
        number = b''
        deadline = time.monotonic() + 30
        while not number.endswith(b'\n') and time.monotonic() < deadline:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip().isdigit():
            raise RuntimeError('Xvfb did not start (see xvfb.log)')
        self.display = ':' + number.decode().strip()
        self.pings = 0
        home = os.path.join(workdir, 'wm-home')
        os.makedirs(home)
        # The stock configuration: click to focus, Alt+F4 closes a window.
        # VELMORA_E2E_WM names another window manager to try by hand.
        wm = os.environ.get('VELMORA_E2E_WM', 'openbox')
        self.wm = subprocess.Popen(
            shlex.split(wm), env=self.env(HOME=home, XDG_CONFIG_HOME=os.path.join(home, 'config')),
            preexec_fn=die_with_parent, stdin=subprocess.DEVNULL,
            stdout=open(os.path.join(workdir, 'wm.log'), 'wb'), stderr=subprocess.STDOUT)
        self.procs.append(self.wm)

        def managed():
            for name, proc in ((wm, self.wm), ('Xvfb', self.xvfb)):
                if proc.poll() is not None:
                    raise RuntimeError('%s ended at start with code %s (see its log)' % (name, proc.returncode))
            return '_NET_SUPPORTING_WM_CHECK(WINDOW)' in self.x('xprop', '-root', '_NET_SUPPORTING_WM_CHECK',
                                                                check=False)
        wait_for('%s to manage the screen %s (see wm.log)' % (wm, self.display), managed, 20)
        self.xdotool('mousemove', *MOUSE_PARK)

    def authority(self, workdir):
        """An authority file that lets only our own clients in: the machine
        may run other displays, and their clients may look for one of the
        same number. One entry for any address and display number (family
        0xFFFF, empty address and number); readable by the program's user."""
        def field(data):
            return struct.pack('>H', len(data)) + data
        self.xauthority = os.path.join(workdir, 'Xauthority')
        with open(self.xauthority, 'wb') as f:
            f.write(struct.pack('>H', 0xFFFF) + field(b'') + field(b'') + field(COOKIE_NAME) + field(self.cookie))
        os.chmod(self.xauthority, 0o644)
        xlib().XSetAuthorization(COOKIE_NAME, len(COOKIE_NAME), self.cookie, len(self.cookie))
        return self.xauthority

    def env(self, **extra):
        env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'DISPLAY': self.display, 'LANG': 'C.UTF-8',
               'XAUTHORITY': self.xauthority}
        env.update(extra)
        return env

    def x(self, *args, check=True, timeout=20):
        """Runs an X client on this display; returns its output."""
        done = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout)
        if check and done.returncode != 0:
            raise StepFailed('%s failed: %s' % (' '.join(args), done.stderr.decode(errors='replace').strip()))
        return done.stdout.decode(errors='replace')

    def xdotool(self, *args):
        self.x('xdotool', *[str(a) for a in args])

    def click(self, x, y):
        self.xdotool('mousemove', '--sync', x, y, 'click', 1)
        self.xdotool('mousemove', *MOUSE_PARK)

    def key(self, *keys):
        self.xdotool('key', '--clearmodifiers', *keys)

    def type(self, text):
        self.xdotool('type', '--delay', 30, text)

    def active_window(self):
        return int(self.x('xdotool', 'getactivewindow', check=False).strip() or 0)

    def windows(self, names='Velmora|Warning'):
        """Visible top-level windows with one of these captions:
        {id: (caption, x, y, width, height, is_dialog)}, client areas."""
        out = self.x('xdotool', 'search', '--onlyvisible', '--name', '^(%s)$' % names, check=False)
        found = {}
        for line in out.split():
            wid = int(line)
            info = self.x('xwininfo', '-id', str(wid), check=False)
            props = self.x('xprop', '-id', str(wid), '_NET_WM_NAME', 'WM_NAME', '_NET_WM_WINDOW_TYPE', check=False)
            # The caption as the window manager shows it: _NET_WM_NAME, where
            # the toolkit may put more than the window's own title.
            caption = (re.search(r'^_NET_WM_NAME\(\w+\) = "(.*)"', props, re.M)
                       or re.search(r'^WM_NAME\(\w+\) = "(.*)"', props, re.M))
            numbers = dict(re.findall(r'^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)',
                                      info, re.M))
            if len(numbers) < 4 or 'IsViewable' not in info:
                continue  # gone meanwhile
            found[wid] = (caption.group(1) if caption else '',
                          int(numbers['Absolute upper-left X']), int(numbers['Absolute upper-left Y']),
                          int(numbers['Width']), int(numbers['Height']), '_NET_WM_WINDOW_TYPE_DIALOG' in props)
        return found

    def screenshot(self, path):
        self.x('import', '-silent', '-window', 'root', path, timeout=60)

    def grab(self, path):
        """Saves a screenshot and returns its pixels."""
        self.screenshot(path)
        raw = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], capture_output=True, check=True,
                             timeout=60).stdout
        return Image(self.size[0], self.size[1], raw)

    def clipboard(self, timeout):
        """The clipboard's text, as its owner gives it now."""
        done = subprocess.run(['xclip', '-o', '-selection', 'clipboard'], env=self.env(),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
        if done.returncode != 0:
            raise StepFailed('nothing could be read from the clipboard')
        return done.stdout.decode('utf-8', errors='replace')

    def ping(self, wid, timeout):
        """Sends the window manager's ping (_NET_WM_PING) to a window of the
        program and waits for the answer, which the program sends while it
        handles its X events, in the order the server delivered them."""
        x = xlib()
        display = x.XOpenDisplay(self.display.encode())
        if not display:
            raise StepFailed('cannot open the display %s' % self.display)
        try:
            root = x.XDefaultRootWindow(display)
            protocols = x.XInternAtom(display, b'WM_PROTOCOLS', 0)
            ping = x.XInternAtom(display, b'_NET_WM_PING', 0)
            # The answer goes to those who listen on the root window (Qt
            # sends it with the mask of structure notices).
            x.XSelectInput(display, root, _X_STRUCTURE_NOTIFY_MASK | _X_SUBSTRUCTURE_NOTIFY_MASK)
            self.pings += 1
            message = _XEvent()
            message.xclient.type = _X_CLIENT_MESSAGE
            message.xclient.window = wid
            message.xclient.message_type = protocols
            message.xclient.format = 32
            message.xclient.data[:] = (ping, self.pings, wid, 0, 0)
            x.XSendEvent(display, wid, 0, 0, ctypes.byref(message))
            x.XFlush(display)

            answer = _XEvent()
            deadline = time.monotonic() + timeout
            while True:
                while x.XPending(display):
                    x.XNextEvent(display, ctypes.byref(answer))
                    got = answer.xclient
                    if (answer.type == _X_CLIENT_MESSAGE and got.message_type == protocols
                            and tuple(got.data[:3]) == (ping, self.pings, wid)):
                        return
                left = deadline - time.monotonic()
                if left <= 0:
                    raise StepFailed('the program did not answer a ping within %.1f s' % timeout)
                select.select([x.XConnectionNumber(display)], [], [], left)
        finally:
            x.XCloseDisplay(display)

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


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
        self.form1 = None
        self.form2 = None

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
        env = self.desktop.env(HOME=self.home, XDG_RUNTIME_DIR=self.home, **{**self.env, **(env_extra or {})})
        for name in ('ASAN_OPTIONS', 'UBSAN_OPTIONS', 'LSAN_OPTIONS'):
            if name in os.environ:
                env[name] = self.reachable_options(os.environ[name])
        extra = {}
        if self.user is not None:
            extra = dict(user=self.user, group=self.user, extra_groups=[])
        self.log = open(os.path.join(self.home, '..', 'velmora.log'), 'wb')
        self.form1 = self.form2 = None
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
        self.form1 = self.wait_window('the slot chooser', self.scaled(FORM1_SIZE))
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
        self.click1(FORM1_EMPTY)
        self.wait_active(self.form1, 'the slot chooser')
        check(self.visible(self.form2), 'the editor should still be open')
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
        return {wid: w for wid, w in self.windows().items() if wid not in (self.form1, self.form2)}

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

    def click1(self, rect):
        x, y = self.origin(self.form1)
        cx, cy = self.scaled(centre(rect))
        self.desktop.click(x + cx, y + cy)

    def click2(self, name):
        x, y = self.origin(self.form2)
        cx, cy = self.scaled(centre(FORM2[name]))
        self.desktop.click(x + cx, y + cy)

    def click_slot(self, slot):
        self.click1(FORM1_BUTTON[slot_button(slot)])

    def editor_shown(self):
        """Waits for the editor to be shown, and for the program to have
        handled what showed it."""
        if self.form2 is None:
            self.form2 = self.wait_window('the editor', self.scaled(FORM2_SIZE))
        wait_for('the editor to be shown', lambda: self.visible(self.form2), self.timeout)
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
            self.desktop.ping(self.form1, self.timeout)

    def edit_text(self, name):
        """What the edit shows: selected and copied to the clipboard. An
        empty edit copies nothing, so it must hold some text."""
        self.click2(name)
        self.desktop.key('ctrl+a', 'ctrl+c')
        # Once the copy is handled, the clipboard holds this edit's text.
        self.settle()
        try:
            return self.desktop.clipboard(self.timeout)
        except StepFailed:
            raise StepFailed('%s could not be copied: is it empty?' % name) from None

    def type_into(self, name, text):
        self.click2(name)
        self.desktop.key('ctrl+a')
        self.desktop.type(text)

    def save(self):
        self.click2('Button1')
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
        alive = self.named_windows() - self.quiet - {self.form1, self.form2}
        check(not alive, '%s, yet a box is coming up: windows %s' % (what, sorted(alive)))
        shown = self.boxes()
        check(not shown, '%s, yet a box is shown: %s' % (what, shown))

    # --- pixels

    def grab(self, path):
        return self.desktop.grab(path)

    def form_region(self, image, wid, rect, inset=0):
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
        return self.enabled(FORM1_BUTTON, lambda n: ink(self.form_region(image, self.form1, FORM1_BUTTON[n], inset=2)),
                            40, 3)

    def enabled_member_buttons(self, image):
        return self.enabled(range(1, 7), lambda k: ink(self.form_region(image, self.form2, FORM2['RadioButton%d' % k])),
                            20, 3)

    def enabled_item_edits(self, image):
        def white(name):
            return white_share(self.form_region(image, self.form2, FORM2[name], inset=3))
        return self.enabled(ITEM_EDITS, white, 0.5, 0.05)

    def check_box_checked(self, image):
        """The check box's square: a checked one holds a dark tick."""
        left, top, _, height = FORM2['CheckBox1']
        return ink(self.form_region(image, self.form2, (left, top, 16, height), inset=3)) > 5

    @staticmethod
    def box_look(image, box):
        """Whether the box shows text, and the stop icon of an error box
        (the only red thing in any box)."""
        _, x, y, width, height, _ = box
        pixels = image.region(x, y, width, height)
        red = sum(1 for r, g, b in pixels if r > 180 and g < 90 and b < 90)
        return {'text': ink(pixels) > 20, 'stop icon': red > 30}

    def member_name_shown(self, image):
        return ink(self.form_region(image, self.form2, FORM2['Label10'])) > 10

    def title_label(self, image):
        """Label42's pixels and the columns its text covers."""
        x, y = self.origin(self.form2)
        left, top, width, height = FORM2['Label42']
        return (image.crop_bytes(x + left, y + top, width, height),
                ink_columns(image, x + left, y + top, width, height))


class Run:
    """The steps of one test, each with a screenshot."""

    def __init__(self, name, argv=None):
        parser = argparse.ArgumentParser()
        parser.add_argument('--program', required=True)
        parser.add_argument('--demo-tool', required=True)
        parser.add_argument('--artifacts', default=os.path.join(os.getcwd(), 'e2e-failed-' + name))
        parser.add_argument('--timeout', type=float, default=30.0,
                            help='seconds to wait for any one thing the program does')
        parser.add_argument('--as-invoker', action='store_true',
                            help='run the program as the user who runs the test, root too '
                                 '(by default root runs it as nobody)')
        self.args = parser.parse_args(argv)
        shutil.rmtree(self.args.artifacts, ignore_errors=True)  # from an earlier failure
        self.name = name
        self.workdir = tempfile.mkdtemp(prefix='velmora-e2e-')
        self.shots = os.path.join(self.workdir, 'steps')
        os.makedirs(self.shots)
        self.count = 0
        self.desktop = None
        self.app = None

    def shot_path(self, label):
        self.count += 1
        path = os.path.join(self.shots, '%02d-%s.png' % (self.count, re.sub(r'[^a-z0-9]+', '-', label.lower())))
        return path

    @contextlib.contextmanager
    def step(self, label):
        print('step: ' + label, flush=True)
        yield
        self.desktop.screenshot(self.shot_path(label))

    def shot(self, label):
        """A screenshot that the step also looks at."""
        return self.app.grab(self.shot_path(label))

    def screen(self, label, expected):
        """Takes screenshots until each probe reads its expected value off
        one of them (the program may still be painting); returns that one.
        expected: {what: (probe(image), value)}."""
        path = self.shot_path(label)
        wrong = []

        def matching():
            image = self.app.grab(path)
            seen = {what: probe(image) for what, (probe, _) in expected.items()}
            wrong[:] = ['%s: %s, expected %s' % (what, seen[what], value)
                        for what, (_, value) in expected.items() if seen[what] != value]
            return None if wrong else image
        try:
            return wait_for(label, matching, self.app.timeout)
        except StepFailed:
            raise StepFailed('on the screen: ' + '; '.join(wrong)) from None

    def see_box(self, what, caption, look):
        """Waits for the box, checks how it looks and closes it with Return;
        returns where it was."""
        box, geometry = self.app.wait_box(what, caption)
        self.screen(what, {'box': (lambda image: self.app.box_look(image, geometry), look)})
        self.app.answer_box(box, 'Return')
        return geometry

    def execute(self, body, settings=None):
        status = 1
        try:
            self.desktop = Desktop(self.workdir)
            self.app = Velmora(self.args, self.workdir, self.desktop, settings)
            body(self, self.app)
            status = 0
        except BaseException as error:  # also a timeout or an interrupt
            self.fail(error)
        finally:
            if self.app is not None:
                self.app.stop()
            if self.desktop is not None:
                self.desktop.close()
        shutil.rmtree(self.workdir, ignore_errors=True)
        if status == 0:
            print('%s: passed' % self.name)
        return status

    def fail(self, error):
        print('%s: FAILED: %s' % (self.name, error), flush=True)
        if not isinstance(error, StepFailed):
            traceback.print_exc()
        if self.desktop is not None:
            with contextlib.suppress(Exception):
                self.desktop.screenshot(self.shot_path('failed'))
        if self.app is not None and self.app.proc is not None:
            output = self.app.output().strip()
            if output:
                print('program output:\n' + output)
        shutil.rmtree(self.args.artifacts, ignore_errors=True)
        shutil.copytree(self.shots, self.args.artifacts)
        for name in os.listdir(self.workdir):
            if name.endswith('.log'):
                shutil.copy(os.path.join(self.workdir, name), self.args.artifacts)
        print('screenshots of every step and the logs: %s' % self.args.artifacts, flush=True)


def main(name, body, settings=None):
    # A test killed for its time limit still takes its display down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))
    run = Run(name)
    sys.exit(run.execute(body, settings))
