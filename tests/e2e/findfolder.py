#!/usr/bin/env python3
"""Started as the desktop's menu starts it, with no argument in a home
folder that holds no game: the program opens the game it finds in a Wine
prefix and remembers that folder; the next start opens the folder used last
although the search would find another; with several games and nothing
remembered a list offers them, the newest first; with none anywhere the
folder dialog comes up, and Cancel leaves the usual slot chooser, whose
context menu then chooses the game folder in that dialog. A game
folder whose name is no UTF-8 opens from the command line, and at the next
start as the folder used last."""

import os
import shutil
import urllib.parse

from checks import check, wait_for
from program import SLOT_BUTTONS, SLOT_CHOOSER_MARGIN
from run import main
from savefacts import CATALOG, SlotPlan, slot_file

# The desktop chooses no language (LANG=C.UTF-8): the program's own texts
# are Russian.
FOLDER_DIALOG = 'Выберите папку игры'


def place_game(app, relative, drop=(), newer=False):
    """A copy of the demo game folder's save files at this place below the
    home, without the slots named; its slot plan."""
    folder = os.path.join(app.home, relative)
    os.makedirs(folder)
    dropped = {slot_file(slot) for slot in drop}
    for name in os.listdir(app.game):
        if (name.startswith('konung3.sa') or name == CATALOG) and name not in dropped:
            shutil.copy2(os.path.join(app.game, name), os.path.join(folder, name))
            if newer:
                os.utime(os.path.join(folder, name))
            else:
                os.utime(os.path.join(folder, name), (1500000000, 1500000000))
    give_to_player(app, app.home)
    return folder, SlotPlan(folder)


def give_to_player(app, top):
    if app.user is None:
        return
    for root, dirs, files in os.walk(top):
        for name in [root] + [os.path.join(root, n) for n in dirs + files]:
            os.chown(name, app.user, app.user, follow_symlinks=False)


def remembered_line(folder):
    """The line kn3.ini holds for the folder used last: its bytes, each one
    but a letter, a digit or one of -./_~ written as %XX."""
    return b'last-game-folder=' + urllib.parse.quote(os.fsencode(folder), safe=b'/~').encode() + b'\n'


def close_slot_chooser(app):
    app.click_in_slot_chooser(SLOT_CHOOSER_MARGIN)
    app.wait_active(app.slot_chooser, 'the slot chooser')
    app.desktop.key('alt+F4')
    code = app.wait_exit()
    check(code == 0, 'the program ended with code %d' % code)


def wait_dialog(app, caption):
    """Waits for the one dialog with this caption to take the keyboard."""
    def probe():
        app.check_running()
        shown = app.desktop.windows(caption)
        dialogs = [wid for wid, w in shown.items() if w[5]]
        return dialogs[0] if len(dialogs) == 1 and app.desktop.active_window() == dialogs[0] else None
    return wait_for('a dialog captioned "%s"' % caption, probe, app.timeout)


def findfolder(run, app):
    wine, wine_plan = place_game(app, '.wine/drive_c/Games/Konung')
    check(wine_plan.available, 'the demo folder offers no slot')

    with run.step('no argument in a home without a game: the game in the Wine prefix'):
        app.start(cwd=app.home)
        run.screen('the Wine prefix\'s slots', {'enabled slot buttons': (app.enabled_slot_buttons, wine_plan.buttons())})
        settings = app.settings() or b''
        check(remembered_line(wine) in settings, 'kn3.ini does not remember %s: %r' % (wine, settings))
        close_slot_chooser(app)

    # Another game, newer and with one slot less, that the search would find too.
    games, games_plan = place_game(app, 'Games/konung', drop=[wine_plan.available[0]], newer=True)
    check(games_plan.buttons() != wine_plan.buttons(), 'the two games offer the same slots')

    with run.step('the next start opens the folder used last'):
        app.start(cwd=app.home)
        app.check_no_box('the folder used last needs no choice')
        run.screen('the folder used last', {'enabled slot buttons': (app.enabled_slot_buttons, wine_plan.buttons())})
        close_slot_chooser(app)

    with run.step('several games and nothing remembered: a list, the newest first'):
        os.remove(app.ini)
        app.launch(cwd=app.home)
        wait_dialog(app, 'Velmora')
        run.shot('the list of game folders')
        app.desktop.key('Return')
        app.slot_chooser_shown()
        run.screen('the newest game\'s slots', {'enabled slot buttons': (app.enabled_slot_buttons, games_plan.buttons())})
        check(remembered_line(games) in (app.settings() or b''), 'kn3.ini does not remember %s' % games)
        close_slot_chooser(app)

    with run.step('no game anywhere: the folder dialog, and Cancel leaves the usual slot chooser'):
        os.remove(app.ini)
        away = os.path.join(app.home, '..', 'away')
        os.makedirs(away)
        for name in ('.wine', 'Games'):
            os.rename(os.path.join(app.home, name), os.path.join(away, name))
        app.launch(cwd=app.home)
        wait_dialog(app, FOLDER_DIALOG)
        run.shot('the folder dialog')
        app.desktop.key('Escape')
        app.slot_chooser_shown()
        run.screen('no slot offered', {'enabled slot buttons': (app.enabled_slot_buttons, [])})
        check(app.settings() is None, 'a cancelled choice wrote kn3.ini: %r' % app.settings())

    moved = os.path.join(away, '.wine/drive_c/Games/Konung')
    with run.step('after Cancel, a disabled slot button\'s menu chooses the game folder'):
        x, y = app.click_in_slot_chooser(SLOT_BUTTONS[1], button=3)
        app.settle()
        run.shot('the menu of a disabled slot button')
        app.desktop.click(x + 30, y + 12)
        wait_dialog(app, FOLDER_DIALOG)
        app.desktop.key('ctrl+a')
        app.desktop.type(moved)
        app.desktop.key('Return')
        wait_for('the folder dialog to close', lambda: not app.desktop.windows(FOLDER_DIALOG), app.timeout)
        app.settle()
        run.screen('the chosen folder\'s slots', {'enabled slot buttons': (app.enabled_slot_buttons,
                                                                         wine_plan.buttons())})
        check(remembered_line(os.path.realpath(moved)) in (app.settings() or b''),
              'kn3.ini does not remember %s: %r' % (moved, app.settings()))
        close_slot_chooser(app)
        os.remove(app.ini)

    # Named by bytes that are no UTF-8: "ö" in Latin-1. Python keeps them
    # in its text as surrogates and hands the same bytes to the system.
    latin1, latin1_plan = place_game(app, os.fsdecode(b'Spiele/k\xf6nung'), drop=wine_plan.available[:2])

    with run.step('a game folder whose name is no UTF-8, given on the command line'):
        app.start([latin1], cwd=app.home)
        run.screen('its slots', {'enabled slot buttons': (app.enabled_slot_buttons, latin1_plan.buttons())})
        check(remembered_line(latin1) in (app.settings() or b''), 'kn3.ini does not remember %r: %r'
              % (os.fsencode(latin1), app.settings()))
        close_slot_chooser(app)

    with run.step('and as the folder used last'):
        app.start(cwd=app.home)
        run.screen('its slots again', {'enabled slot buttons': (app.enabled_slot_buttons, latin1_plan.buttons())})
        close_slot_chooser(app)


if __name__ == '__main__':
    main('e2e_findfolder', findfolder)
