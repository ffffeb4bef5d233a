"""Reads and presses the running program from outside, as a screen reader does, over AT-SPI.

Usage: atspi.py PID cells | press POSITION | button NAME | text NAME | table
  cells     the 16 cells, "position name description" a line, in row order by their place on screen
  press     the Press action of the cell at POSITION (1 to 16)
  button    the Press action of the showing button named NAME
  text      the text of the label named NAME
  table     the results table: its column headers, its row count, then its cells row by row
Exits with status 1 when what it looks for is not (yet) there.
"""
import re
import sys

import pyatspi

CELL_NAME = re.compile(r"^(empty|[1-9]|1[0-5])$")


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
        labels = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_LABEL and n.name == args[0]]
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
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
