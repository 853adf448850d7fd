# Sourced by play.sh and package.sh: release_build MESSAGE LOG TARGET... sets the machine up,
# configures the release build, says MESSAGE and builds the targets with their output in LOG; on a
# failure it shows the log and exits.
release_build() {
  local message="$1" log="$2"
  shift 2
  bash scripts/setup.sh
  cmake --preset release >/dev/null
  echo "$message"
  if ! cmake --build --preset release -j "$(nproc)" --target "$@" >"$log" 2>&1; then
    cat "$log"
    echo "the build failed (log: $log)" >&2
    exit 1
  fi
}
