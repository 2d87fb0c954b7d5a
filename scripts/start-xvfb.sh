# Sourced: starts a private Xvfb on a display number that Xvfb itself picks (-displayfd, so
# parallel starts never race for a number), exports DISPLAY and sets XVFB_PID.
# Returns non-zero when no server came up.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number=""
  read -r -t 20 number <"$fifo"
  rm -f "$fifo"
  if [ -z "$number" ] || ! kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null
    return 1
  fi
  export DISPLAY=":$number"
}
