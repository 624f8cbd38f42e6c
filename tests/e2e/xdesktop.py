"""A private X display for one test: Xvfb with a window manager, the X
clients that drive it (xdotool, xprop, xwininfo, xclip) and libX11 itself
for what those cannot do, screenshots among them.

CI runs openbox. To try another window manager by hand, name its command in
VELMORA_E2E_WM, for instance VELMORA_E2E_WM=metacity or
VELMORA_E2E_WM="dbus-run-session xfwm4". kwin closes windows on Alt+F4 only
through its shortcut service, which it starts on a session bus:
VELMORA_E2E_WM="dbus-run-session kwin_x11", best with one test at a time
(the service may not be up yet when a test's first Alt+F4 comes).
"""

import ctypes
import os
import re
import select
import shlex
import signal
import struct
import subprocess
import time
import zlib

from checks import StepFailed, wait_for

# Where the mouse waits between actions: no hint pops up there.
MOUSE_PARK = (1270, 1010)


class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [('type', ctypes.c_int), ('xclient', _XClientMessageEvent), ('pad', ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    pass


_XImage._fields_ = [
    ('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int), ('format', ctypes.c_int),
    ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
    ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int), ('depth', ctypes.c_int),
    ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int),
    ('red_mask', ctypes.c_ulong), ('green_mask', ctypes.c_ulong), ('blue_mask', ctypes.c_ulong),
    ('obdata', ctypes.c_void_p),
    # struct funcs: only destroy_image is called (XDestroyImage is a macro
    # over it); the others keep their places.
    ('create_image', ctypes.c_void_p),
    ('destroy_image', ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(_XImage))),
    ('get_pixel', ctypes.c_void_p), ('put_pixel', ctypes.c_void_p), ('sub_image', ctypes.c_void_p),
    ('add_pixel', ctypes.c_void_p)]


_X_CLIENT_MESSAGE = 33
_X_STRUCTURE_NOTIFY_MASK = 1 << 17
_X_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_X_ALL_PLANES = 0xFFFFFFFF  # AllPlanes, as an unsigned long
_X_ZPIXMAP = 2
_X_LSB_FIRST = 0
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
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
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

    def save_png(self, path):
        """Writes the image as a PNG: rows unfiltered and the quickest
        compression, since a test writes one for each of its steps and they
        are only looked at when it fails. Written as taken (some 10 ms)
        rather than held for a failure: a long test's screens would hold
        4 MB each, and scripts/screenshots crops the file."""
        stride = self.width * 3
        rows = bytearray((stride + 1) * self.height)  # each row after its filter type, 0: none
        for y in range(self.height):
            start = y * (stride + 1) + 1
            rows[start:start + stride] = self.data[y * stride:(y + 1) * stride]

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n'
                    + chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0))
                    + chunk(b'IDAT', zlib.compress(bytes(rows), 1)) + chunk(b'IEND', b''))


def _channel_byte(mask, pixel_bytes, byte_order):
    """Where in a pixel of the image the byte of one colour lies; only whole
    bytes are read (a 24-bit screen)."""
    shift = (mask & -mask).bit_length() - 1
    if shift < 0 or shift % 8 or mask != 0xFF << shift or shift // 8 >= pixel_bytes:
        raise RuntimeError('screen pixels of mask %#x are not read here' % mask)
    return shift // 8 if byte_order == _X_LSB_FIRST else pixel_bytes - 1 - shift // 8


def _rgb(ximage):
    """An XImage of ZPixmap format as the RGB bytes of an Image."""
    width, height, line = ximage.width, ximage.height, ximage.bytes_per_line
    if ximage.bits_per_pixel % 8:
        raise RuntimeError('screen pixels of %d bits are not read here' % ximage.bits_per_pixel)
    size = ximage.bits_per_pixel // 8
    raw = ctypes.string_at(ximage.data, line * height)
    if line != width * size:  # rows padded
        raw = b''.join(raw[y * line:y * line + width * size] for y in range(height))
    rgb = bytearray(width * height * 3)
    for i, mask in enumerate((ximage.red_mask, ximage.green_mask, ximage.blue_mask)):
        rgb[i::3] = raw[_channel_byte(mask, size, ximage.byte_order)::size]
    return Image(width, height, bytes(rgb))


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
    """A private Xvfb with openbox on it; with_wm=False: the bare X server,
    for a client that is a desktop of its own."""

    def __init__(self, workdir, size=(1280, 1024), with_wm=True):
        self.workdir = workdir
        self.size = size
        self.procs = []
        self.connection = None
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
        # The connection the screenshots are read through.
        self.connection = xlib().XOpenDisplay(self.display.encode())
        if not self.connection:
            raise RuntimeError('cannot open the display %s' % self.display)
        self.pings = 0
        if with_wm:
            self.start_wm(workdir)

    def start_wm(self, workdir):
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

    def program_env(self, **extra):
        """The environment the program runs in: that of the X clients."""
        return self.env(**extra)

    def x(self, *args, check=True, timeout=20):
        """Runs an X client on this display; returns its output."""
        done = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout)
        if check and done.returncode != 0:
            raise StepFailed('%s failed: %s' % (' '.join(args), done.stderr.decode(errors='replace').strip()))
        return done.stdout.decode(errors='replace')

    def xdotool(self, *args):
        self.x('xdotool', *[str(a) for a in args])

    def click(self, x, y, button=1):
        """A click of this mouse button: 1 the left, 3 the right."""
        self.xdotool('mousemove', '--sync', x, y, 'click', button)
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

    def capture(self):
        """The whole screen's pixels, as the X server holds them."""
        x = xlib()
        ximage = x.XGetImage(self.connection, x.XDefaultRootWindow(self.connection), 0, 0, self.size[0],
                             self.size[1], _X_ALL_PLANES, _X_ZPIXMAP)
        if not ximage:
            raise StepFailed('the screen of %s could not be read' % self.display)
        try:
            return _rgb(ximage.contents)
        finally:
            ximage.contents.destroy_image(ximage)

    def screenshot(self, path):
        self.capture().save_png(path)

    def grab(self, path):
        """Saves a screenshot and returns its pixels."""
        image = self.capture()
        image.save_png(path)
        return image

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
        if self.connection:
            xlib().XCloseDisplay(self.connection)
            self.connection = None
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()

