#!/usr/bin/env bash
# Each folder includes only itself and the floors below it, so the engine reads from the top down.
set -u
cd "$(dirname "$0")/../.."
declare -A allowed=(
  [console]="console"
  [board]="board console"
  [eval]="eval board console"
  [book]="book board console"
  [search]="search eval book board console"
  [shell]="shell search eval book board console"
)
bad=0
for dir in "${!allowed[@]}"; do
  while IFS=: read -r file line target; do
    used=${target%%/*}
    [[ " ${allowed[$dir]} " == *" $used "* ]] && continue
    echo "$file:$line: $dir/ may not include $target"
    bad=1
  done < <(grep -Hno '#include "[a-z_]*/[^"]*"' "$dir"/*.cpp "$dir"/*.h 2>/dev/null |
           sed 's/#include "\(.*\)"/\1/')
done
exit $bad
