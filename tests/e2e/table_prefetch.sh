#!/bin/sh
# The search's node loads the table slots of the positions it is about to enter ahead of time, on
# both code paths: a compiler that drops those prefetches leaves every probe waiting on memory, with
# the same node counts. Usage: table_prefetch.sh OBJDUMP PROGRAM (an ELF or a PE program).
objdump=$1 program=$2
"$objdump" -d --no-show-raw-insn "$program" | awk '
  /^[0-9a-f]+ <.*>:$/ { name = $2; gsub(/[<>:]/, "", name); sub(/^_+/, "", name) }
  /prefetch/ && (name == "Z9AlphaBetaR12SearchThreadiiiib" || name == "Z9AlphaBetaR12SearchThreadiiiib_bmi2") { n[name]++ }
  END {
    status = 0
    for (path = 0; path < 2; path++) {
      name = "Z9AlphaBetaR12SearchThreadiiiib" (path ? "_bmi2" : "")
      print name ": " n[name] + 0 " prefetches"
      if (n[name] < 2) status = 1
    }
    exit status
  }'
