# Sourced by the end-to-end tests: a desktop of their own (Xvfb with openbox on a free display),
# an empty home for the app whose Documents folder holds the store, and clean-up on exit.
# Sets work (a scratch folder), pids (killed on exit), DISPLAY and HOME.
# With SESSION_BUS=1 it also starts a D-Bus session (dbus-launch), as a desktop has one for the
# accessibility bus.

for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps installs it)"; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1366x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

if [ "${SESSION_BUS:-0}" = 1 ]; then
  command -v dbus-launch >/dev/null || { echo "missing dbus-launch (scripts/install-deps installs it)"; exit 1; }
  eval "$(dbus-launch --sh-syntax)"
  pids+=("$DBUS_SESSION_BUS_PID")
  export DBUS_SESSION_BUS_ADDRESS
fi

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME/Documents" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
