#!/bin/sh
# The code path that each processor gets, on processors emulated by qemu-user: one without POPCNT and
# BMI (where any of their instructions is an illegal one), ones with them and a fast or a slow PEXT.
# Every path gives the same counts. Usage: code_paths.sh QEMU PROGRAM; skipped (77) without QEMU.
qemu=$1 program=$2
command -v "$qemu" >/dev/null 2>&1 || { echo "$qemu is not installed"; exit 77; }
cd /tmp || exit 1
status=0 expected=""
for case in "core2duo baseline" "Haswell bmi2" "EPYC-Rome baseline" "EPYC-Milan bmi2"; do
  set -- $case
  if ! output=$("$qemu" -cpu "$1" "$program" bench 4 2>&1); then
    echo "$1: failed"; printf '%s\n' "$output" | tail -3; status=1; continue
  fi
  path=$(printf '%s\n' "$output" | sed -n 's/^code path: \([a-z0-9]*\).*/\1/p')
  signature=$(printf '%s\n' "$output" | sed -n 's/^signature: //p')
  echo "$1: code path $path, signature $signature"
  [ "$path" = "$2" ] || { echo "  expected the $2 path"; status=1; }
  [ -n "$expected" ] || expected=$signature
  [ -n "$signature" ] && [ "$signature" = "$expected" ] || { echo "  expected signature $expected"; status=1; }
done
exit $status
