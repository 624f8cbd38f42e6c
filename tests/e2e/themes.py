#!/usr/bin/env python3
"""Every text stays readable whatever the desktop's theme: with no theme,
under GTK's Adwaita and under Adwaita dark, the contrast between each text
and what it is drawn on, measured from the screen's pixels, is at least
4.5:1 (WCAG AA) for the first slot button's caption, the labels of both
windows and the editor's field labels, member name and title line. Under the
dark theme the windows must really be dark, or the test would prove nothing."""

import os

from checks import check, wait_for
from program import SLOT_BUTTONS, THEMES, Velmora
from run import main

MINIMUM = 4.5

# (window, what, rectangle in client pixels): the caption's own area, inside
# any frame or focus ring. Group box children at box origin plus their place.
TEXTS = [
    ('slot chooser', 'the first slot button\'s caption', (32 + 30, 24 + 5, 69, 10)),
    ('slot chooser', 'the credit line', (148, 371, 42, 16)),
    ('slot chooser', '"ver 1.00"', (5, 375, 40, 14)),
    ('editor', 'the title line', (150, 2, 300, 15)),
    ('editor', '"уров."', (16, 27, 32, 13)),
    ('editor', '"золото"', (8, 59, 42, 13)),
    ('editor', '"ИНТ"', (16, 91, 23, 13)),
    ('editor', '"атака"', (136, 91, 29, 13)),
    ('editor', '"св/очки/хар"', (344, 91, 62, 13)),
    ('editor', '"одн/оруж" in the attack box', (16 + 44, 200 + 19, 48, 13)),
    ('editor', '"торг" in the general box', (352 + 44, 200 + 159, 22, 13)),
    ('editor', 'the member\'s name', (160, 56, 66, 14)),
    ('editor', '"вещи"', (24, 408, 40, 16)),
    ('editor', '"ver 1.00"', (7, 532, 40, 14)),
    ('editor', 'the credit line', (322, 527, 147, 16)),
]
# Where each window shows only its own background.
BACKGROUND = {'slot chooser': (4, 4, 20, 16), 'editor': (240, 160, 60, 20)}


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def text_contrast(pixels):
    """The background is the region's commonest colour; the text's colour
    is the pixel that stands out from it most (a stroke's full colour, where
    anti-aliasing blends the edges). None where nothing is drawn."""
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    background = max(counts, key=counts.get)
    ink = [p for p in pixels if contrast(p, background) > 1.1]
    if len(ink) < 4:
        return None, background, None
    text = max(ink, key=lambda p: contrast(p, background))
    return contrast(text, background), background, text


def themes(run, first):
    plan = first.plan
    check(0 in plan.available and 1 in plan.available,
          'the demo folder should offer slots 0 and 1: %s' % vars(plan))
    failures = []
    for name in ('none', 'light', 'dark'):
        app = first if name == 'none' else Velmora(first.args, os.path.join(run.workdir, name), run.desktop)
        run.app = app
        app.env.update(THEMES[name])
        with run.step('%s: the slot chooser' % name):
            app.start()
            # The focus frame drawn around the focused button's caption
            # goes to the second button, off the first one's caption.
            app.wait_active(app.slot_chooser, 'the slot chooser')
            app.desktop.key('Tab')
            app.settle()
            shot = run.shot_path('%s slot chooser' % name)
            wait_for('the slot chooser to be drawn', lambda: app.painted(app.slot_chooser, shot), app.timeout)
            images = {'slot chooser': app.grab(shot)}
        with run.step('%s: the editor on slot 1 showing the hero' % name):
            app.click_in_slot_chooser(SLOT_BUTTONS[2])
            app.editor_shown()
            app.click_in_editor('RadioButton1')
            app.settle()
            shot = run.shot_path('%s editor' % name)
            wait_for('the editor to be drawn', lambda: app.painted(app.editor, shot), app.timeout)
            images['editor'] = app.grab(shot)

        windows = {'slot chooser': app.slot_chooser, 'editor': app.editor}
        backgrounds = {n: luminance(app.window_region(images[n], wid, BACKGROUND[n])[0]) for n, wid in windows.items()}
        dark = name == 'dark'
        for n, lum in backgrounds.items():
            check(lum < 0.1 if dark else lum > 0.5, '%s theme: the %s has a background of luminance %.2f, '
                  'not a %s one: was the theme applied?' % (name, n, lum, 'dark' if dark else 'light'))
        for n, what, rect in TEXTS:
            ratio, background, text = text_contrast(app.window_region(images[n], windows[n], rect))
            if ratio is None:
                failures.append('%s theme: no text seen for %s' % (name, what))
                continue
            print('%-6s %-36s %5.2f:1  text %s on %s' % (name, what, ratio, text, background), flush=True)
            if ratio < MINIMUM:
                failures.append('%s theme: %s at %.2f:1' % (name, what, ratio))
        app.stop()
    check(not failures, 'below %.1f:1: %s' % (MINIMUM, '; '.join(failures)))


if __name__ == '__main__':
    main('e2e_themes', themes)
