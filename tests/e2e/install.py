#!/usr/bin/env python3
"""An installed copy, started the way a desktop starts it: a staged install
(DESTDIR) whose bin/ the user may not write to, run by an unprivileged user
from another folder with the game folder as its argument. Its window's
class is the one the installed menu entry names; the slot chooser
offers that folder's slots, a save goes into that folder's file, and the
setting goes to ~/.config/velmora/kn3.ini, read back from there, with
nothing beside the executable. The same program in a folder its user may
write to keeps kn3.ini beside itself, as a copy in a game folder always
did; both remember the folder as the one used last. A path that cannot be
the game folder is refused with exit code 2, in an error box when there is
a display; --help and --version need none."""

import argparse
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import urllib.parse

from checks import check, wait_for
from program import ERROR_BOX, NOBODY, SLOT_CHOOSER_MARGIN, SLOT_CHOOSER_SIZE
from run import Run
from xdesktop import die_with_parent

# Slots of the demo folder whose files open for reading and writing.
AVAILABLE = [1, 2, 3, 5, 6, 8, 10, 11]
LEVEL = 123  # byte in a member's record, UROVEN

# What a staged install holds, below its prefix.
INSTALLED = ['bin/velmora',
             'share/applications/org.velmora.Velmora.desktop',
             'share/metainfo/org.velmora.Velmora.metainfo.xml',
             'share/mime/packages/org.velmora.Velmora.xml',
             'share/man/man1/velmora.1.gz',
             'share/doc/velmora/copyright',
             'share/doc/velmora/README.md.gz',
             'share/doc/velmora/readme.txt'] + [
    'share/icons/hicolor/%dx%d/apps/org.velmora.Velmora.png' % (n, n) for n in (16, 22, 24, 32, 48, 64, 128, 256)]


def record(member):
    return 1136790 + 1024 * member


def remembered(folder):
    """What kn3.ini holds once the folder has been used: its section of
    the folder used last, the path's bytes escaped but for letters, digits
    and -./_~."""
    path = urllib.parse.quote(os.fsencode(os.path.realpath(folder)), safe=b'/~').encode()
    return b'[velmora]\nlast-game-folder=' + path + b'\n'


def read(path):
    if not os.path.exists(path):
        return None
    with open(path, 'rb') as f:
        return f.read()


def stage_install(run, options):
    """cmake --install into DESTDIR, as a package build does; bin/ read-only."""
    stage = os.path.join(run.workdir, 'stage')
    done = subprocess.run([options.cmake, '--install', options.build_dir, '--prefix', '/usr'],
                          env=dict(os.environ, DESTDIR=stage), capture_output=True, timeout=120)
    check(done.returncode == 0, 'cmake --install failed: %s' % done.stderr.decode(errors='replace'))
    missing = [name for name in INSTALLED if not os.path.isfile(os.path.join(stage, 'usr', name))]
    check(not missing, 'the staged install lacks %s' % missing)
    bin_dir = os.path.join(stage, 'usr', 'bin')
    os.chmod(bin_dir, 0o555)
    return bin_dir


