#!/usr/bin/env bash
# The Debian package made from a build tree, checked as a user's system would see it: its files,
# the desktop entry and AppStream metainfo validated, lintian without errors, one version
# throughout, the dependencies on what Qt loads at run time, and the app unpacked from it
# (dpkg -x) drawing its first frame under Xvfb with openbox.
# Usage: package_test.sh path/to/build APP_ID
set -euo pipefail
build=$(realpath "$1")
id=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# cpack installs from the build as it stands and builds nothing (Ninja has no preinstall step),
# so it never races a build in the same tree.
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' "$work/cpack.log")
[ -f "$deb" ] || { cat "$work/cpack.log"; fail "no package made"; }
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
root=$work/root
dpkg -x "$deb" "$root"

# What a desktop, the software centre and the licence reader look for.
for s in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${s}x$s/apps/$id.png
  [ "$(identify -format %wx%h "$png")" = "${s}x$s" ] || fail "$png is not ${s}x$s"
done
for f in usr/bin/scrubline usr/share/icons/hicolor/scalable/apps/$id.svg \
  usr/share/man/man1/scrubline.1.gz usr/share/doc/scrubline/copyright \
  usr/share/doc/scrubline/changelog.gz \
  usr/share/doc/scrubline/fonts/AtkinsonHyperlegible/OFL.txt \
  usr/share/doc/scrubline/fonts/JetBrainsMono/OFL.txt \
  usr/share/doc/scrubline/fonts/MaterialIcons/LICENSE.txt; do
  [ -s "$root/$f" ] || fail "$f missing"
done
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "desktop entry's icon"

desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"
# The tree as a whole: the metainfo's launchable desktop entry and its icon are there.
appstreamcli validate-tree --no-net "$root"
lintian --fail-on error "$deb"

# One version: the app's constant, the package, the newest release and changelog entry.
app_version=$("$root/usr/bin/scrubline" --version)
[ "$app_version" = "Scrubline $(dpkg-deb -f "$deb" Version)" ] || fail "package version"
grep -q "<release version=\"${app_version#Scrubline }\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "metainfo has no release ${app_version#Scrubline }"
[ "$(zcat "$root/usr/share/doc/scrubline/changelog.gz" | head -n 1 | cut -d' ' -f2)" = \
  "(${app_version#Scrubline })" ] || fail "changelog's newest entry"

# Started from the unpacked package with the system's Qt, in a home of its own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME/Documents" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset XDG_DOCUMENTS_DIR
export QT_QPA_PLATFORM=xcb
# The dynamic loader lists the QML modules and plugins Qt loads (LD_DEBUG=files); the package
# must depend on their packages. (Qt opens every plugin of a folder to read its metadata, so
# the files opened would say too much.)
xvfb-run -a -s "-screen 0 1366x900x24 -nolisten tcp" bash -c '
  openbox >"$1/openbox.log" 2>&1 &
  wm=$!
  LD_DEBUG=files LD_DEBUG_OUTPUT="$1/loaded" timeout 60 "$2" --quit-after-first-frame
  status=$?
  kill $wm
  exit $status
' _ "$work" "$root/usr/bin/scrubline" >"$work/app.out" 2>"$work/app.err" ||
  { cat "$work/app.out" "$work/app.err"; fail "the packaged app did not start"; }
grep -qx "first frame" "$work/app.out" || { cat "$work/app.err"; fail "no first frame"; }
ls "$HOME"/Documents/*.box >/dev/null || fail "no store in the test's Documents"

depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libc6" <<<"$depends" || fail "no shared-library dependencies: $depends"
loaded=$(cat "$work"/loaded.* | grep -oE 'file=/usr/lib/[^ ]*/qt6/(qml|plugins)/[^ ]*\.so' |
  cut -d= -f2 | sort -u)
[ -n "$loaded" ] || fail "no QML module or plugin loaded"
for pkg in $(xargs dpkg -S <<<"$loaded" | cut -d: -f1 | sort -u); do
  grep -qE "(^|, )$pkg( |,|$)" <<<"$depends" || fail "loads files of $pkg but does not depend on it"
done
echo "Depends: $depends"
echo "package checks passed"
