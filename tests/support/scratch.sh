# Sourced by the scripts that start the launcher themselves: a scratch folder $work,
# removed when the script ends, and the launcher's process $launcher (once set), ended
# with it, however the script ends.
work=$(mktemp -d)
launcher=
end_scratch() {
  if [ -n "$launcher" ]; then
    kill "$launcher" 2>/dev/null && wait "$launcher" 2>/dev/null
  fi
  rm -rf "$work"
}
trap end_scratch EXIT
