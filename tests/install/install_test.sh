#!/usr/bin/env bash
# Installs the built program into a temporary prefix and checks it as a desktop would use it:
#  1. exactly the expected files are installed, the PNG icons at their stated sizes;
#  2. the desktop entry passes desktop-file-validate, names the installed icon, and its Exec line
#     finds the installed program; the AppStream metadata passes appstreamcli (offline) and
#     lists this version;
#  3. the installed program started offscreen keeps running for 3 s and writes no error output
#     of its own;
#  4. started from the entry's Exec line on a private X server, the launcher window appears with
#     the window class the entry's StartupWMClass names, and carries the program's icon;
#  6. the lesson file type: the MIME package is valid XML, names application/x-quillon-lesson with
#     the glob *.quillon and builds into a MIME database; the entry opens that type with a file
#     (%f); the example lessons are installed; the command line's --help, --version and an unknown
#     option answer as documented;
#  5. the manual page and the changelogs are compressed as Debian wants (gzip -9n: no name, no
#     time stamp); the manual page formats without a warning and names every shortcut of the
#     program's list (src/dialogs/shortcut_list.cpp); the Debian changelog parses and its
#     newest entry is the package's version.
# Usage: install_test.sh <cmake> <build folder> <version> <package version> <source folder>
set -euo pipefail
cmake=$1 build=$2 version=$3 package_version=$4 source_dir=$5
id=io.github.quillon.Quillon
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli file Xvfb xdotool xprop groff dpkg-parsechangelog \
  update-mime-database xmllint; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log"

# 1. The files
expected=(bin/quillon
  "share/applications/$id.desktop"
  share/doc/quillon/LICENSE
  share/doc/quillon/changelog.gz
  share/doc/quillon/changelog.Debian.gz
  share/doc/quillon/OFL-1.1-Liberation-Sans.txt
  share/doc/quillon/copyright
  "share/icons/hicolor/scalable/apps/$id.svg"
  "share/metainfo/$id.metainfo.xml"
  share/man/man1/quillon.1.gz
  "share/mime/packages/$id.xml")
