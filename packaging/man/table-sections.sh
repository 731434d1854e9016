#!/bin/sh
# Writes a help2man include file with the SYNOPSIS of a program, every form
# of every command from the programs' option table (`TOOL --options-table`,
# the table the programs parse their command lines with), and for brennic
# one section per subcommand taken from its own `brennic COMMAND --help`,
# so that the man page lists exactly the subcommands the program has.
#   table-sections.sh TOOL PROGRAM OUTPUT
set -eu
tool=$1
program=$2
out=$3

table=$("$tool" --options-table)
commands=$(printf '%s\n' "$table" | awk -v p="$program" '$1 == p { print $2 }' | uniq)
if [ -z "$commands" ]; then
  echo "$0: $tool --options-table lists no command of $program" >&2
  exit 1
fi

# roff: backslashes and leading dots or quotes mean something; minus signs
# are written \- so that options copy as typed.
roff_text() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

{
  # help2man only recognises "Usage:", so the synopsis is written here.
  echo "[SYNOPSIS]"
  # Left-aligned and unhyphenated: a usage line that wraps stays readable.
  echo ".ad l"
  echo ".nh"
  printf '%s\n' "$table" | awk -v p="$program" '$1 == p && $3 == "form" {
      line = $2 == "-" ? "" : $2
      for (i = 4; i <= NF; ++i) line = line (line == "" ? "" : " ") $i
      print line
    }' | while IFS= read -r form; do
    echo ".B $program"
    printf '%s\n' "$form" | roff_text
    echo ".br"
  done
  if [ "$program" = brennic ]; then
    # What the program itself answers, before any command.
    echo ".B brennic"
    echo "help COMMAND | \\-\\-help | \\-\\-version"
    echo ".br"
  fi
  echo ".hy"
  echo ".ad b"
  echo
  if [ "$program" = brennic ]; then
    echo "[COMMANDS]"
    for command in $commands; do
      echo ".SS $command"
      echo ".nf"
      "$tool" "$command" --help | roff_text
      echo ".fi"
    done
  fi
} >"$out.tmp"
mv "$out.tmp" "$out"
