#!/usr/bin/env bash
# Checks that build.sh installs everything that a build takes from the system, so that its
# commands work on a machine that has nothing else: every file the build found (those of the
# project's own find_file and find_program calls, QUILLMERE_*, and the folders of the
# packages that find_package found, *_DIR), every file the build links (the compiler and
# the libraries), and every program the tests and the packaging run must belong to a
# package that build.sh names, or to one that such a package depends on.
#   build_packages_check.sh BUILD_SCRIPT BUILD_DIR PROGRAM_OR_PATH...
set -euo pipefail
build_script=$1 build_dir=$2
shift 2

# shellcheck source=../build.sh
source "$build_script"
named=("${PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}")

# The installed packages that the named ones bring, through Depends and Pre-Depends, with
# every alternative and every package that provides a virtual one; and the essential ones,
# which every Debian system has.
brought=$(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Pre-Depends}, ${Depends}\t${Essential}\n' |
  awk -F'\t' -v named="${named[*]}" '
    function name(text) { sub(/^ +/, "", text); sub(/[ (:].*$/, "", text); return text }
    $1 ~ /^ii/ {
      installed[$2] = 1; depends[$2] = $4
      if ($5 == "yes") named = named " " $2
      n = split($3, provided, ",")
      for (i = 1; i <= n; i++) providers[name(provided[i])] = providers[name(provided[i])] " " $2
    }
    END {
      n = split(named, queue, " ")
      for (i = 1; i <= n; i++) seen[queue[i]] = 1
      for (head = 1; head <= n; head++) {
        package = queue[head]
        if (package in installed) m = split(depends[package], next_ones, /[,|]/)
        else m = split(providers[package], next_ones, " ")
        for (j = 1; j <= m; j++) {
          other = name(next_ones[j])
          if (other != "" && !(other in seen)) { seen[other] = 1; queue[++n] = other }
        }
      }
      for (package in seen) if (package in installed) print package
    }')

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

# What to look for, and why each is needed.
paths=() reasons=()
add() {
  paths+=("$1") reasons+=("$2")
}
while IFS='=' read -r entry value; do
  [[ $value == /* ]] && add "$value" "${entry%%:*}"
done < <(grep -E '^(QUILLMERE_[A-Za-z0-9_]*|[A-Za-z0-9_]+_DIR):(FILEPATH|PATH)=' "$build_dir/CMakeCache.txt")
links=$(find "$build_dir" -name link.txt)
[ -n "$links" ] || fail "No link commands in $build_dir (this check reads those of CMake's Makefile generator)"
for path in $(cat $links /dev/null | tr ' ' '\n' | grep '^/' | sort -u); do
  case "$path" in
    "$build_dir"/* | "$(cd "$build_dir" && pwd -P)"/*) ;;
    *) [ -e "$path" ] && add "$path" "linked" ;;
  esac
done
for program in "$@"; do
  if [[ $program == /* ]]; then
    add "$program" "run"
  elif path=$(command -v "$program"); then
    add "$path" "$program, run"
  else
    fail "$program is not installed, and the tests or the packaging run it: build.sh names no package that brings it (./build.sh test installs all that it names)"
  fi
done

# Each path, then each link on the way from it to the file it ends at, in that order: the
# first of them that a package holds decides, since a library's development link
# (/usr/lib/<arch>/libsqlite3.so, libsqlite3-dev's) ends at a library that another package
# holds (libsqlite3-0), and an alternative (/usr/bin/c++) at a program whose link is the
# package's (/usr/bin/g++, g++'s). Each with and without /usr in front, since a merged /usr
# lets a package list a file under either: "index<tab>step<tab>candidate" lines.
link_steps() {
  local path=$1 steps=0 target dir
  printf '%s\n' "$path"
  while [ -L "$path" ] && [ "$steps" -lt 40 ]; do
    target=$(readlink "$path")
    [[ $target == /* ]] || target=${path%/*}/$target
    dir=$(realpath -m "${target%/*}/")
    path=${dir%/}/${target##*/}
    printf '%s\n' "$path"
    steps=$((steps + 1))
  done
}
candidates=$(for i in "${!paths[@]}"; do
  step=0
  while IFS= read -r candidate; do
    printf '%s\t%s\t%s\n' "$i" "$step" "$candidate" "$i" "$step" "/usr$candidate" \
      "$i" "$step" "${candidate#/usr}"
    step=$((step + 1))
  done < <(link_steps "${paths[i]}")
done | sort -u)
owners=$(cut -f3 <<<"$candidates" | sort -u | xargs dpkg -S 2>/dev/null | grep -v '^diversion' || true)

# One line for each path that no brought package holds.
problems=$(awk -F'\t' '
  part == "brought" { brought[$1] = 1; next }
  part == "owners" {
    at = index($0, ": /"); path = substr($0, at + 2)
    n = split(substr($0, 1, at - 1), holders, ", ")
    for (i = 1; i <= n; i++) { sub(/:.*/, "", holders[i]); held[path] = held[path] " " holders[i] }
    next
  }
  part == "candidates" {
    of[$1, $2] = of[$1, $2] " " $3
    if ($2 > last[$1]) last[$1] = $2
    next
  }
  {
    who = ""; good = 0
    for (step = 0; step <= last[$1] && who == ""; step++) {
      n = split(of[$1, step], found, " ")
      for (i = 1; i <= n; i++) {
        m = split(held[found[i]], holders, " ")
        for (j = 1; j <= m; j++) {
          if (holders[j] in brought) good = 1
          if (index(" " who " ", " " holders[j] " ") == 0) who = who (who == "" ? "" : " ") holders[j]
        }
      }
    }
    if (good) next
    if (who == "") print $2 " (" $3 ") belongs to no Debian package: build.sh cannot install it"
    else print $2 " (" $3 ") belongs to " who ", which build.sh does not install: add it to build.sh'"'"'s lists"
  }' part=brought <(echo "$brought") part=owners <(echo "$owners") \
     part=candidates <(echo "$candidates") \
     part=wanted <(for i in "${!paths[@]}"; do printf '%s\t%s\t%s\n' "$i" "${paths[i]}" "${reasons[i]}"; done))
[ -z "$problems" ] || fail "$problems"

[ "$failures" -eq 0 ] || exit 1
echo "build.sh installs the packages of all ${#paths[@]} files and programs checked"
