#!/bin/sh
# Writes a help2man include file with one section per subcommand of the
# brennic tool, each taken from the tool's own `brennic COMMAND --help`, so
# that the man page lists exactly the subcommands the program has.
#   subcommand-sections.sh BRENNIC OUTPUT
set -eu
tool=$1
out=$2

commands=$("$tool" --help | awk '/^commands:/ { on = 1; next } on && /^[[:space:]]*$/ { exit } on && /^  [a-z]/ { print $1 }')
if [ -z "$commands" ]; then
  echo "$0: no commands listed by $tool --help" >&2
  exit 1
fi

# roff: backslashes and leading dots or quotes mean something; minus signs
# are written \- so that options copy as typed.
roff_text() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

{
  # help2man only recognises "Usage:", so the synopsis is written here, from
  # the first usage line of every subcommand.
  echo "[SYNOPSIS]"
  # Left-aligned and unhyphenated: a usage line that wraps stays readable.
  echo ".ad l"
  echo ".nh"
  for command in $commands; do
    echo ".B brennic"
    "$tool" "$command" --help | sed -n '1s/^usage: brennic //p' | roff_text
    echo ".br"
  done
  echo ".hy"
  echo ".ad b"
  echo
  echo "[COMMANDS]"
  for command in $commands; do
    echo ".SS $command"
    echo ".nf"
    "$tool" "$command" --help | roff_text
    echo ".fi"
  done
} >"$out.tmp"
mv "$out.tmp" "$out"
