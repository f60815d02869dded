#!/usr/bin/env python3
"""Reads an iCalendar file with the icalendar library and prints what a calendar program sees,
as JSON: the calendar's name, its events (times in UTC), and how its raw lines are built."""
import json
import sys

import icalendar

raw = open(sys.argv[1], "rb").read()
lines = raw.split(b"\r\n")
report = {
    "endsWithCrlf": raw.endswith(b"\r\n"),
    "bareLineFeeds": raw.replace(b"\r\n", b"").count(b"\n"),
    "longestLine": max(len(line) for line in lines),
}
cal = icalendar.Calendar.from_ical(raw)
report["name"] = str(cal.get("X-WR-CALNAME")) if cal.get("X-WR-CALNAME") is not None else None
report["version"] = str(cal.get("VERSION"))
report["prodid"] = str(cal.get("PRODID"))


def when(component, key):
    if component.get(key) is None:
        return None
    value = component.decoded(key)
    return value.astimezone(__import__("datetime").timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


events = []
for event in cal.walk("VEVENT"):
    events.append({
        "uid": str(event.get("UID")),
        "start": when(event, "DTSTART"),
        "end": when(event, "DTEND"),
        "stamp": when(event, "DTSTAMP"),
        "summary": str(event.get("SUMMARY")) if event.get("SUMMARY") is not None else None,
        "location": str(event.get("LOCATION")) if event.get("LOCATION") is not None else None,
        "description": str(event.get("DESCRIPTION")) if event.get("DESCRIPTION") is not None else None,
    })
report["events"] = events
print(json.dumps(report))
