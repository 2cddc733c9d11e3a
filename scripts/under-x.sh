#!/bin/sh
# Runs a test program on an X display of its own (Xvfb, 1280x900) with a
# window manager (openbox) and no compositor, as many users' desktops are.
# The program starts once the window manager manages the display, and is
# told its process (UNDER_X_WINDOW_MANAGER_PID), to stop it a moment. CTest runs
# the tests whose file names end in _x11 through it.
for tool in xvfb-run openbox xdotool xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: run scripts/install-packages.sh" >&2
    exit 1
  fi
done
exec xvfb-run -a -s "-screen 0 1280x900x24" sh -c '
  ready=$(mktemp -u)
  openbox --startup "touch $ready" >/dev/null 2>&1 &
  wm=$!
  while [ ! -e "$ready" ] && kill -0 "$wm" 2>/dev/null; do sleep 0.05; done
  if [ ! -e "$ready" ]; then
    echo "openbox did not start" >&2
    exit 1
  fi
  rm -f "$ready"
  UNDER_X_WINDOW_MANAGER_PID=$wm "$@"
  status=$?
  kill "$wm" 2>/dev/null
  wait "$wm" 2>/dev/null
  exit "$status"
' under-x "$@"
