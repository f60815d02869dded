#!/usr/bin/env bash
# End to end through the accessibility bus: the real scrubline under Xvfb with openbox and a
# D-Bus session, driven only by AT-SPI actions and text set over the bus (screen_reader.py):
# a client, a property and a booking, then a walk over every section, dialog and page, then the
# narrow layout's bottom bar.
# Usage: screen_reader.sh path/to/scrubline
set -euo pipefail
app=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

# Debian's python3 has pyatspi; another python3 first on PATH may not.
py=/usr/bin/python3
"$py" -c "import pyatspi" 2>/dev/null || { echo "missing python3-pyatspi (scripts/install-deps installs it)"; exit 1; }

SESSION_BUS=1 . "$here/desktop_session.sh"
# A screen reader is running, as far as Qt is concerned.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)

narrow_window() {
  local win
  win=$(xdotool search --onlyvisible --name '^Scrubline$' | head -n 1)
  xdotool windowsize "$win" 420 860
}

status=0
"$py" "$here/screen_reader.py" book "$HOME/Documents" && "$py" "$here/screen_reader.py" walk &&
  narrow_window && "$py" "$here/screen_reader.py" narrow || status=$?
if [ "$status" -ne 0 ]; then
  import -window root "$work/screen.png" 2>/dev/null && cp "$work/screen.png" "${TMPDIR:-/tmp}/screen_reader_fail.png" || true
  echo "--- app log"; cat "$work/app.log"
fi
exit "$status"
