#!/bin/sh
# The search's node loads the table slots of the positions it is about to enter ahead of time, on
# both code paths: a compiler that drops those prefetches leaves every probe waiting on memory, with
# the same node counts. Usage: table_prefetch.sh OBJDUMP PROGRAM (an ELF or a PE program).
objdump=$1 program=$2
"$objdump" -d --no-show-raw-insn "$program" | awk '
  /^[0-9a-f]+ <.*>:$/ { path = $2 ~ /^<_*Z9AlphaBeta/ ? ($2 ~ /_bmi2>:$/ ? "bmi2" : "baseline") : "" }
  /prefetch/ && path != "" { n[path]++ }
  END {
    status = 0
    split("baseline bmi2", paths, " ")
    for (i = 1; i <= 2; i++) {
      print "AlphaBeta, " paths[i] " path: " n[paths[i]] + 0 " prefetches"
      if (n[paths[i]] < 2) status = 1
    }
    exit status
  }'
