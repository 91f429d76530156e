#!/usr/bin/env bash
# Installs into a scratch prefix and builds the Debian package, then checks
# that both hold the program, the menu entry, the icons, the metainfo and the
# folder actions; that installing beside a file manager leaves the file
# manager the folder opener; that lintian finds no error in the package; and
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
    share/kio/servicemenus/$app_id.desktop
    share/nemo/actions/tamvolo.nemo_action
    share/doc/tamvolo/copyright
    share/doc/tamvolo/changelog.gz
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
# Opened with a folder, the program is handed the folder; the window's X11
# class ties it to its entry.
grep -qx 'Exec=tamvolo %f' "$desktop" || fail "the desktop entry does not pass the folder"
grep -qx 'StartupWMClass=tamvolo' "$desktop" || fail "the desktop entry names no window class"
# Folders are offered through the file managers' actions, and those hand over the folder.
grep -qx 'MimeType=inode/directory;' "$scratch/prefix/share/kio/servicemenus/$app_id.desktop" ||
    fail "the Dolphin service menu is not for folders"
grep -qx 'Exec=tamvolo %f' "$scratch/prefix/share/kio/servicemenus/$app_id.desktop" ||
    fail "the Dolphin service menu does not pass the folder"

# The default folder opener, as xdg-mime finds it in a session that no
# mimeapps.list decides: installed beside a file manager whose entry sorts
# after the program's, the file manager stays the opener; alone, the program
# does not become one.
default_folder_opener() {
    local apps=$scratch/prefix/share/applications
    update-desktop-database "$apps"
    env -i PATH="$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
        XDG_CONFIG_HOME="$scratch/home/config" XDG_CONFIG_DIRS="$scratch/etc-xdg" \
        XDG_DATA_DIRS="$scratch/prefix/share" xdg-mime query default inode/directory
}
alone=$(default_folder_opener)
[ -z "$alone" ] || fail "installed alone, $alone opens folders"
printf '%s\n' '[Desktop Entry]' 'Type=Application' 'Name=Stand-in Files' 'Exec=xfm %U' \
    'MimeType=inode/directory;' >"$scratch/prefix/share/applications/xfm.desktop"
beside=$(default_folder_opener)
[ "$beside" = xfm.desktop ] || fail "beside a file manager, '$beside' opens folders"
rm "$scratch/prefix/share/applications/xfm.desktop" "$scratch/prefix/share/applications/mimeinfo.cache"
zcat "$scratch/prefix/share/man/man1/tamvolo.1.gz" | grep -q '^.TH TAMVOLO 1' ||
    fail "the manual page is not the program's"

# The installed bash completion loads and answers for tamvolo.
bash -c 'source "$0" && complete -p tamvolo' \
    "$scratch/prefix/share/bash-completion/completions/tamvolo" >/dev/null ||
    fail "the installed bash completion does not load"

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -B "$scratch/deb" >/dev/null)
deb=$(ls "$scratch"/deb/tamvolo_*.deb)
# What a distribution's archive would refuse: any lintian error or warning.
# The metainfo is validated by its own test, which allows the one warning of
# newer appstream that this project cannot answer (no homepage); lintian would
# repeat that warning under its own tag, which older lintian does not have.
suppress=()
lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1 &&
    suppress=(--suppress-tags appstream-metadata-validation-failed)
lintian --fail-on error,warning --no-tag-display-limit "${suppress[@]}" "$deb" \
    >"$scratch/lintian.log" 2>&1 ||
    { cat "$scratch/lintian.log" >&2; fail "lintian finds errors or warnings in the package"; }
cat "$scratch/lintian.log"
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
file "$scratch/root/usr/bin/tamvolo" | grep -q ', stripped' || fail "the packaged program is not stripped"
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
