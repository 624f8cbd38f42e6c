"""A private Wayland desktop for one test: weston, run as a window of the
test's own Xvfb through its X11 backend, which gives it a seat: the keys
that xdotool sends to that window reach weston's keyboard and, through it,
the focused Wayland client. The program gets no DISPLAY, only weston's
socket in a runtime folder of the test's own; screenshots of the X screen
show weston's output. Weston logs the requests of its clients (its "proto"
scope), which tells what the program asked the compositor for.
"""

import os
import re
import subprocess

from checks import wait_for
from xdesktop import MOUSE_PARK, Desktop, die_with_parent

SOCKET = 'velmora-test'


class WaylandDesktop(Desktop):

    def __init__(self, workdir, size=(1280, 1024)):
        super().__init__(workdir, size, with_wm=False)
        # As a session's own: the user's alone (libwayland and weston insist).
        self.runtime = os.path.join(workdir, 'runtime')
        os.mkdir(self.runtime, 0o700)
        os.chmod(self.runtime, 0o700)
        self.weston_log = os.path.join(workdir, 'weston.log')
        # No idle time: the screen never fades or locks in a long test.
        self.weston = subprocess.Popen(
            ['weston', '--backend=x11-backend.so', '--use-pixman', '--width=%d' % size[0],
             '--height=%d' % size[1], '--socket=' + SOCKET, '--idle-time=0', '--no-config',
             '--log=' + self.weston_log, '--logger-scopes=log,proto'],
            env=self.env(XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime), preexec_fn=die_with_parent,
            stdin=subprocess.DEVNULL, stdout=open(os.path.join(workdir, 'weston-output.log'), 'wb'),
            stderr=subprocess.STDOUT)
        self.procs.append(self.weston)

        def ready():
            if self.weston.poll() is not None:
                raise RuntimeError('weston ended at start with code %s (see weston.log)' % self.weston.returncode)
            if not os.path.exists(os.path.join(self.runtime, SOCKET)):
                return None
            with open(self.weston_log, encoding='utf-8', errors='replace') as f:
                window = re.search(r'x11 output \d+x\d+, window id (\d+)', f.read())
            return int(window.group(1)) if window else None
        self.output_window = wait_for('weston to show its output on %s (see weston.log)' % self.display, ready, 30)
        # Without a window manager the keyboard goes where the X focus is set.
        self.xdotool('windowfocus', '--sync', self.output_window)
        self.xdotool('mousemove', *MOUSE_PARK)

    def program_env(self, **extra):
        """The environment the program runs in: Wayland's alone, with
        weston's runtime folder, whatever the caller gives for it."""
        env = self.env(**extra)
        for name in ('DISPLAY', 'XAUTHORITY'):
            env.pop(name, None)
        env.update(WAYLAND_DISPLAY=SOCKET, XDG_RUNTIME_DIR=self.runtime, XDG_SESSION_TYPE='wayland')
        return env

    def requests(self, interface_request):
        """The arguments of every request of this kind that weston has seen,
        in order: requests('xdg_toplevel.set_app_id') -> ['"org.x.Y"', ...]."""
        with open(self.weston_log, encoding='utf-8', errors='replace') as f:
            log = f.read()
        interface, request = interface_request.split('.')
        return re.findall(r' rq %s@\d+\.%s\((.*)\)$' % (re.escape(interface), re.escape(request)), log, re.M)
