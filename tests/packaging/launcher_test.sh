#!/bin/sh
# Installs the build tree to a prefix with spaces in its name, puts a stub in
# place of the editor and starts the launcher through the menu entry's Exec
# line, as the desktop would, with a scratch HOME.
#
#   launcher_test.sh CMAKE BUILD_DIR BINDIR

. "$(dirname -- "$0")/common.sh"
cmake=$1 build=$2 bindir=$3

prefix="$scratch/Tile games"
install_build "$cmake" "$build" "$prefix"
entry="$prefix/share/applications/tilewright.desktop"
validate_desktop_entry "$entry"
launch=$(desktop_exec "$entry")
[ "$launch" = "$prefix/lib/tilewright/tilewright-launch" ] || fail "$entry starts \"$launch\""

# The stub records its process id, its folder and its arguments.
log="$scratch/editor.log"
cat >"$prefix/$bindir/tilewright" <<'STUB'
#!/bin/sh
{ echo "$$"; pwd -P; printf '%s\n' "$@"; } >"$STUB_LOG"
STUB

# Shipped data of known content, in place of whatever run/ holds.
data="$prefix/share/tilewright"
rm -rf "$data"
mkdir -p "$data"
printf 'help 1\r\n' >"$data/Help.txt"
printf 'page\r\n' >"$data/Sample one.htm"
printf '1,0,0\r\n' >"$data/Sample one.TQ"

home="$scratch/home dir"
mkdir -p "$home"

# start [XDG_DATA_HOME]: runs the launcher in a bare environment; the editor
# must replace it, keeping its process id, in the puzzles folder.
start() {
    rm -f "$log"
    env -i PATH="$PATH" HOME="$home" STUB_LOG="$log" ${1+XDG_DATA_HOME="$1"} \
        "$launch" one "two words" &
    pid=$!
    wait "$pid" || fail "the launcher failed"
    [ -f "$log" ] || { fail "the editor was not started"; return; }
    [ "$(sed -n 1p "$log")" = "$pid" ] || fail "the editor runs in a child of the launcher"
    ran_in=$(sed -n 2p "$log")
    [ "$(sed -n '3,$p' "$log")" = "$(printf 'one\ntwo words')" ] ||
        fail "the editor got the arguments: $(sed -n '3,$p' "$log")"
}

# expect_folder FOLDER: the editor ran there, with every shipped file in it.
expect_folder() {
    [ "$ran_in" = "$(cd "$1" 2>/dev/null && pwd -P)" ] ||
        fail "the editor ran in \"$ran_in\", not \"$1\""
    for f in "$data"/*; do
        cmp -s "$f" "$1/${f##*/}" || fail "$1/${f##*/} is not the shipped copy"
    done
}

# Where the puzzles folder goes: XDG_DATA_HOME when absolute, else the
# default under HOME.
default="$home/.local/share/tilewright"
for xdg in "" "xdg relative" "$scratch/xdg data"; do
    case "$xdg" in
        /*) folder="$xdg/tilewright" ;;
        *) folder="$default" ;;
    esac
    start "$xdg"
    expect_folder "$folder"
done
start
expect_folder "$default"

# Changed files are kept, missing ones come back.
printf 'my puzzle\r\n' >"$default/Sample one.htm"
rm "$default/Sample one.TQ"
start
cmp -s "$data/Sample one.TQ" "$default/Sample one.TQ" || fail "a deleted sample was not restored"
[ "$(cat "$default/Sample one.htm")" = "$(printf 'my puzzle\r')" ] ||
    fail "a changed sample was overwritten"

# A newer Help.txt replaces the one placed before, but not one the user edited.
printf 'help 2\r\n' >"$data/Help.txt"
start
cmp -s "$data/Help.txt" "$default/Help.txt" || fail "Help.txt did not follow the new version"
printf 'my notes\r\n' >"$default/Help.txt"
printf 'help 3\r\n' >"$data/Help.txt"
start
[ "$(cat "$default/Help.txt")" = "$(printf 'my notes\r')" ] || fail "an edited Help.txt was overwritten"

finish
