#!/usr/bin/python3
"""The running launcher as a screen reader reads and works it, over the AT-SPI bus.

Reads the tree of every window (the main window, the splash, the gallery, the About box,
a file-open dialog), checks roles, names and descriptions, finds no unnamed object a
user can act on, and works the pictures through their Press actions: the featured
button starts the package, once per press; the strip opens the gallery.

Usage: screen_reader.py <folder for the tree dumps> <launcher> [argument ...]
Runs on the session bus and display it is given; starts the launcher itself, with Qt's
accessibility bridge on, once it listens, as a screen reader that runs before the program.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, Gio, GLib

DUMPS = sys.argv[1]
LAUNCHER = sys.argv[2:]
launcher_process = None  # set once it is started
PACKAGE = "quarvellademo.qvx"
GALLERY = "Sneek Peek-Card Deck Samples-Kestrane/Lumivar Solitaire "
ROLES_ACTED_ON = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_LINK, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON,
}
# A list or a table is read through its items, whose names are what they hold: an empty
# cell (a folder has no size) is content, not a control without a name.
ROLES_OF_ITEM_VIEWS = {
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL,
    pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_ROW_HEADER,
}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def wait_for(what, probe, timeout=30):
    """Polls probe until it gives something true; fails naming what was awaited."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = probe()
        except Exception:  # an object that went away while it was read: read again
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail("waited in vain for %s (focus announced so far: %r)" % (what, focused))


focused = []  # names of the objects that announced they took the focus, in order


def on_focus(event):
    if event.detail1:
        focused.append(event.source.name)


def events_in():
    """Hands the events that have come in to their listeners."""
    while GLib.MainContext.default().iteration(False):
        pass


def in_order(seen, expected):
    """Whether the expected names come in seen in that order, whatever comes between."""
    rest = iter(seen)
    return all(name in rest for name in expected)


def applications():
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is not None:
                app.set_cache_mask(Atspi.Cache.NONE)  # every read asks the program itself
                found.append(app)
        except Exception:
            pass
    return found


def launcher():
    return next((a for a in applications() if a.get_process_id() == launcher_process.pid), None)


def package_starts():
    return [a for a in applications() if a.name == PACKAGE]


def windows():
    app = launcher()
    return [w for w in app if w is not None] if app else []


def shown_window(name):
    return next((w for w in windows() if w.name == name and w.getState().contains(pyatspi.STATE_SHOWING)), None)


def walk(obj):
    yield obj
    for child in obj:
        if child is not None:
            yield from walk(child)


def action_names(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def dump(window, file_name):
    with open(os.path.join(DUMPS, file_name), "w") as out:
        def write(obj, depth):
            states = [pyatspi.stateToString(s) for s in obj.getState().getStates()]
            out.write("%s[%s] %r desc=%r actions=%s %s\n" % (
                "  " * depth, obj.getRoleName(), obj.name, obj.description, action_names(obj),
                ",".join(s for s in states if s in ("focusable", "focused", "showing"))))
            for child in obj:
                if child is not None:
                    write(child, depth + 1)
        write(window, 0)


def unnamed_acted_on(window):
    """Objects a user can act on (an action, the focus, a role of a control) that have no name."""
    bad = []
    for obj in walk(window):
        if obj.getRole() in ROLES_OF_ITEM_VIEWS:
            continue
        acted_on = (action_names(obj) or obj.getState().contains(pyatspi.STATE_FOCUSABLE)
                    or obj.getRole() in ROLES_ACTED_ON)
        if acted_on and not obj.name.strip():
            bad.append("%s %s in %r" % (obj.getRoleName(), action_names(obj), window.name))
    return bad


def find(window, role, name):
    found = [o for o in walk(window) if o.getRole() == role and o.name == name]
    if len(found) != 1:
        fail("%r has %d %s named %r" % (window.name, len(found), pyatspi.Role(role), name))
    return found[0]


def press(obj):
    names = action_names(obj)
    if "Press" not in names:
        fail("%r offers %s, no Press action" % (obj.name, names))
    obj.queryAction().doAction(names.index("Press"))


def keys(*sequence):
    subprocess.run(["xdotool", "key", "--delay", "150", *sequence], check=True)


def choose_from_menu(menu, access_key, item):
    """Opens a menu of the main window and chooses an item, from the keyboard.

    With a bus, Qt hands each key to the bus's key listeners before it handles it, and
    one that waits too long there comes in late; the item's key is pressed only once the
    menu is seen open, so that it goes to the menu.
    """
    focus_main_window()
    keys("alt+" + access_key)
    title = find(shown_window("Quarvella Demo Version"), pyatspi.ROLE_MENU_ITEM, menu)
    wait_for(menu + " to open", lambda: title.getChildAtIndex(0).getState().contains(pyatspi.STATE_SHOWING))
    keys(item)


def focus_main_window():
    main = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quarvella Demo Version$"],
                          capture_output=True, text=True).stdout.split()
    subprocess.run(["xdotool", "windowfocus", "--sync", main[0]], check=True)


