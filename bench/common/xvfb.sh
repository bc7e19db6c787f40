# Sourced by the benchmark scripts that need a real window: start_xvfb starts an X server of the
# script's own (Xvfb picks a free display and tells it), exports DISPLAY, and stops it when the
# script ends.
xvfb_pid=
xvfb_dir=
stop_xvfb() {
  [[ -z $xvfb_pid ]] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  [[ -z $xvfb_dir ]] || rm -rf "$xvfb_dir"
  xvfb_pid=
}
start_xvfb() {
  command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  xvfb_dir=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
  xvfb_pid=$!
  trap stop_xvfb EXIT
  for _ in $(seq 1 100); do [[ -s $xvfb_dir/display ]] && break; sleep 0.05; done
  [[ -s $xvfb_dir/display ]] || { echo "Xvfb did not start" >&2; cat "$xvfb_dir/log" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$xvfb_dir/display")
}
