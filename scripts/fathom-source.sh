#!/usr/bin/env bash
# Fetches Debian's fathom source package into FOLDER (default build/fathom-source) unless it is there,
# and prints the unpacked folder: the Windows programs build the tablebase library from it. As root it
# installs dpkg-dev and, when apt knows no source archive, adds one made from the machine's own entry for
# its release (the same address, suite and key), so that it works on any mirror.
set -euo pipefail
dir=${1:-build/fathom-source}
found=$(ls -d "$dir"/fathom-*/ 2>/dev/null | head -1 || true)
if [ -z "$found" ]; then
  export DEBIAN_FRONTEND=noninteractive
  dpkg -s dpkg-dev >/dev/null 2>&1 || apt-get install -y -qq --no-install-recommends dpkg-dev </dev/null >&2
  lists=$(ls /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  # shellcheck disable=SC2086
  if ! grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' $lists; then
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    entry=""
    # deb822 files: the first stanza of type deb that names the release among its suites, with deb-src
    # for its type and the release alone for its suite.
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      entry=$(awk -v RS= -v suite="$codename" '
        /(^|\n)Types:[^\n]*deb/ && match($0, "(^|\n)Suites:[^\n]*[ \t]" suite "([ \t]|\n|$)") {
          n = split($0, lines, "\n")
          for (i = 1; i <= n; i++) {
            if (lines[i] ~ /^#/) continue
            if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
            if (lines[i] ~ /^Suites:/) lines[i] = "Suites: " suite
            print lines[i]
          }
          exit
        }' "$f")
      [ -z "$entry" ] || break
    done
    # One-line files: "deb [options] URI suite components" for the release.
    if [ -z "$entry" ]; then
      # shellcheck disable=SC2086
      entry=$(grep -hsE "^[[:space:]]*deb[[:space:]]+(\[[^]]*\][[:space:]]+)?[^[:space:]]+[[:space:]]+$codename[[:space:]]" \
        $lists | head -1 | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true)
      [ -z "$entry" ] || entry="$entry"$'\n'
      target=/etc/apt/sources.list.d/fathom-source.list
    else
      target=/etc/apt/sources.list.d/fathom-source.sources
    fi
    if [ -z "$entry" ]; then
      echo "no apt entry for $codename to take the source archive from; add a deb-src line" >&2
      exit 1
    fi
    printf '%s\n' "$entry" >"$target"
  fi
  apt-get update -qq >&2
  mkdir -p "$dir"
  (cd "$dir" && apt-get source -qq fathom </dev/null) >&2
  found=$(ls -d "$dir"/fathom-*/ | head -1)
fi
realpath "$found"