for lesson in "$source_dir"/data/lessons/*.quillon; do
  expected+=("share/quillon/lessons/$(basename "$lesson")")
done
sizes=(16 24 32 48 64 128 256)
for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x$s/apps/$id.png"); done
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$tmp/installed"
diff -u "$tmp/expected" "$tmp/installed" || fail "the installed files differ from the list"
[ -x "$prefix/bin/quillon" ] || fail "bin/quillon is not executable"
for s in "${sizes[@]}"; do
  file -b "$prefix/share/icons/hicolor/${s}x$s/apps/$id.png" | grep -q "PNG image data, $s x $s," ||
    fail "the ${s}x$s icon is not a $s-pixel PNG"
done

# 2. The desktop entry and the metadata
entry=$prefix/share/applications/$id.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refuses the entry"
key() { sed -n "s/^$1=//p" "$entry"; }
[ "$(key Icon)" = "$id" ] || fail "the entry's icon is not $id"
grep -q "Education" <<<"$(key Categories)" || fail "the entry is not in Education"
[ -n "$(key Comment)" ] || fail "the entry has no comment"
exec_line=$(key Exec)
[[ " $exec_line " == *" %f "* ]] || fail "the entry's Exec line takes no file (%f)"
grep -q "application/x-quillon-lesson;" <<<"$(key MimeType)" || fail "the entry opens no lessons"
# Started with no file, a desktop drops the field code.
exec_line=${exec_line// %f/}
[ "$(PATH=$prefix/bin:$PATH command -v "${exec_line%% *}")" = "$prefix/bin/quillon" ] ||
  fail "the entry's Exec line does not start the installed program"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses the metadata"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  fail "the metadata does not list release $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop<" "$metainfo" ||
  fail "the metadata does not point at the desktop entry"

# 3. Offscreen: the program starts and stays up without complaint
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen "$prefix/bin/quillon" \
  >"$tmp/offscreen.log" 2>&1 &
pids+=($!)
sleep 3
kill -0 "${pids[-1]}" 2>/dev/null || fail "the program ended early: $(cat "$tmp/offscreen.log")"
# The offscreen platform notes the window operations it lacks (raising a window); anything else
# on the error output is the program's.
complaints=$(grep -v '^This plugin does not support ' "$tmp/offscreen.log" || true)
[ -z "$complaints" ] || fail "the program wrote: $complaints"

# 4. On an X server: the launcher appears, matched to the entry and with the icon
Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$tmp/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
# shellcheck disable=SC2086 # the Exec line is split into words as a desktop would split it
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb PATH="$prefix/bin:$PATH" $exec_line \
  >"$tmp/x11.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^StartForm$' | head -1) ||
  fail "the launcher did not appear: $(cat "$tmp/x11.log")"
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"$/\2/p')
[ "$wm_class" = "$(key StartupWMClass)" ] ||
  fail "window class '$wm_class' is not the entry's StartupWMClass '$(key StartupWMClass)'"
# Qt hands the window manager the sizes up to 128 pixels; panels and switchers use the small ones.
icons=$(xprop -id "$window" _NET_WM_ICON)
for s in 16 32 48; do
  grep -q "Icon ($s x $s)" <<<"$icons" || fail "the launcher carries no $s-pixel icon"
done

# 5. The manual page and the changelogs
for doc in share/man/man1/quillon.1.gz share/doc/quillon/changelog.gz \
  share/doc/quillon/changelog.Debian.gz; do
  gzip -t "$prefix/$doc" || fail "$doc is not a gzip file"
  # Header bytes 3 to 7: flags (bit 3: a file name follows) and the time stamp, all zero.
  [ "$(od -An -tu1 -j3 -N5 "$prefix/$doc" | tr -s ' ')" = " 0 0 0 0 0" ] ||
    fail "$doc carries a file name or a time stamp (compress with gzip -9n)"
done
manual=$tmp/quillon.1
gzip -dc "$prefix/share/man/man1/quillon.1.gz" >"$manual"
warnings=$(groff -man -Tutf8 -ww -z "$manual" 2>&1)
[ -z "$warnings" ] || fail "the manual page does not format cleanly: $warnings"
grep -q "^\.TH QUILLON 1 \"[0-9-]*\" \"Quillon $version\"" "$manual" ||
  fail "the manual page's title line does not name version $version"
shown=$(groff -man -Tascii -P-cbou "$manual" 2>/dev/null | tr -s ' \n' '  ')
while IFS= read -r keys; do
  grep -qF " $keys " <<<"$shown" || fail "the manual page does not name the shortcut '$keys'"
done < <(sed -n 's/^ *{"\([^"]*\)",.*/\1/p' "$source_dir/src/dialogs/shortcut_list.cpp")
gzip -dc "$prefix/share/doc/quillon/changelog.Debian.gz" >"$tmp/changelog.Debian"
newest=$(dpkg-parsechangelog -l "$tmp/changelog.Debian" -S Version 2>"$tmp/parse.log") ||
  fail "the Debian changelog does not parse: $(cat "$tmp/parse.log")"
[ ! -s "$tmp/parse.log" ] ||
  fail "the Debian changelog parses with warnings: $(cat "$tmp/parse.log")"
[ "$newest" = "$package_version" ] ||
  fail "the Debian changelog's newest entry is $newest, the package's version $package_version"
gzip -dc "$prefix/share/doc/quillon/changelog.gz" | grep -q "^$version (" ||
  fail "the changelog has no entry for $version"

# 6. The lesson file type, the example lessons and the command line
mime=$prefix/share/mime/packages/$id.xml
xmllint --noout "$mime" || fail "the MIME package is not well-formed XML"
grep -q '<mime-type type="application/x-quillon-lesson">' "$mime" || fail "no lesson MIME type"
grep -q '<glob pattern="\*.quillon"/>' "$mime" || fail "the lesson type has no *.quillon glob"
update-mime-database "$prefix/share/mime" || fail "update-mime-database refuses the package"
grep -qx 'application/x-quillon-lesson:\*.quillon' "$prefix/share/mime/globs" ||
  fail "the MIME database does not map *.quillon to the lesson type"
[ "$(ls "$prefix/share/quillon/lessons" | wc -l)" -ge 3 ] || fail "fewer than three example lessons"
for lesson in "$prefix"/share/quillon/lessons/*.quillon; do
  grep -q '"format": "Quillon lesson"' "$lesson" || fail "$lesson is not a lesson"
done
"$prefix/bin/quillon" --help >"$tmp/help" 2>&1 || fail "--help ends with status $?"
grep -q "^Usage: " "$tmp/help" || fail "--help prints no usage"
[ "$("$prefix/bin/quillon" --version)" = "Quillon $version" ] || fail "--version does not print the version"
status=0
"$prefix/bin/quillon" --no-such-option >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" = 2 ] || fail "an unknown option ends with status $status, not 2"
grep -q "^Usage: " "$tmp/err" || fail "an unknown option prints no usage"

echo "installed, validated and started: $prefix"
