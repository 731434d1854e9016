#!/usr/bin/env bash
# The Windows installer under Wine, as a user runs it: msiexec installs it
# for all users under Program Files with its Start-menu shortcuts; the
# installed Halvard.exe lists the sample applications and brennic.exe
# decodes with the installed profiles, from another folder; a newer
# installer (the same files, a higher version) replaces it rather than
# installing beside it; msiexec /x leaves no file, shortcut or entry behind.
# Usage: msi_under_wine.sh MSI FOLDER WINE-PREFIX SOURCE-ROOT
# FOLDER is what the installer was made from (the newer one is made from it).
set -euo pipefail
msi=$(realpath "$1") folder=$2 prefix=$(realpath -m "$3") root=$4
wine=("$root/scripts/wine-run" "$prefix")
export WINEPREFIX=$prefix WINEDEBUG=-all
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(mktemp -d)
installed="$prefix/drive_c/Program Files/Brennic"
# The installer is per machine (ALLUSERS=1); Wine puts a per-machine Start
# menu's entries in the user's Start menu all the same: either is taken.
start_menu() {
  find "$prefix/drive_c" -path '*/Start Menu/Programs/Brennic' -type d 2>/dev/null | head -n1
}

cleanup() {
  "${wine[@]}" msiexec /x "$work/newer.msi" /qn >/dev/null 2>&1 || true
  "${wine[@]}" msiexec /x "$msi" /qn >/dev/null 2>&1 || true
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=check_lines.sh
source "$root/tests/windows/check_lines.sh"
# The products that Windows lists as installed under the name Brennic.
products() {
  "${wine[@]}" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | grep -c 'DisplayName.*REG_SZ.*Brennic' || true
}

# An earlier test run may have left one behind (a killed run): start clean.
"${wine[@]}" msiexec /x "$msi" /qn >/dev/null 2>&1 || true
[ ! -e "$installed" ] || rm -rf "$installed"

status=0
"${wine[@]}" msiexec /i "$msi" /qn >"$work/install" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then ok "msiexec /i"; else fail "msiexec /i exited $status" "$work/install"; fi
for f in Halvard.exe brennic-console.exe brennic.exe brennic.dll default.xml Profiles/BrennicMessages_R0.7.xml \
         Profiles/virtualnodelist.xml include/brennic/brennic.h lib/libbrennic.dll.a; do
  [ -f "$installed/$f" ] || fail "not installed: Program Files/Brennic/$f"
done
ok "the files are in Program Files\\Brennic"
menu=$(start_menu)
for link in Halvard.lnk "Brennic Console.lnk" "Brennic command line.lnk"; do
  if [ -n "$menu" ] && [ -f "$menu/$link" ]; then ok "Start-menu shortcut $link"; else fail "no Start-menu shortcut $link"; fi
done
[ "$(products)" -eq 1 ] && ok "one product installed" || fail "installed products: $(products)"

# The installed tool from another folder, with the installed profiles.
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "${wine[@]}" 'C:\Program Files\Brennic\brennic.exe' decode BF F4 FF FE FF FF FD FF FF 08 A9 \
  </dev/null 2>&1 | tr -d '\r') >"$work/decode" || true
if grep -q 'name="GET_NODE_ADDR"' "$work/decode" && ! grep -q 'no BrennicMessages' "$work/decode"; then
  ok "the installed brennic.exe decodes with the installed profiles"
else fail "the installed brennic.exe" "$work/decode"; fi

# The installed Halvard.exe, started as its shortcut starts it.
if inked=$(bash "$root/tests/windows/halvard_list_rows.sh" "$prefix" "$root" "$installed" \
             'C:\Program Files\Brennic\Halvard.exe') && [ "$inked" -ge 24 ]; then
  ok "the installed Halvard.exe shows its dialog with the sample applications"
else fail "the installed Halvard.exe (rows of text in its list: ${inked:-no dialog})"; fi

# A newer installer replaces the installed one.
newer=$work/newer.msi
bash "$root/packaging/windows/make-msi" "$folder" 99.0.0 "$newer"
status=0
  "${wine[@]}" msiexec /i "$newer" /qn >"$work/upgrade" 2>&1 || status=$?
if [ "$status" -eq 0 ] && [ "$(products)" -eq 1 ] &&
   "${wine[@]}" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
     tr -d '\r' | grep -q 'DisplayVersion.*99\.0\.0'; then
  ok "a newer installer replaces the installed one"
else fail "upgrade: exit $status, $(products) product(s)" "$work/upgrade"; fi
"${wine[@]}" msiexec /x "$newer" /qn >"$work/uninstall" 2>&1 || true

left=$({ find "$installed"; menu=$(start_menu); [ -z "$menu" ] || find "$menu"; } 2>/dev/null | head -n 20 | tr '\n' ' ')
if [ ! -e "$installed" ] && [ -z "$(start_menu)" ] && [ "$(products)" -eq 0 ]; then
  ok "msiexec /x leaves no file, folder, shortcut or entry"
else
  fail "left after msiexec /x: $left products: $(products)" "$work/uninstall"
fi

echo "installer: $failures failure(s)"
[ "$failures" -eq 0 ]
