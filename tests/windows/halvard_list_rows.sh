#!/usr/bin/env bash
# Starts a Halvard.exe under Wine as a user does (from its own folder, or as
# given), waits for its dialog and reads its application list from the
# screen: prints how many pixel rows inside the list hold dark text (0 for
# an empty list; four sample applications give about 30). A GUI program
# under Wine has no terminal for its trace, so the screen is what tells.
# Exits 1 when no dialog comes up. Needs DISPLAY, xdotool and ImageMagick.
# Usage: halvard_list_rows.sh WINE-PREFIX SOURCE-ROOT WORKING-DIR PROGRAM [PICTURE.png]
set -euo pipefail
prefix=$1 root=$2 dir=$3 program=$4
picture=${5:-$(mktemp --suffix=.png)}
export WINEPREFIX=$prefix WINEDEBUG=-all
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

(cd "$dir" && "$root/scripts/wine-run" "$prefix" "$program" </dev/null >/dev/null 2>&1) &
started=$!
window=
for _ in $(seq 240); do
  window=$(xdotool search --name '^Halvard - V' 2>/dev/null | head -n1) && [ -n "$window" ] && break
  sleep 0.25
done
status=1
if [ -n "$window" ]; then
  sleep 2
  import -window "$window" "$picture"
  # The application list is at 16,32 (224x64) in the client area, which
  # has no frame under Xvfb: its inside, clear of border and scroll bar.
  convert "$picture" -crop 196x60+18+34 +repage -colorspace Gray -depth 8 txt:- |
    awk -F'[,:() ]+' 'NR > 1 && $4 < 110 { rows[$2] = 1 } END { print length(rows) }'
  status=0
fi
"$wineserver" -k 2>/dev/null || true
wait "$started" 2>/dev/null || true
exit "$status"
