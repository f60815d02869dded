#!/usr/bin/env bash
# End to end: the real scrubline under Xvfb with openbox, driven only by xdotool key presses and
# mouse clicks (nothing inside the app knows it is tested). Adds a client through the add-client
# dialog, quits, and reads the client back from the store's clients box.
# Usage: add_client.sh path/to/scrubline
set -euo pipefail
app=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

. "$here/desktop_session.sh"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

# Polled: "search --sync" dies on an X error when a window goes away while it looks.
win=""
deadline=$((SECONDS + 30))
until [ -n "$win" ] && xdotool windowactivate --sync "$win" 2>/dev/null; do
  if ((SECONDS >= deadline)); then echo "the window did not appear"; cat "$work/app.log"; exit 1; fi
  sleep 0.2
  win=$(xdotool search --onlyvisible --name '^Scrubline$' 2>/dev/null | head -n 1 || true)
done

# What the window shows, as a hash of its pixels.
look() { import -window "$win" rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
# Waits until the window shows something other than $1 and then holds still for one look
# (an opening dialog or page moves until it is in place). $2 names what is awaited.
settled_after() {
  local before=$1 what=$2 last="" now deadline=$((SECONDS + 20))
  while ((SECONDS < deadline)); do
    now=$(look)
    if [ "$now" != "$before" ] && [ "$now" = "$last" ]; then return 0; fi
    last=$now
    sleep 0.25
  done
  echo "timed out waiting for $what"; import -window root "$work/screen.png" 2>/dev/null || true
  cat "$work/app.log"; exit 1
}
settled_after "" "the first frames"

# Clients section (Ctrl+3), then the add button with the mouse: bottom right of the window.
before=$(look)
xdotool key --window "$win" --clearmodifiers ctrl+3
settled_after "$before" "the clients section"
eval "$(xdotool getwindowgeometry --shell "$win")"
before=$(look)
xdotool mousemove --window "$win" $((WIDTH - 16 - 28)) $((HEIGHT - 16 - 28)) click 1
settled_after "$before" "the add-client dialog" # it opens with First Name focused

type() { xdotool type --delay 30 "$1"; }
type "Ada";            xdotool key Tab
type "Lovelace";       xdotool key Tab
type "ada@example.com"; xdotool key Tab
type "555-0100"
xdotool key Return

# The record is in the box once the dialog's save has written it.
deadline=$((SECONDS + 20))
until python3 "$here/read_box.py" "$HOME/Documents/clients.box" >"$work/clients.json" 2>/dev/null &&
      grep -q '"ada@example.com"' "$work/clients.json"; do
  if ((SECONDS >= deadline)); then
    echo "the client did not reach the store"; cat "$work/clients.json" 2>/dev/null; cat "$work/app.log"; exit 1
  fi
  sleep 0.2
done

kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

python3 - "$work/clients.json" <<'PY'
import json, sys
clients = json.load(open(sys.argv[1]))
want = {"firstName": "Ada", "lastName": "Lovelace", "email": "ada@example.com", "phone": "555-0100"}
got = [{k: c.get(k) for k in want} for c in clients]
if got != [want]:
    print("clients in the store:", got)
    sys.exit(1)
print("ok: the client typed into the dialog is in the store")
PY
