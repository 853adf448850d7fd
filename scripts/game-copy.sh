# Sourced by killtest.sh and soak.sh: makes WORK, a scratch folder removed on exit, and points GAME
# at a copy of the game and its resources there, so that a rebuild during a long run cannot disturb it.
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/bin"
cp "$GAME" "$WORK/bin/brickvolley"
cp -r "$(dirname "$GAME")/resources" "$WORK/bin/resources"
GAME="$WORK/bin/brickvolley"
