# Sourced by the checks of an installed copy. expect_launcher DISC waits for the launcher's
# window on the current screen, checks that the launcher running is DISC's and runs in
# DISC, then clicks the picture once the splash has gone and checks that DISC's featured
# package starts. It sets `installer` to the package's process, for the caller to end,
# and uses the caller's `fail`.
expect_launcher() {
  local disc=$1 main launcher package X Y WIDTH HEIGHT SCREEN WINDOW
  main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' | head -n1) ||
    fail "the installed launcher showed no window"
  launcher=$(xdotool getwindowpid "$main")
  [ "$(readlink "/proc/$launcher/exe")" = "$disc/quarvella-demo" ] ||
    fail "[$(readlink "/proc/$launcher/exe")] runs, expected the installed disc's launcher"
  [ "$(readlink "/proc/$launcher/cwd")" = "$disc" ] || fail "the launcher runs in [$(readlink "/proc/$launcher/cwd")]"
  # The splash covers the picture for its first seven seconds.
  for _ in $(seq 200); do
    xdotool search --onlyvisible --name '^Published and Distributed By:$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  package=$(timeout 20 xdotool search --sync --onlyvisible --name '^quarvellademo.qvx$' | head -n1) ||
    fail "a click on the picture started no featured package"
  installer=$(xdotool getwindowpid "$package")
  [ "$(readlink "/proc/$installer/exe")" = "$disc/quarvellademo.qvx" ] ||
    fail "the featured package started is [$(readlink "/proc/$installer/exe")], expected the installed disc's"
}
