#!/bin/sh
# Installs the build tree as a package would (prefix /usr under a DESTDIR)
# and checks every installed file: place, permissions and content.
#
#   layout_test.sh CMAKE BUILD_DIR BINDIR SOURCE_DIR DEB_VERSION PROGRAM...

. "$(dirname -- "$0")/common.sh"
cmake=$1 build=$2 bindir=$3 source=$4 deb_version=$5
shift 5

root="$scratch/root"
install_build "$cmake" "$build" /usr "$root"
usr="$root/usr"

for program in "$@"; do
    check_mode 755 "$usr/$bindir/$program"
    page="$usr/share/man/man1/$program.1.gz"
    check_mode 644 "$page"
    # groff prints nothing for a page without mistakes.
    if ! warnings=$(gzip -dc "$page" | groff -man -ww -z 2>&1) || [ -n "$warnings" ]; then
        fail "man page $page: $warnings"
    fi
done
check_mode 755 "$usr/lib/tilewright/tilewright-launch"

for f in "$source"/run/*; do
    [ -f "$f" ] || continue
    shipped="$usr/share/tilewright/${f##*/}"
    check_mode 644 "$shipped"
    cmp -s "$f" "$shipped" || fail "$shipped differs from $f"
done

entry="$usr/share/applications/tilewright.desktop"
check_mode 644 "$entry"
validate_desktop_entry "$entry"
[ "$(desktop_exec "$entry")" = /usr/lib/tilewright/tilewright-launch ] ||
    fail "$entry does not start /usr/lib/tilewright/tilewright-launch"
grep -qx 'Icon=tilewright' "$entry" || fail "$entry does not name the tilewright icon"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 32 64 128 256 512; do
    icon="$usr/share/icons/hicolor/${size}x${size}/apps/tilewright.png"
    check_mode 644 "$icon"
    [ -f "$icon" ] || continue
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
    [ "$dims" = "${size}x${size}" ] || fail "$icon is $dims"
done

docs="$usr/share/doc/tilewright"
check_mode 644 "$docs/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$docs/copyright" || fail "$docs/copyright is not in the machine-readable format"
check_mode 644 "$docs/changelog.Debian.gz"
top=$(gzip -dc "$docs/changelog.Debian.gz" | head -n 1)
case "$top" in
    "tilewright ($deb_version) "*) ;;
    *) fail "the changelog's latest entry is \"$top\", not version $deb_version" ;;
esac

# Anything else installed must still be fit for a package.
odd=$(find "$root" \( -type d ! -perm 755 \) -o \( -type f ! -perm 644 ! -perm 755 \))
[ -z "$odd" ] || fail "unexpected permissions: $odd"

finish
