#!/usr/bin/env bash
# scripts/install-deps as a normal user and as root, on a table of cases. The
# machine's package database and apt-get are stood in for by fakes on PATH,
# so nothing is installed; a normal user is "nobody" (through runuser) when
# the test runs as root, else the user running it.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
SCRIPT=$ROOT/scripts/install-deps
T=$(mktemp -d "${TMPDIR:-/tmp}/vdz-deps-test.XXXXXX")
trap 'rm -rf "$T"' EXIT
chmod 755 "$T"

# A PATH of the tools the script uses and fakes of the package tools: the
# fake dpkg-query reports the packages in $FAKE_MISSING as not installed;
# apt-get and sudo only write down how they were called.
bin=$T/bin
mkdir -p "$bin" "$T/log"
chmod 777 "$T/log"
for tool in bash env id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'SH'
#!/bin/bash
pkg=${!#}
for m in $FAKE_MISSING; do [[ $m == "$pkg" ]] && exit 1; done
printf 'install ok installed'
SH
cat >"$bin/apt-get" <<'SH'
#!/bin/bash
echo "apt-get $*" >>"$FAKE_LOG"
SH
cat >"$T/sudo" <<'SH'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
SH
chmod 755 "$bin"/* "$T/sudo"

failures=0
# run NAME AS(root|user) SUDO(yes|no) MISSING ARGS EXPECT_STATUS OUT_HAS OUT_HASNOT CALLS
run() {
  local name=$1 who=$2 sudo=$3 missing=$4 args=$5 want=$6 has=$7 hasnot=$8 calls=$9
  if [[ $who == root && $(id -u) -ne 0 ]]; then
    echo "skip: $name (needs root)"
    return
  fi
  local path=$bin
  if [[ $sudo == yes ]]; then
    mkdir -p "$T/sudo-bin" && ln -sf "$T/sudo" "$T/sudo-bin/sudo"
    path=$bin:$T/sudo-bin
  fi
  local log=$T/log/$RANDOM
  : >"$log" && chmod 666 "$log"
  local cmd=(env -i "PATH=$path" "FAKE_MISSING=$missing" "FAKE_LOG=$log" bash "$SCRIPT")
  [[ -n $args ]] && cmd+=("$args")
  if [[ $who == user && $(id -u) -eq 0 ]]; then
    cmd=(runuser -u nobody -- "${cmd[@]}")
  fi
  local out status=0
  out=$("${cmd[@]}" 2>&1) || status=$?
  local got_calls
  got_calls=$(tr '\n' '|' <"$log")
  local ok=1
  [[ $status == "$want" ]] || ok=0
  [[ -z $has || $out == *"$has"* ]] || ok=0
  [[ -z $hasnot || $out != *"$hasnot"* ]] || ok=0
  [[ $got_calls == "$calls" ]] || ok=0
  if ((ok)); then
    echo "ok: $name"
  else
    echo "FAIL: $name: status $status (want $want), calls '$got_calls' (want '$calls')"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

#   name                                        as    sudo missing               args     status has                                           has-not   calls
run "user, all present, acl absent: goes on"    user  no   "acl"                 ""       0 "packages present"                             ""        ""
run "user, all present"                         user  no   ""                    ""       0 "packages present"                             ""        ""
run "user, something missing, no sudo"          user  no   "acl libgtest-dev"    ""       1 "missing Debian packages: libgtest-dev"        "acl"     ""
run "user, the command to install them"         user  no   "lintian file"        ""       1 "apt-get install file lintian"                 "installing" ""
run "user, missing, --check"                    user  yes  "cmake"               --check  1 "install them as root with: apt-get update && apt-get install cmake" "" ""
run "user with sudo: installs through it"       user  yes  "cmake"               ""       0 "missing Debian packages: cmake"               ""        "sudo apt-get update|sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y cmake|"
run "root, all present"                         root  no   ""                    ""       0 "packages present"                             ""        ""
run "root needs acl"                            root  no   "acl"                 ""       0 "missing Debian packages: acl"                 ""        "apt-get update|apt-get install -y acl|"
run "root, --check installs nothing"            root  no   "acl lintian"         --check  1 "missing Debian packages: lintian acl"         ""        ""
run "a wrong argument"                          root  no   ""                    --yes    2 "usage"                                        ""        ""

((failures == 0)) || { echo "$failures case(s) failed"; exit 1; }
echo "PASS"