def check_main_window(main):
    if main.getRole() != pyatspi.ROLE_FRAME:
        fail("the main window is a %s, not a frame" % main.getRoleName())
    for name in ("Install Quarvella", "Open the Sneak Peek gallery"):
        button = find(main, pyatspi.ROLE_PUSH_BUTTON, name)
        if not button.description:
            fail("%r has no description" % name)
        if action_names(button) != ["Press"]:
            fail("%r offers %s, not one Press action" % (name, action_names(button)))
        if not button.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail("%r cannot take the keyboard focus" % name)


def check_splash(splash):
    # Qt's bridge gives a window without a dialog's border the one window role it has.
    if splash.getRole() != pyatspi.ROLE_FRAME:
        fail("the splash is a %s" % splash.getRoleName())
    if not splash.description:
        fail("the splash says nothing of itself")
    find(splash, pyatspi.ROLE_LABEL, "one moment please...")
    pictures = [o for o in walk(splash) if o.getRole() == pyatspi.ROLE_IMAGE]
    if len(pictures) != 4 or not all(p.name and p.description for p in pictures):
        fail("the splash's pictures: %s" % [(p.name, p.description) for p in pictures])


def check_gallery(gallery):
    if gallery.getRole() != pyatspi.ROLE_DIALOG:
        fail("the gallery is a %s, not a dialog" % gallery.getRoleName())
    decks = [o for o in walk(gallery) if o.getRole() == pyatspi.ROLE_IMAGE and o.description.startswith("The ")]
    names = sorted(d.name for d in decks)
    expected = sorted(["Royal Lattice", "Harbour Blue", "Amethyst", "Oakwood", "Emerald", "Rose Garden",
                       "Gilded Noir", "Lagoon", "Harvest", "Meadow", "Midnight"])
    if names != expected:
        fail("the gallery's decks are %s" % names)
    if not all(d.name in d.description for d in decks):
        fail("a deck's description does not name it")
    texts = {o.name for o in walk(gallery) if o.getRole() == pyatspi.ROLE_LABEL}
    for text in ("This Software was Developed in the USA.", "Must be over 18",
                 'Support "TRUE" Independent Software Developers!'):
        if text not in texts:
            fail("the gallery's text %r is not there to read" % text)
    if not any(t.startswith("Sample decks from the Kestrane/Lumivar Card Game series.") for t in texts):
        fail("the gallery's copyright text is not there to read")
    # Covered by the panel, nobody sees it: nobody hears it either.
    if "Games and Screen Savers for Win 95/98/NT/ME/2K" in texts:
        fail("the hidden text is read out")


def check_about(about):
    if about.getRole() != pyatspi.ROLE_DIALOG:
        fail("the About box is a %s, not a dialog" % about.getRoleName())
    pictures = [o for o in walk(about) if o.getRole() == pyatspi.ROLE_IMAGE]
    if len(pictures) != 1 or not pictures[0].description:
        fail("the About picture says nothing: %s" % [(p.name, p.description) for p in pictures])


def check_menu_waits_for(modal, main):
    """While a modal window waits, the main window's menu commands pressed over the bus
    answer at once and do nothing: no second dialog, no error, no end of the program."""
    for name in ("Fighting Games", "More Games", "About....", "Exit"):
        item = find(main, pyatspi.ROLE_MENU_ITEM, name)
        started = time.monotonic()
        press(item)
        if time.monotonic() - started > 5:
            fail("the Press on %r was answered only after %.1f s" % (name, time.monotonic() - started))
    time.sleep(0.5)  # what a command would open, it has opened by now
    if launcher_process.poll() is not None:
        fail("a menu command ended the program while %r waited" % modal.name)
    shown = sorted(w.name for w in windows() if w.getState().contains(pyatspi.STATE_SHOWING))
    if shown != sorted(["Quarvella Demo Version", modal.name]):
        fail("menu commands pressed while %r waited left these windows up: %s" % (modal.name, shown))


def close_with_button(window):
    press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Click Me."))
    wait_for("%r to close" % window.name, lambda: not shown_window(window.name))