def check_taskbar_match(app, stage):
    """A taskbar finds a window's menu entry by the window's class, which
    the entry names in StartupWMClass (the window's first, its instance,
    comes from the command's name)."""
    entry = os.path.join(stage, 'usr', 'share', 'applications', 'org.velmora.Velmora.desktop')
    with open(entry, encoding='utf-8') as f:
        named = re.findall(r'^StartupWMClass=(.*)$', f.read(), re.M)
    props = app.desktop.x('xprop', '-id', str(app.slot_chooser), 'WM_CLASS')
    found = re.fullmatch(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"\s*', props)
    check(found, 'the slot chooser has no class: %r' % props)
    check(named == [found.group(2)], 'the menu entry names the class %s, the window has %s' % (named, found.groups()))
    print('the window\'s class %s is the one the menu entry names' % found.group(2), flush=True)


def without_display(app, *arguments, lang='C.UTF-8'):
    """Runs the program with no display at all: (exit code, stdout, stderr)."""
    env = {'PATH': os.environ.get('PATH', '/usr/bin:/bin'), 'HOME': app.home, 'LANG': lang}
    for name in ('ASAN_OPTIONS', 'UBSAN_OPTIONS'):
        if name in os.environ:
            env[name] = os.environ[name]
    extra = dict(user=app.user, group=app.user, extra_groups=[]) if app.user is not None else {}
    done = subprocess.run([app.program, *arguments], cwd=app.home, env=env, stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=app.timeout, preexec_fn=die_with_parent, **extra)
    return done.returncode, done.stdout.decode(errors='replace'), done.stderr.decode(errors='replace')


def edit_save_and_close(run, app, slot, unlock):
    """Offers the folder's slots, saves a new level for fighter 2 of the
    slot, optionally checks the item box, and closes the editor."""
    run.screen('the game folder\'s slots', {'enabled slot buttons': (app.enabled_slot_buttons, AVAILABLE)})
    name = 'konung3.sa%d' % slot
    app.choose_slot(slot)
    app.click_in_editor('RadioButton2')
    level = app.files[name][record(1) + LEVEL]
    check(app.edit_text('UROVEN') == str(level), 'fighter 2 of slot %d is not shown' % slot)
    new_level = 61 if level != 61 else 62
    app.type_into('UROVEN', str(new_level))
    app.click_in_editor('Button1')
    app.check_no_box('a complete save shows nothing')
    app.expect_byte(name, record(1) + LEVEL, new_level)
    app.check_files()
    if unlock:
        # With no setting stored the box asks nothing; closing stores 1.
        app.click_in_editor('CheckBox1')
        app.check_no_box('no setting is stored yet')
    app.click_in_editor('Button2')
    wait_for('the editor to hide', lambda: not app.visible(app.editor), app.timeout)
    app.settle()


def install(run, app, options):
    bin_dir = stage_install(run, options)
    try:
        use_installed_copy(run, app, bin_dir)
    finally:
        os.chmod(bin_dir, 0o755)  # so that the work folder can be removed without root


def use_installed_copy(run, app, bin_dir):
    staged = os.path.join(bin_dir, 'velmora')
    config = os.path.join(app.home, '.config', 'velmora')

    with run.step('--help and --version print without a display'):
        app.program = staged
        code, out, err = without_display(app, '--version')
        check((code, out) == (0, 'Velmora 1.0\n'), '--version: exit %d, printed %r %r' % (code, out, err))
        # In Russian where no language is chosen, in English on an English desktop.
        for lang, usage in (('C.UTF-8', 'Использование: velmora [параметры] [ПАПКА | ФАЙЛ]'),
                            ('en_US.UTF-8', 'Usage: velmora [options] [FOLDER | FILE]')):
            code, out, err = without_display(app, '--help', lang=lang)
            check(code == 0 and out.startswith(usage) and '--version' in out,
                  '--help under %s: exit %d, printed %r %r' % (lang, code, out, err))

    with run.step('a missing path without a display: the message on standard error, exit code 2'):
        missing = os.path.join(app.game, 'missing')
        code, out, err = without_display(app, missing)
        check(code == 2 and missing in err, 'exit %d, printed %r %r' % (code, out, err))

    with run.step('a missing path with a display: an error box, no window, exit code 2'):
        app.launch([missing], cwd=app.home)
        box, geometry = app.wait_box('the error box', 'Velmora')
        run.screen('error box', {'box': (lambda image: app.box_look(image, geometry), ERROR_BOX)})
        check(not [w for w in app.windows().values() if (w[3], w[4]) == SLOT_CHOOSER_SIZE],
              'the slot chooser is shown')
        app.desktop.key('Return')
        code = app.wait_exit()
        check(code == 2, 'the program ended with code %d' % code)
        check(missing in app.output(), 'standard error does not name the path: %r' % app.output())

    with run.step('installed copy, started elsewhere with the game folder as its argument'):
        app.ini = os.path.join(config, 'kn3.ini')
        app.start([app.game], cwd=app.home)
        check_taskbar_match(app, os.path.dirname(os.path.dirname(bin_dir)))
        edit_save_and_close(run, app, 1, unlock=True)
        expected = remembered(app.game) + b'[param]\ncb1=1\n'
        check(app.settings() == expected, '~/.config/velmora/kn3.ini holds %r, expected %r' % (app.settings(), expected))
        mode = stat.S_IMODE(os.stat(config).st_mode)
        check(mode == 0o700, 'the configuration folder was made with mode %o' % mode)
        check(os.listdir(bin_dir) == ['velmora'], 'beside the installed program: %s' % os.listdir(bin_dir))

    with run.step('the installed copy reads its setting back from ~/.config'):
        app.choose_slot(4)
        app.check_no_box('cb1=1 is stored, so nothing asks')
        run.screen('items unlocked', {'check box checked': (app.check_box_checked, True)})
        code = app.close_chooser_with_editor_open()
        check(code == 0, 'the program ended with code %d' % code)

    with run.step('a copy in a writable folder, given a file of the game folder, keeps kn3.ini beside it'):
        shutil.copy2(staged, app.program_copy)
        if app.user is not None:
            os.chown(app.program_copy, NOBODY, NOBODY)
        app.program = app.program_copy
        app.ini = os.path.join(app.bin, 'kn3.ini')
        before = read(os.path.join(config, 'kn3.ini'))
        app.start([os.path.join(app.game, 'konung3.sav')], cwd=app.home)
        edit_save_and_close(run, app, 2, unlock=False)
        expected = remembered(app.game) + b'[param]\ncb1=0\n'
        check(app.settings() == expected, 'kn3.ini beside the program holds %r, expected %r' % (app.settings(), expected))
        check(read(os.path.join(config, 'kn3.ini')) == before, 'the copy wrote into ~/.config/velmora')
        app.click_in_slot_chooser(SLOT_CHOOSER_MARGIN)
        wait_for('the slot chooser to take the keyboard', lambda: app.desktop.active_window() == app.slot_chooser,
                 app.timeout)
        app.desktop.key('alt+F4')
        code = app.wait_exit()
        check(code == 0, 'the program ended with code %d' % code)


def main():
    # A test killed for its time limit still takes its display down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('terminated'))
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument('--cmake', required=True)
    parser.add_argument('--build-dir', required=True)
    options, rest = parser.parse_known_args()
    run = Run('e2e_install', rest)

    def body(run, app):
        app.program_copy = app.program  # the copy in a writable folder that program.py made
        install(run, app, options)
    sys.exit(run.execute(body))


if __name__ == '__main__':
    main()
