#!/usr/bin/python3
"""Drives the running app only through the accessibility bus (AT-SPI), as a screen reader does.

  screen_reader.py book DOCUMENTS   adds a client with the rail's and the dialog's actions and
                                    text set over the bus, adds a property the same way, books
                                    a cleaning, and reads the records back from the boxes
  screen_reader.py narrow           with the window made narrow: the bottom bar alone is on the
                                    bus, and its items work
  screen_reader.py walk             goes through every section, add dialog and detail page (demo
                                    data loaded through Settings first), lists every control with
                                    its role, name and actions, and fails on an interactive
                                    control without a name or without its action, and on a
                                    hidden item left on the bus

Needs python3-pyatspi (Debian's /usr/bin/python3) and a session bus with the app started under
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
"""
import json
import os
import subprocess
import sys
import time

import pyatspi

HERE = os.path.dirname(os.path.abspath(__file__))
SECTIONS = ["Dashboard", "Book", "Clients", "Jobs", "Calendar", "Cleaners", "Properties",
            "Invoices", "Settings"]


class Failure(Exception):
    pass


# ---- the bus ----

def application(timeout=60):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Scrubline":
                return app
        time.sleep(0.5)
    raise Failure("the app did not appear on the accessibility bus")


def nodes(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def state(acc, which):
    return acc.getState().contains(which)


def action_names(acc):
    if "Action" not in acc.get_interfaces():
        return []
    action = acc.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def wait_for(describe, test, timeout=15):
    """Polls test() (which returns a node or None) until it answers."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            found = test()
        except Exception:  # a node that went away while it was read
            found = None
        if found is not None:
            return found
        time.sleep(0.2)
    raise Failure(f"timed out waiting for {describe}")


def find(name, role=None, prefix=False, timeout=15, within=None, showing=True):
    """A node by name; with showing=False also one scrolled out of view."""
    def test():
        for node in nodes(within or application()):
            text = node.name or ""
            if (text.startswith(name) if prefix else text == name) \
                    and (not showing or state(node, pyatspi.STATE_SHOWING)) \
                    and (role is None or node.getRoleName() == role):
                return node
        return None
    return wait_for(f'"{name}"' + (f" ({role})" if role else ""), test, timeout)


def gone(name, role=None, timeout=15):
    def test():
        for node in nodes(application()):
            if node.name == name and (role is None or node.getRoleName() == role):
                return None
        return True
    wait_for(f'"{name}" to close', test, timeout)


def do(acc, action="Press"):
    names = action_names(acc)
    if action not in names:
        raise Failure(f'"{acc.name}" ({acc.getRoleName()}) offers no {action}: {names}')
    if not acc.queryAction().doAction(names.index(action)):
        raise Failure(f'{action} on "{acc.name}" failed')


def press(name, role=None, prefix=False, showing=True):
    do(find(name, role, prefix, showing=showing))


def set_text(name, value, within=None):
    field = find(name, "text", within=within)
    if not field.queryEditableText().setTextContents(value):
        raise Failure(f'the bus could not set "{name}"')
    text = field.queryText()
    if text.getText(0, -1) != value:
        raise Failure(f'"{name}" reads "{text.getText(0, -1)}" after it was set to "{value}"')


def choose(combo, entry):
    """Opens the drop-down and presses the entry that starts with entry."""
    press(combo, "combo box")
    do(find(entry, "list item", prefix=True))
    wait_for(f'"{combo}" to show "{entry}"',
             lambda: True if entry in text_of(find(combo, "combo box")) else None)


def text_of(acc):
    # A combo box reads its choice as its text.
    if "Text" in acc.get_interfaces():
        return acc.queryText().getText(0, -1)
    return acc.description or ""


def dialog(name):
    found = find(name, "dialog")
    # Focus moves into it: a reader starts reading there.
    wait_for(f'focus inside the "{name}" dialog',
             lambda: next((n for n in nodes(found) if n is not found and state(n, pyatspi.STATE_FOCUSED)), None))
    return found


def box_records(documents, box):
    path = os.path.join(documents, box)
    if not os.path.exists(path):
        return []
    out = subprocess.run([sys.executable, os.path.join(HERE, "read_box.py"), path],
                         capture_output=True, text=True, check=True).stdout
    return json.loads(out)


def wait_for_record(documents, box, describe, test):
    return wait_for(f"{describe} in {box}",
                    lambda: next((r for r in box_records(documents, box) if test(r)), None))


# ---- the scenario ----

def book(documents):
    go_to("Clients")
    press("Add Client", "push button")
    form = dialog("Add Client")
    set_text("First Name", "Ada", form)
    set_text("Last Name", "Lovelace", form)
    set_text("Email", "ada@example.com", form)
    set_text("Phone", "555-0100", form)
    press("Save")
    gone("Add Client", "dialog")
    find("Ada Lovelace", "list item", prefix=True, within=find("Clients", "list"))
    client = wait_for_record(documents, "clients.box", "Ada Lovelace",
                             lambda r: r.get("email") == "ada@example.com")
    if (client.get("firstName"), client.get("lastName"), client.get("phone")) != ("Ada", "Lovelace", "555-0100"):
        raise Failure(f"the stored client is {client}")
    print("ok: a client added through the bus is in the list and in clients.box")

    go_to("Properties")
    press("Add Property", "push button")
    form = dialog("Add Property")
    choose("Client", "Ada Lovelace")
    set_text("Property Name", "Home", form)
    set_text("Address", "12 Analytical Row", form)
    set_text("City", "London", form)
    set_text("State", "NY", form)
    set_text("ZIP", "10001", form)
    press("Save")
    gone("Add Property", "dialog")
    find("Home", "list item", prefix=True)
    wait_for_record(documents, "properties.box", "the property",
                    lambda r: r.get("address") == "12 Analytical Row" and r.get("clientId") == client.get("id"))
    print("ok: a property added through the bus is in properties.box")

    go_to("Book")
    choose("Client", "Ada Lovelace")
    choose("Property", "Home")
    deep = find("Deep Clean", "radio button", prefix=True)
    do(deep, "Toggle")
    wait_for('"Deep Clean" checked', lambda: True if state(deep, pyatspi.STATE_CHECKED) else None)
    field = find("Special Instructions", "text", showing=False)
    field.queryEditableText().setTextContents("Mind the engine")
    # Below the fold: a reader's press needs no scrolling.
    do(find("Request Booking", "push button", showing=False))
    job = wait_for_record(documents, "jobs.box", "the booked job",
                          lambda r: r.get("clientId") == client.get("id"))
    if "Mind the engine" not in json.dumps(job):
        raise Failure(f"the booked job lost its instructions: {job}")
    find("Booking Confirmed", "heading")
    press("Back to Dashboard", "push button")
    find("Dashboard", "heading")
    print("ok: a cleaning booked through the bus is in jobs.box")


# ---- the walk ----

PRESSABLE = {"push button", "page tab", "list item", "menu item", "combo box", "link", "toggle button"}
TOGGLES = {"check box", "radio button", "check menu item", "radio menu item"}
STEPPERS = {"slider", "scroll bar", "spin button"}
TEXTS = {"text", "entry", "password text"}
INTERACTIVE = PRESSABLE | TOGGLES | STEPPERS | TEXTS


def extents(node):
    if "Component" not in node.get_interfaces():
        return None
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def audit(where, problems, seen):
    app = application()
    window = extents(next(n for n in nodes(app) if n.getRoleName() == "frame"))
    print(f"== {where}")
    # A row's own buttons say whose row they are: the same name twice in a list is not read apart.
    for lst in (n for n in nodes(app) if n.getRoleName() == "list"):
        names = [n.name for n in nodes(lst) if n.getRoleName() == "push button"]
        for name in sorted({n for n in names if names.count(n) > 1}):
            problems.append(f'{where}: {names.count(name)} buttons in "{lst.name}" read as "{name}"')
    for node in nodes(app):
        role = node.getRoleName()
        if role in ("application", "frame"):
            continue
        if not state(node, pyatspi.STATE_VISIBLE):
            # Not visible is fine for what lies outside the window (scrolled or slid away);
            # inside it, it is an item nobody sees that a reader would still reach.
            box = extents(node)
            if box is None or (box[2] > 0 and box[3] > 0 and overlaps(box, window)):
                problems.append(f"{where}: hidden {role} \"{node.name}\" is on the bus")
            continue
        if role not in INTERACTIVE:
            continue
        names = action_names(node)
        key = (role, node.name, tuple(names))
        if key not in seen:
            seen.add(key)
            print(f"   {role:14} {node.name!r:60} {names}")
        if not node.name:
            problems.append(f"{where}: a {role} has no name (actions {names})")
        if not state(node, pyatspi.STATE_ENABLED):
            continue
        if role in PRESSABLE and "Press" not in names:
            problems.append(f'{where}: {role} "{node.name}" cannot be pressed')
        if role in TOGGLES and "Toggle" not in names and "Press" not in names:
            problems.append(f'{where}: {role} "{node.name}" cannot be toggled')
        if role in STEPPERS and not {"Increase", "Decrease"} <= set(names):
            problems.append(f'{where}: {role} "{node.name}" cannot be stepped')
        if role in TEXTS and not state(node, pyatspi.STATE_READ_ONLY) \
                and "EditableText" not in node.get_interfaces() and state(node, pyatspi.STATE_EDITABLE):
            problems.append(f'{where}: {role} "{node.name}" cannot be typed into')


def open_and_audit(where, opener, dialog_name, problems, seen, close="Cancel", then=None):
    do(opener)
    dialog(dialog_name)
    audit(where, problems, seen)
    if then:
        then()
    press(close, "push button")
    gone(dialog_name, "dialog")


def first_row(list_name, containing=""):
    lst = find(list_name, "list")
    return wait_for(f'a row in "{list_name}"',
                    lambda: next((n for n in nodes(lst) if n.getRoleName() == "list item"
                                  and containing in n.name and state(n, pyatspi.STATE_SHOWING)), None))


# The sections whose screen is a list named as the section.
LISTS = {"Clients", "Jobs", "Cleaners", "Properties", "Invoices"}


def go_to(section):
    """Presses the rail's item and waits until it is the current one."""
    rail = find(section, "page tab")
    do(rail)
    wait_for(f"{section} to be the current section",
             lambda: True if state(rail, pyatspi.STATE_SELECTED) else None)
    time.sleep(0.5)  # the screen's opening transition


def walk():
    problems, seen = [], set()
    # Demo data first, so that lists and pages have rows.
    go_to("Settings")
    press("Load Demo Data", "push button", showing=False)
    confirm = find("Load Demo Data", "dialog", prefix=True)
    audit("Settings: the demo data question", problems, seen)
    buttons = [n for n in nodes(confirm) if n.getRoleName() == "push button" and n.name != "Cancel"]
    if not buttons:
        raise Failure("the demo data question has no button to go on")
    do(buttons[-1])
    gone(confirm.name, "dialog")
    find("Demo data loaded", "alert")  # the snack bar, read aloud as an alert
    go_to("Clients")
    first_row("Clients")
    # The demo business has no cleaners: one is added the same way, for the cleaner's page.
    go_to("Cleaners")
    press("Add Cleaner", "push button")
    form = dialog("Add Cleaner")
    set_text("First Name", "Grace", form)
    set_text("Last Name", "Hopper", form)
    set_text("Phone", "555-0199", form)
    press("Add", "push button")
    gone("Add Cleaner", "dialog")

    for section in SECTIONS:
        go_to(section)
        if section in LISTS:
            first_row(section)
        audit(f"section {section}", problems, seen)

    # The calendar's chosen day is read as selected, and a press on another day moves it there.
    go_to("Calendar")
    days = [n for n in nodes(application()) if n.getRoleName() == "push button"
            and (n.name.endswith(" job") or n.name.endswith(" jobs")) and state(n, pyatspi.STATE_ENABLED)]
    chosen = [n for n in days if state(n, pyatspi.STATE_SELECTED)]
    # A day of the same month: one of another month turns the page.
    month = chosen[0].name.split(" ")[0] if len(chosen) == 1 else ""
    other = next((n for n in days if not state(n, pyatspi.STATE_SELECTED) and n.name.startswith(month + " ")), None)
    if len(chosen) != 1 or other is None:
        raise Failure(f"the calendar shows {len(chosen)} selected days among {len(days)}")
    do(other)
    wait_for(f'"{other.name}" to be the selected day', lambda: True if state(other, pyatspi.STATE_SELECTED) else None)
    if state(chosen[0], pyatspi.STATE_SELECTED):
        raise Failure(f'"{chosen[0].name}" is still selected too')

    # A switch toggles and reads its state; a slider steps and reads its value.
    go_to("Settings")
    switch = find("Dyslexia-Friendly Font", "check box", showing=False)
    was = state(switch, pyatspi.STATE_CHECKED)
    for want in (not was, was):
        do(switch, "Toggle")
        wait_for(f'the font switch to read {"on" if want else "off"}',
                 lambda: True if state(switch, pyatspi.STATE_CHECKED) == want else None)

    def step_hours():
        slider = find("Estimated Hours", "slider", prefix=True)
        value = slider.queryValue()
        start = value.currentValue
        do(slider, "Increase")
        wait_for("the hours to go up", lambda: True if value.currentValue > start else None)
        do(slider, "Decrease")
        wait_for("the hours to come back", lambda: True if value.currentValue == start else None)

    adders = [("Clients", "Add Client", "Add Client"), ("Properties", "Add Property", "Add Property"),
              ("Cleaners", "Add Cleaner", "Add Cleaner"), ("Jobs", "Schedule Job", "Schedule Job"),
              ("Invoices", "Create Invoice", "Create Invoice")]
    for section, button, title in adders:
        go_to(section)
        open_and_audit(f"{section}: {title} dialog", find(button, "push button"), title, problems, seen,
                       then=step_hours if title == "Schedule Job" else None)

    # Each detail page, and the dialogs it opens; an invoice with money due has Record Payment.
    pages = {"Clients": ("", [("Edit client", "Edit Client")]),
             "Jobs": ("", [("Edit or reschedule", "Edit Job"), ("Repeat…", "Repeat Cleaning")]),
             "Cleaners": ("", [("Edit Availability", "Weekly Availability")]),
             "Invoices": ("Sent", [("Record Payment", "Record Payment")])}
    for section, (marked, dialogs) in pages.items():
        go_to(section)
        row = first_row(section, marked)
        label = row.name
        do(row)
        back = find("Back", "push button")
        gone(section, "heading")  # the list has slid away and is hidden
        audit(f"{section}: the page of {label}", problems, seen)
        for button, title in dialogs:
            open_and_audit(f"{section}: the {title} dialog", find(button, "push button", showing=False),
                           title, problems, seen)
        do(back)
        gone("Back", "push button")
        first_row(section)

    go_to("Settings")
    for button, title in [("Business Details", "Business Details"), ("Device Name", "Name This Device"),
                          ("Backups Kept", "Backups Kept"), ("Add Service", "Add Service"),
                          ("Regular Clean", "Edit Service"), ("Clear All Data", "Clear All Data?")]:
        open_and_audit(f"Settings: the {title} dialog", find(button, "push button", showing=False),
                       title, problems, seen)

    for line in problems:
        print("PROBLEM", line)
    if problems:
        raise Failure(f"{len(problems)} problems on the bus")
    print(f"ok: {len(seen)} controls, each named and with its action; nothing hidden on the bus")


def narrow():
    """The narrow layout: the bottom bar's items alone (the rail is hidden), each pressable."""
    problems, seen = [], set()
    wait_for("the narrow layout", lambda: True if len(
        [n for n in nodes(application()) if n.getRoleName() == "page tab" and n.name == "Calendar"]) == 0 else None)
    for section in ["Dashboard", "Book", "Clients", "Jobs", "Settings"]:
        tabs = [n for n in nodes(application()) if n.getRoleName() == "page tab" and n.name == section]
        if len(tabs) != 1:
            raise Failure(f'{len(tabs)} "{section}" tabs on the bus in the narrow layout')
        go_to(section)
        audit(f"narrow: section {section}", problems, seen)
    for line in problems:
        print("PROBLEM", line)
    if problems:
        raise Failure(f"{len(problems)} problems on the bus")
    print("ok: the narrow layout's bottom bar works over the bus; nothing hidden on it")


def main():
    try:
        if sys.argv[1] == "book":
            book(sys.argv[2])
        elif sys.argv[1] == "walk":
            walk()
        elif sys.argv[1] == "narrow":
            narrow()
        else:
            raise SystemExit(__doc__)
    except Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)


if __name__ == "__main__":
    main()
