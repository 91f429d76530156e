#!/usr/bin/env bash
# Installs into a scratch prefix and builds the Debian package, then checks
# that both hold the program, the menu entry, the icons and the metainfo, and
# that the packaged program starts.
set -euo pipefail
build=$1
app_id=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(
    bin/tamvolo
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/icons/hicolor/48x48/apps/$app_id.png
    share/icons/hicolor/256x256/apps/$app_id.png
    share/man/man1/tamvolo.1.gz
    share/bash-completion/completions/tamvolo
    share/zsh/vendor-completions/_tamvolo
    share/fish/vendor_completions.d/tamvolo.fish
)

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for f in "${expected[@]}"; do
    [ -s "$scratch/prefix/$f" ] || fail "cmake --install did not put $f"
done
file_type=$(head -c 8 "$scratch/prefix/share/icons/hicolor/48x48/apps/$app_id.png" | od -An -c | tr -d ' ')
[[ $file_type == *PNG* ]] || fail "the 48x48 icon is not a PNG"
desktop=$scratch/prefix/share/applications/$app_id.desktop
# File managers offer the program on a folder and hand it the folder.
grep -qx 'Exec=tamvolo %f' "$desktop" || fail "the desktop entry does not pass the folder"
grep -qx 'MimeType=inode/directory;' "$desktop" || fail "the desktop entry does not take folders"
zcat "$scratch/prefix/share/man/man1/tamvolo.1.gz" | grep -q '^.TH TAMVOLO 1' ||
    fail "the manual page is not the program's"

# The installed bash completion loads and answers for tamvolo.
bash -c 'source "$0" && complete -p tamvolo' \
    "$scratch/prefix/share/bash-completion/completions/tamvolo" >/dev/null ||
    fail "the installed bash completion does not load"

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libqt6svg6; do
    [[ $depends == *"$lib"* ]] || fail "the package does not depend on $lib"
done
# Every declared dependency resolves against the machine's Debian archive.
apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "apt-get cannot install the package"; }
grep -q "^Inst tamvolo" "$scratch/apt.log" || fail "apt-get would not install tamvolo"
dpkg-deb -x "$deb" "$scratch/root"
for f in "${expected[@]}"; do
    [ -s "$scratch/root/usr/$f" ] || fail "the package lacks /usr/$f"
done

# The packaged command line renames with no display at all.
mkdir "$scratch/photos" && touch "$scratch/photos/IMG_1.JPG"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$scratch/root/usr/bin/tamvolo" --find IMG_ --replace Rome_ "$scratch/photos" >/dev/null ||
    fail "the packaged command line failed"
[ -e "$scratch/photos/Rome_1.JPG" ] || fail "the packaged command line did not rename"

# The packaged program starts and keeps running until it is told to stop.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config"
"$scratch/root/usr/bin/tamvolo" &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the packaged program did not keep running"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "install and package OK: $(basename "$deb")"
