"""Drives the window through AT-SPI, as a screen reader does: finds its frame,
status bar and list, presses a list item and checks what the status bar and
the item then say.

    assistive.py FOLDER SOURCE

FOLDER is the folder the window shows, SOURCE a language source listed there.
"""
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

DONE = "Done.  Double Click another file to encrypt it."


def fail(message):
    print(message)
    sys.exit(1)


def wait_for(what, find, seconds=60, fresh=None):
    """Polls `find` until it gives something. The client library keeps what
    it read of the application; `fresh` is cleared of it before each try, so
    that rows and texts that came later are seen."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if fresh is not None:
            fresh.clear_cache()
        found = find()
        if found:
            return found
        time.sleep(0.1)
    fail(f"no {what} after {seconds} s")


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find(node, role, name=None):
    """The first node below `node` with `role` (and `name`), depth first."""
    for child in children(node):
        if child.get_role_name() == role and (name is None or child.get_name() == name):
            return child
        below = find(child, role, name) if child.get_role_name() != "tree" else None
        if below:
            return below
    return None


def main():
    folder, source = sys.argv[1], sys.argv[2]
    target = os.path.join(folder, source[:-3] + "lgz")
    desktop = Atspi.get_desktop(0)
    app = wait_for("application", lambda: next(
        (a for a in children(desktop) if a and a.get_name() == "encrypt-language-files"), None), fresh=desktop)
    frame = wait_for("frame", lambda: find(app, "frame", "Encrypt Language Files"), fresh=app)
    status = find(frame, "status bar")
    if status is None:
        fail("the status line is no status bar")
    files = find(frame, "list", "Language sources")
    item = wait_for(f"list item {source}", lambda: find(files, "list item", source), fresh=app)
    actions = [item.get_action_name(i) for i in range(item.get_n_actions())]
    if "Press" not in actions:
        fail(f"the item {source} has the actions {actions}, no Press")
    item.do_action(actions.index("Press"))
    wait_for(target, lambda: os.path.exists(target))
    wait_for("the done text", lambda: status.get_name() == DONE, fresh=app)
    expected = f"{source} \u2192 {target}: "
    if not status.get_description().startswith(expected):
        fail(f"the status bar's description is {status.get_description()!r}, not {expected!r}...")
    item = wait_for(f"list item {source}", lambda: find(files, "list item", source), fresh=app)
    if not item.get_description().startswith(expected):
        fail(f"the item's description is {item.get_description()!r}")
    header = find(find(frame, "tree", "Folders"), "table column header")
    if header is not None and header.get_name() != "Folders":
        fail(f"the tree's header is named {header.get_name()!r}")
    print(f"pressed {source} through AT-SPI: {status.get_description()}")


if __name__ == "__main__":
    main()
