#!/bin/sh
# Removes a program's executable that could not be removed while the program ran, then
# removes itself. Started by the program as it ends, with the executable's path as its one
# argument. It waits for the program to end, then tries for half a minute; its own folder is
# a private one made for it, so removing that folder removes nothing else.
target=$1
parent=$PPID
[ -n "$target" ] || exit 2
tries=0
while kill -0 "$parent" 2>/dev/null && [ "$tries" -lt 300 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
tries=0
while [ -e "$target" ] || [ -L "$target" ]; do
  rm -f -- "$target" 2>/dev/null && break
  [ "$tries" -ge 30 ] && break
  sleep 1
  tries=$((tries + 1))
done
if [ ! -e "$target" ] && [ ! -L "$target" ]; then
  rmdir -- "$(dirname -- "$target")" 2>/dev/null
fi
rm -f -- "$0"
rmdir -- "$(dirname -- "$0")" 2>/dev/null
exit 0
