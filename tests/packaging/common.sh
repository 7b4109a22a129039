# Shared by the install tests: a scratch folder that goes on exit, checks
# that count failures instead of stopping at the first, and an install of
# the build tree.

set -eu
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# install_build CMAKE BUILD_DIR PREFIX [DESTDIR]
install_build() {
    if ! DESTDIR="${4:-}" "$1" --install "$2" --prefix "$3" >"$scratch/install.log" 2>&1; then
        cat "$scratch/install.log" >&2
        echo "FAIL: cmake --install $2 --prefix $3 (DESTDIR=${4:-})" >&2
        exit 1
    fi
}

# check_mode MODE PATH: the file is there with these permission bits.
check_mode() {
    if [ ! -f "$2" ]; then
        fail "missing: $2"
    elif [ "$(stat -c %a "$2")" != "$1" ]; then
        fail "$2 has mode $(stat -c %a "$2"), wants $1"
    fi
}

# The launcher named by the Exec line of a desktop entry, unquoted.
desktop_exec() {
    sed -n 's/^Exec="\(.*\)"$/\1/p' "$1"
}

validate_desktop_entry() {
    if ! command -v desktop-file-validate >/dev/null; then
        fail "desktop-file-validate is not installed (scripts/install-deps installs it)"
    elif ! desktop-file-validate "$1" >"$scratch/validate.log" 2>&1 ||
        [ -s "$scratch/validate.log" ]; then
        fail "desktop-file-validate $1: $(cat "$scratch/validate.log")"
    fi
}
