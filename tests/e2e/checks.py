"""Waiting for what the program does, and the failure of a test's step."""

import time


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
