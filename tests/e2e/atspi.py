"""Reads and presses the running program from outside, as a screen reader does, over AT-SPI.

Usage: atspi.py PID cells | press POSITION | button NAME | text NAME | table | windows | clutter
                  | current | cells-showing | controls TITLE | languages TITLE | toolkit
  cells     the 16 cells, "position name description" a line (the name up to a comma), in row
            order by their place on screen
  press     the Press action of the cell at POSITION (1 to 16)
  button    the Press action of the showing button named NAME
  text      the text of the label named NAME (or NAME and its value, as the counters are)
  table     the results table: its column headers, its row count, then its cells row by row
  windows   the windows, "role|name|states" a line, the states among modal, resizable and showing;
            a hidden window's name is left out (what a toolkit calls it then differs by release)
  clutter   what a reader meets that says and does nothing, "role in WINDOW at X,Y WxH" a line
  current   the showing table's focused cell: "row column name"
  cells-showing  how many cells of the results table, header cells with them, shown or not, say
            that they are showing (the table's other parts, such as the corner of its headers, are
            not cells)
  controls  the showing window named TITLE, then its buttons, labels and links, a line each:
            "role|name|description|states" (of focusable, focused: those it has)
  languages the showing window named TITLE and its labels, a line each: "role|name|runs|locale",
            the runs of its text "[run]language" by their text attributes ("-" with no text),
            the locale the object reports ("-" when it reports none)
  toolkit   the toolkit's version, as "major.minor"
Exits with status 1 when what it looks for is not (yet) there.
"""
import re
import sys

import pyatspi

CELL_NAME = re.compile(r"^(empty|([1-9]|1[0-5])( at home)?)(, new board, the empty cell at .*)?$")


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


# The roles by words of this script's own: libatspi's names for them change between its releases
# ("push button" is "button" from 2.56).
ROLE_WORDS = {pyatspi.ROLE_FRAME: "frame", pyatspi.ROLE_DIALOG: "dialog",
              pyatspi.ROLE_PUSH_BUTTON: "button", pyatspi.ROLE_LABEL: "label",
              pyatspi.ROLE_LINK: "link"}
CONTROL_ROLES = tuple(ROLE_WORDS)


def role_of(node):
    return ROLE_WORDS.get(node.getRole(), node.getRoleName())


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


def has_text(node):
    try:
        return node.queryText().characterCount > 0
    except NotImplementedError:
        return False


def has_actions(node):
    try:
        return node.queryAction().nActions > 0
    except NotImplementedError:
        return False


def clutter(node):
    """Says nothing: a picture with no name or action, or a nameless frame around others. A table
    says what it holds, and an empty cell is still a place of its table."""
    if node.name or node.description or has_text(node) or has_actions(node):
        return False
    return pyatspi.ROLE_TABLE not in (node.getRole(), node.parent.getRole())


CELL_ROLES = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_ROW_HEADER,
              pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_ROW_HEADER)


def all_tables(app):
    return [n for n in walk(app) if n.getRole() == pyatspi.ROLE_TABLE]


def language_runs(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return "-"
    runs, at = "", 0
    while at < text.characterCount:
        attributes, start, end = text.getAttributeRun(at, False)
        if start != at or end <= at:
            return runs + f"bad run {start}..{end} at {at}"
        language = dict(a.split(":", 1) for a in attributes).get("language", "none")
        runs += f"[{text.getText(start, end)}]{language}"
        at = end
    return runs


def locale_of(node):
    return node.get_object_locale() or "-"


STATES = [("modal", pyatspi.STATE_MODAL), ("resizable", pyatspi.STATE_RESIZABLE),
          ("showing", pyatspi.STATE_SHOWING)]


def main():
    pid, command, args = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    app = program(pid)
    if command == "cells":
        # A fresh deal's entry adds where the empty cell is to its name, after a comma.
        for position, node in enumerate(cells(app), start=1):
            print(position, node.name.split(",")[0], node.description or "-")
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
        # A counter is read by its name alone, its value after NAME.
        print(text_of(labels[0]) if has_text(labels[0]) else labels[0].name[len(args[0]) + 1:])
    elif command == "table":
        tables = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_TABLE and showing(n)]
        if len(tables) != 1:
            sys.exit(f"{len(tables)} tables showing")
        table = tables[0].queryTable()
        print("|".join(table.getColumnHeader(c).name for c in range(table.nColumns)))
        print(table.nRows)
        for r in range(table.nRows):
            print("|".join(table.getAccessibleAt(r, c).name for c in range(table.nColumns)))
    elif command == "windows":
        for window in app:
            states = window.getState()
            title = window.name if states.contains(pyatspi.STATE_SHOWING) else ""
            print("|".join([role_of(window), title,
                            " ".join(name for name, state in STATES if states.contains(state))]))
    elif command == "clutter":
        for node in walk(app):
            if node.parent is not None and node.parent is not app and clutter(node):
                x, y = node.queryComponent().getPosition(pyatspi.DESKTOP_COORDS)
                w, h = node.queryComponent().getSize()
                print(f"{role_of(node)} in {node.parent.name!r} at {x},{y} {w}x{h}")
    elif command == "current":
        showing_tables = [t for t in all_tables(app) if showing(t)]
        if len(showing_tables) != 1:
            sys.exit(f"{len(showing_tables)} tables showing")
        table = showing_tables[0].queryTable()
        focused = [(r, c, table.getAccessibleAt(r, c)) for r in range(table.nRows)
                   for c in range(table.nColumns)
                   if table.getAccessibleAt(r, c).getState().contains(pyatspi.STATE_FOCUSED)]
        if len(focused) != 1:
            sys.exit(f"{len(focused)} cells focused")
        row, column, cell = focused[0]
        print(row, column, cell.name)
    elif command == "cells-showing":
        print(sum(1 for t in all_tables(app) for c in t
                  if c is not None and c.getRole() in CELL_ROLES and showing(c)))
    elif command == "controls":
        windows = [w for w in app if w is not None and w.name == args[0] and showing(w)]
        if len(windows) != 1:
            sys.exit(f"{len(windows)} windows named {args[0]!r} showing")
        for node in walk(windows[0]):
            if node.getRole() in CONTROL_ROLES:
                print("|".join([role_of(node), node.name or "", node.description or "",
                                states_of(node)]))
    elif command == "languages":
        windows = [w for w in app if w is not None and w.name == args[0] and showing(w)]
        if len(windows) != 1:
            sys.exit(f"{len(windows)} windows named {args[0]!r} showing")
        for node in walk(windows[0]):
            if node is windows[0] or node.getRole() == pyatspi.ROLE_LABEL:
                print("|".join([role_of(node), node.name or "", language_runs(node),
                                locale_of(node)]))
    elif command == "toolkit":
        print(".".join(app.get_toolkit_version().split(".")[:2]))
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
