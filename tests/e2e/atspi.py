"""Reads and presses the running program from outside, as a screen reader does, over AT-SPI.

Usage: atspi.py PID cells | press POSITION | button NAME | text NAME | table | controls TITLE
  cells     the 16 cells, "position name description" a line, in row order by their place on screen
  press     the Press action of the cell at POSITION (1 to 16)
  button    the Press action of the showing button named NAME
  text      the text of the label named NAME (or NAME and its value, as the counters are)
  table     the results table: its column headers, its row count, then its cells row by row
  controls  the showing window named TITLE, then its buttons, labels and links, a line each:
            "role|name|description|states" (of focusable, focused: those it has)
Exits with status 1 when what it looks for is not (yet) there.
"""
import re
import sys

import pyatspi

CELL_NAME = re.compile(r"^(empty|([1-9]|1[0-5])( at home)?)$")


def program(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    sys.exit(f"no application with process {pid} on the accessibility bus")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def cells(app):
    found = []
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and CELL_NAME.match(node.name or ""):
            x, y = node.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
            found.append((y, x, node))
    if len(found) != 16:
        sys.exit(f"{len(found)} cells, not 16")
    found.sort(key=lambda f: (f[0], f[1]))
    return [node for _, _, node in found]


CONTROL_ROLES = (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG, pyatspi.ROLE_PUSH_BUTTON,
                 pyatspi.ROLE_LABEL, pyatspi.ROLE_LINK)


def states_of(node):
    states = node.getState()
    return " ".join(name for name, state in (("focusable", pyatspi.STATE_FOCUSABLE),
                                              ("focused", pyatspi.STATE_FOCUSED))
                    if states.contains(state))


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    sys.exit(f"{node.name!r} has no Press action")


def text_of(node):
    return node.queryText().getText(0, -1)


def main():
    pid, command, args = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    app = program(pid)
    if command == "cells":
        for position, node in enumerate(cells(app), start=1):
            print(position, node.name, node.description or "-")
    elif command == "press":
        press(cells(app)[int(args[0]) - 1])
    elif command == "button":
        buttons = [n for n in walk(app)
                   if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == args[0] and showing(n)]
        if len(buttons) != 1:
            sys.exit(f"{len(buttons)} buttons named {args[0]!r} showing")
        press(buttons[0])
    elif command == "text":
        labels = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_LABEL
                  and (n.name == args[0] or (n.name or "").startswith(args[0] + " "))]
        if len(labels) != 1:
            sys.exit(f"{len(labels)} labels named {args[0]!r}")
        print(text_of(labels[0]))
    elif command == "table":
        tables = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_TABLE and showing(n)]
        if len(tables) != 1:
            sys.exit(f"{len(tables)} tables showing")
        table = tables[0].queryTable()
        print("|".join(table.getColumnHeader(c).name for c in range(table.nColumns)))
        print(table.nRows)
        for r in range(table.nRows):
            print("|".join(table.getAccessibleAt(r, c).name for c in range(table.nColumns)))
    elif command == "controls":
        windows = [w for w in app if w is not None and w.name == args[0] and showing(w)]
        if len(windows) != 1:
            sys.exit(f"{len(windows)} windows named {args[0]!r} showing")
        for node in walk(windows[0]):
            if node.getRole() in CONTROL_ROLES:
                print("|".join([node.getRoleName(), node.name or "", node.description or "",
                                states_of(node)]))
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
