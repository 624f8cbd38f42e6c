"""One test's run: its arguments, a desktop and the program on it, the steps
each with a screenshot, and on a failure the screenshots of every step and
the logs kept in the artifacts folder, whose path is printed.
"""

import argparse
import contextlib
import os
import re
import shutil
import signal
import sys
import tempfile
import traceback

from checks import StepFailed, wait_for
from program import Velmora
from xdesktop import Desktop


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

    def execute(self, body, settings=None, desktop=Desktop):
        """desktop: the class of the desktop to start, Desktop's or one
        made from it."""
        status = 1
        try:
            # VELMORA_E2E_SCREEN=1366x768 tries a smaller screen by hand.
            size = os.environ.get('VELMORA_E2E_SCREEN')
            self.desktop = desktop(self.workdir, tuple(int(n) for n in size.split('x')) if size else (1280, 1024))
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


def main(name, body, settings=None, desktop=Desktop):
    # A test killed for its time limit still takes its display down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))
    run = Run(name)
    sys.exit(run.execute(body, settings, desktop))