def registered_events():
    """The events the registry tells programs that someone listens to."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    try:
        reply = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                              "GetRegisteredEvents", None, None, Gio.DBusCallFlags.NONE, -1)
        return [name for _, name in reply.unpack()[0]]
    finally:
        bus.close_sync()


def start_launcher():
    global launcher_process
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    launcher_process = subprocess.Popen(LAUNCHER, env=environment)


def main():
    # A screen reader learns of focus from events; a program sends them only while the
    # registry lists someone who listens, and it reads that list as it joins the bus (and
    # again on each change it hears of after). The listener is therefore in the list before
    # the launcher starts, as a screen reader runs before the programs it reads: one that
    # registered while the launcher joined could fall between its reading the list and its
    # hearing of changes, and no focus would ever be announced.
    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    wait_for("the registry to list the focus listener",
             lambda: events_in() or any("focused" in name.lower() for name in registered_events()))
    start_launcher()
    main_window = wait_for("the main window on the bus", lambda: shown_window("Quarvella Demo Version"))
    splash = wait_for("the splash on the bus", lambda: shown_window("Published and Distributed By:"))
    unnamed = []
    for window, check, file_name in ((main_window, check_main_window, "main-window.txt"),
                                     (splash, check_splash, "splash.txt")):
        dump(window, file_name)
        check(window)
        unnamed += unnamed_acted_on(window)

    # Tab goes to the featured game's button, then to the strip, and a screen reader
    # hears of each. The splash holds the keyboard while it shows and hands it back when
    # it hides, so the keys wait for that: a Tab sent as it hides would go to the splash.
    wait_for("the splash to hide", lambda: shown_window("Published and Distributed By:") is None)
    focus_main_window()
    install = find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Install Quarvella")
    events_in()
    mark = len(focused)
    keys("Tab")
    wait_for("Tab to focus the featured game's button", lambda: install.getState().contains(pyatspi.STATE_FOCUSED))
    # Each Tab is heard before the next is pressed, so that a lost one is named.
    def heard(*names):
        return events_in() or in_order(focused[mark:], names)
    wait_for("the first Tab to be announced", lambda: heard("Install Quarvella"))
    keys("Tab")
    wait_for("the second Tab to be announced", lambda: heard("Install Quarvella", "Open the Sneak Peek gallery"))

    # The featured button starts the package, one start per press.
    if package_starts():
        fail("a package ran before any press")
    press(install)
    first = wait_for("the package to start on a press", package_starts)
    if len(first) != 1:
        fail("one press started %d packages" % len(first))
    press(install)
    wait_for("a second press to start a second package", lambda: len(package_starts()) == 2)

    # The strip opens the gallery.
    press(find(main_window, pyatspi.ROLE_PUSH_BUTTON, "Open the Sneak Peek gallery"))
    gallery = wait_for("the strip's press to open the gallery", lambda: shown_window(GALLERY))
    dump(gallery, "gallery.txt")
    check_gallery(gallery)
    unnamed += unnamed_acted_on(gallery)
    close_with_button(gallery)
    # Back in the main window, the focus is the strip's button again, not its surface.
    wait_for("the focus to come back to the strip's button",
             lambda: events_in() or (focused[-1:] == ["Open the Sneak Peek gallery"] and
                                     shown_window("Quarvella Demo Version").getState().contains(pyatspi.STATE_ACTIVE)))

    # Help > About, from the keyboard.
    choose_from_menu("Help", "h", "a")
    about = wait_for("Help > About to open the About box", lambda: shown_window("About"))
    dump(about, "about.txt")
    check_about(about)
    unnamed += unnamed_acted_on(about)
    check_menu_waits_for(about, main_window)
    close_with_button(about)

    # File > More Games, the file-open dialog.
    choose_from_menu("File", "f", "g")
    dialog = wait_for("File > More Games to open its dialog", lambda: shown_window("Select A program to Install"))
    dump(dialog, "file-open-dialog.txt")
    unnamed += unnamed_acted_on(dialog)
    keys("Escape")
    wait_for("the file-open dialog to close", lambda: not shown_window("Select A program to Install"))

    if unnamed:
        fail("objects a user can act on have no name:\n  " + "\n  ".join(unnamed))
    starts = package_starts()
    if len(starts) != 2:
        fail("two presses started %d packages" % len(starts))
    for app in starts:
        os.kill(app.get_process_id(), 15)
    print("roles, names and descriptions as expected in every window; the featured button started "
          "the package once per press; the strip opened the gallery; trees in " + DUMPS)


try:
    main()
finally:
    if launcher_process is not None:
        launcher_process.kill()
        launcher_process.wait()
