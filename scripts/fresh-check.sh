#!/usr/bin/env bash
# Checks that the project works on a brand-new Debian 12 machine, as a new user
# meets it, and that its package installs and runs on another one.
#
#   1. Builds a minimal Debian 12 root (mmdebstrap, minbase: what a freshly
#      installed machine has, none of the project's build packages).
#   2. Clones the committed HEAD of this repository into /root/quillon there.
#   3. Runs the README's two commands in it, as root, with no standard input
#      and the environment `env -i` leaves a root shell (HOME, PATH and TERM:
#      no LANG, no LC_*): `bash scripts/run.sh`, then
#      `QUILLON_QUICK=1 bash scripts/test.sh`, then every stage that installs
#      packages of its own (the Windows converter under Wine,
#      scripts/windows.sh, with the converter the suite built).
#   4. Runs `bash scripts/package.sh` there, takes the .deb it names on its
#      last line out, installs it with apt-get on a second fresh root and
#      checks quillon-convert, the desktop program's window under Xvfb and
#      the manual page.
#
# Everything happens inside the two roots under a temporary work folder; the
# /proc, /sys and /dev they need are mounted in a private mount and process
# namespace, so they vanish with the step, even when it is killed. Every step
# is bounded by a timeout; its output goes to a log in the work folder, whose
# last lines are shown when it fails. Exits 0 only when every step passed.
#
# Usage: scripts/fresh-check.sh [--keep] [--work-dir DIR] [--repo DIR]
#   --keep          keep the work folder and both roots (to look into them)
#   --no-windows    leave out the Windows stage
#   --work-dir DIR  make the work folder under DIR (default $QUILLON_FRESH_DIR,
#                   else $TMPDIR, else /var/tmp); it needs about 8 GB
#   --repo DIR      check the committed HEAD of another clone (default: the
#                   repository holding this script)
#   --mirror URL    Debian mirror (default $QUILLON_FRESH_MIRROR, else
#                   http://deb.debian.org/debian)
#   --security-mirror URL   (default http://deb.debian.org/debian-security)
#   --deb FILE      check only that package on a fresh root (step 4's second
#                   half), without the README's commands and package.sh
#   --gate DIR      time the whole test command instead (`CI=true bash .ci/run`,
#                   no standard input) on the fresh root, from a fresh clone
#                   each run, and keep in DIR each run's output, the ninja logs
#                   of its builds and the logs of the fresh-machine check it
#                   runs; scripts/gate-table.py makes the table of stages
#   --gate-runs N   how many runs on the same root with --gate (default 2: the
#                   first as on a new machine, the second with what the
#                   scripts cache on purpose)
#   --no-cache      keep nothing from earlier runs (see below)
#
# What the check keeps on purpose between runs, in $QUILLON_FRESH_CACHE
# (default quillon-fresh-cache in the work folder's base): the base system
# (remade when a week old or for another mirror), the Debian packages the
# roots download (apt checks each against the archive's index before use;
# the machine's own downloaded packages are linked in when on the same
# file system) and the compiler cache of the builds in the first root
# (ccache: a hit is the object the compiler would make). The roots
# themselves are new each run. With --gate the first root is the machine
# whose test command is timed, and it starts with none of these.
#
# QUILLON_FRESH_LOGS=DIR keeps the logs of the steps and the ninja logs of the
# first root's builds in DIR, whatever the outcome.
# Must run as root.
set -euo pipefail
# The whole script is one block, read before it starts: editing the file (or
# checking out another commit) while it runs changes nothing in this run.
{
me=fresh-check
say() { printf '%s [%s] %s\n' "$me" "$(date +%H:%M:%S)" "$*"; }
die() { printf '%s: %s\n' "$me" "$*" >&2; exit 2; }

keep=${QUILLON_FRESH_KEEP:-0}
given_deb=""
gate_out=""
gate_runs=2
use_cache=1
with_windows=1
base_dir=${QUILLON_FRESH_DIR:-${TMPDIR:-/var/tmp}}
repo=${QUILLON_FRESH_REPO:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
mirror=${QUILLON_FRESH_MIRROR:-http://deb.debian.org/debian}
security_mirror=${QUILLON_FRESH_SECURITY_MIRROR:-http://deb.debian.org/debian-security}

while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1 ;;
    --no-windows) with_windows=0 ;;
    --deb) [ $# -ge 2 ] || die "--deb needs a file"; given_deb=$2; shift ;;
    --gate) [ $# -ge 2 ] || die "--gate needs a folder"; gate_out=$2; shift ;;
    --no-cache) use_cache=0 ;;
    --gate-runs) [[ "${2:-}" =~ ^[1-9]$ ]] || die "--gate-runs needs a count from 1 to 9"; gate_runs=$2; shift ;;
    --work-dir) [ $# -ge 2 ] || die "--work-dir needs a folder"; base_dir=$2; shift ;;
    --repo) [ $# -ge 2 ] || die "--repo needs a folder"; repo=$2; shift ;;
    --mirror) [ $# -ge 2 ] || die "--mirror needs a URL"; mirror=$2; shift ;;
    --security-mirror) [ $# -ge 2 ] || die "--security-mirror needs a URL"; security_mirror=$2; shift ;;
    -h|--help) sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; exit 0 ;;
    *) die "unknown argument: $1 (see --help)" ;;
  esac
  shift
done

if [ "$(id -u)" -ne 0 ]; then
  die "must run as root: it builds Debian roots with mmdebstrap, mounts /proc and /dev in them and runs the README's commands there with chroot"
fi

# ---- time limits of the steps (seconds) --------------------------------------
limit_debootstrap=1800
limit_run=2700
limit_test=2700
limit_windows=2700
limit_package=2700
limit_install=1200
limit_check=600

# ---- what the host needs ------------------------------------------------------
host_missing=()
for tool in mmdebstrap:mmdebstrap unshare:util-linux findmnt:util-linux \
            timeout:coreutils git:git tar:tar; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || host_missing+=("${tool#*:}")
done
if [ ${#host_missing[@]} -gt 0 ]; then
  say "installing on this machine: ${host_missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${host_missing[@]}" </dev/null
fi

repo=$(cd "$repo" && pwd)
if [ -n "$given_deb" ]; then
  [ -f "$given_deb" ] || die "no such package: $given_deb"
  [[ "$(basename -- "$given_deb")" == quillon_*_amd64.deb ]] || die "not a quillon_<version>_amd64.deb: $given_deb"
  given_deb=$(cd "$(dirname -- "$given_deb")" && pwd)/$(basename -- "$given_deb")
fi
head=$(git -c safe.directory="$repo" -C "$repo" rev-parse HEAD) || die "$repo is not a git repository"
[ -d "$base_dir" ] || die "work folder base $base_dir does not exist"
base_dir=$(cd "$base_dir" && pwd)
# The first root of --gate is a new machine: nothing kept comes into it.
[ -z "$gate_out" ] || use_cache=0
cache=""
if [ "$use_cache" = 1 ]; then
  cache=${QUILLON_FRESH_CACHE:-$base_dir/quillon-fresh-cache}
  mkdir -p "$cache/apt" "$cache/ccache"
  chmod 755 "$cache"
  cache=$(cd "$cache" && pwd)
fi
if [ -n "$gate_out" ]; then
  mkdir -p "$gate_out"
  gate_out=$(cd "$gate_out" && pwd)
fi
case "$base_dir" in
  *[[:space:]\\]*) die "the work folder's path must hold no blanks or backslashes: $base_dir" ;;
esac
avail_kb=$(df -Pk "$base_dir" | awk 'NR == 2 { print $4 }')
if [ "${avail_kb:-0}" -lt $((8 * 1024 * 1024)) ]; then
  die "$base_dir has $((avail_kb / 1024)) MB free; the two roots need about 8 GB (--work-dir names another place)"
fi

# ---- a private mount namespace for each step ---------------------------------
# unshare's private propagation makes "/" private, which needs "/" to be a
# mount point; inside a chroot it is not ("cannot change root filesystem
# propagation: Invalid argument"). There each step's namespace keeps the
# propagation it inherits and makes every mount it can see private itself,
# and the work folder is bound on itself and made private first, so that
# what the steps mount under it never reaches the machine outside.
if unshare --mount --propagation private true 2>/dev/null; then
  propagation=private
elif why=$(unshare --mount --propagation unchanged true 2>&1); then
  propagation=unchanged
else
  die "cannot make a mount namespace here (${why:-unshare failed}): the check needs the privilege to unshare (a machine, a chroot or a privileged container); QUILLON_FRESH=0 runs the suite and the Windows stage on this machine instead"
fi
export propagation

work=$(mktemp -d "$base_dir/quillon-fresh.XXXXXX")
chmod 755 "$work"
root1=$work/root1
root2=$work/root2
logs=$work/logs
mkdir -p "$logs"

# keep_build_logs CLONE DIR: ninja's log of every build in CLONE, and ctest's
# times of its tests, into DIR as FOLDER.ninja_log and FOLDER.ctest_times.
keep_build_logs() {
  local f name
  mkdir -p "$2"
  while IFS= read -r f; do
    name=$(dirname -- "${f#"$1/"}" | tr / _)
    cp -- "$f" "$2/$name.ninja_log" || true
    f=$(dirname -- "$f")/Testing/Temporary/CTestCostData.txt
    [ ! -f "$f" ] || cp -- "$f" "$2/$name.ctest_times" || true
  done < <(find "$1" -maxdepth 4 -name .ninja_log 2>/dev/null)
}

# ---- cleanup --------------------------------------------------------------------
step_pid=""
all_passed=0

# Mount points at or below $1 in this (the host's) mount namespace, deepest first.
mounts_under() {
  findmnt -rn -o TARGET | awk -v p="$1" '$0 == p || index($0, p "/") == 1' | sort -r
}

cleanup() {
  local rc=$?
  trap - EXIT INT TERM HUP
  if [ -n "$step_pid" ] && kill -0 "$step_pid" 2>/dev/null; then
    say "stopping the running step"
    kill -TERM "$step_pid" 2>/dev/null || true
    for _ in $(seq 60); do kill -0 "$step_pid" 2>/dev/null || break; sleep 1; done
    # timeout leads a process group of its own: the step and all it started.
    kill -KILL -- "-$step_pid" 2>/dev/null || kill -KILL "$step_pid" 2>/dev/null || true
    wait "$step_pid" 2>/dev/null || true
  fi
  # Every mount is made in a private namespace that ends with its step, so
  # there should be none left here; unmount any all the same.
  local m
  for m in $(mounts_under "$work"); do
    say "unmounting $m"
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
  done
  if [ -n "${QUILLON_FRESH_LOGS:-}" ]; then
    mkdir -p "$QUILLON_FRESH_LOGS/ninja"
    cp -r -- "$logs"/. "$QUILLON_FRESH_LOGS/" 2>/dev/null || true
    keep_build_logs "$root1/root/quillon" "$QUILLON_FRESH_LOGS/ninja"
  fi
  if [ "$keep" = 1 ]; then
    say "kept the work folder: $work"
  elif [ -n "$(mounts_under "$work")" ]; then
    say "NOT removing $work: still mounted there:"
    mounts_under "$work" >&2
    rc=1
  else
    rm -rf --one-file-system "$root1" "$root2" "$work/base.tar" "$work"/mmdebstrap.* 2>/dev/null || true
    if [ "$all_passed" = 1 ]; then
      rm -rf --one-file-system "$work"
    else
      say "logs kept in $logs"
    fi
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'say "interrupted"; exit 130' INT
trap 'say "terminated"; exit 143' TERM
trap 'say "hung up"; exit 129' HUP
if [ "$propagation" = unchanged ]; then
  say "\"/\" is not a mount point (a chroot?): the work folder is bound on itself and made private"
  mount --bind "$work" "$work"
  mount --make-rprivate "$work"
fi

# ---- running things ------------------------------------------------------------
# Inside a new mount and process namespace: fresh /proc, /sys, a small /dev of
# its own, then the script given, run in the root through chroot with the
# environment of a fresh root login. Run with `bash -c` under unshare.
in_root() {
  set -eu
  local root=$1 script=$2 ci=$3 extra_ca=${4:-} d
  for d in proc sys dev tmp; do
    if [ -L "$root/$d" ] || [ ! -d "$root/$d" ]; then
      echo "in_root: $root/$d is not a plain folder" >&2
      exit 1
    fi
  done
  mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
  mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
  mount -t tmpfs -o nosuid,noexec,mode=0755,size=1m tmpfs "$root/dev"
  mknod -m 666 "$root/dev/null" c 1 3
  mknod -m 666 "$root/dev/zero" c 1 5
  mknod -m 666 "$root/dev/full" c 1 7
  mknod -m 666 "$root/dev/random" c 1 8
  mknod -m 666 "$root/dev/urandom" c 1 9
  mknod -m 666 "$root/dev/tty" c 5 0
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"
  mkdir -m 755 "$root/dev/pts"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5,nosuid,noexec devpts "$root/dev/pts"
  ln -s pts/ptmx "$root/dev/ptmx"
  mkdir -m 1777 "$root/dev/shm"
  mount -t tmpfs -o nosuid,nodev,mode=1777,size=2g tmpfs "$root/dev/shm"
  # The packages and the compiler cache kept between runs, when kept.
  if [ -n "$cache" ]; then
    mount --bind "$cache/apt" "$root/var/cache/apt/archives"
    mkdir -p "$root/root/.cache/quillon/ccache"
    mount --bind "$cache/ccache" "$root/root/.cache/quillon/ccache"
  fi
  # What `env -i` leaves a root login on a minimal machine: no locale at all.
  local env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
             HOME=/root TERM=dumb)
  [ -z "$ci" ] || env+=("CI=$ci")
  # The certificates this machine's own HTTPS is trusted by, for a network
  # that inspects it on the way (a company's proxy): an administrator adds
  # them to a new machine as well. Node (npm, for the editors' test) reads
  # them from NODE_EXTRA_CA_CERTS; apt's mirrors are plain HTTP.
  if [ -n "$extra_ca" ] && [ -r "$extra_ca" ]; then
    install -D -m 644 "$extra_ca" "$root/usr/local/share/quillon-fresh/extra-ca.crt"
    env+=(NODE_EXTRA_CA_CERTS=/usr/local/share/quillon-fresh/extra-ca.crt)
  fi
  cd "$root"
  exec chroot "$root" /usr/bin/env -i "${env[@]}" /bin/bash -c "cd /root && $script"
}

# Runs a command in a private mount and process namespace: whatever it mounts
# stays there, and every process it started ends when it does.
namespaced() {
  if [ "$propagation" = private ]; then
    unshare --mount --propagation private --pid --fork --kill-child --mount-proc -- "$@"
    return
  fi
  # Every mount this namespace can see made private before anything is
  # mounted (a fresh /proc among the first): nothing mounted here reaches
  # the namespace outside.
  unshare --mount --propagation unchanged --pid --fork --kill-child -- bash -c '
    set -eu
    findmnt -rn -o TARGET | while IFS= read -r m; do
      mount --make-private "$(printf "%b" "$m")"
    done
    mount -t proc -o nosuid,nodev,noexec proc /proc
    exec "$@"' namespaced "$@"
}

# chrooted ROOT SCRIPT: SCRIPT with bash in ROOT, from /root.
chrooted() {
  namespaced bash -c "$(declare -f in_root); in_root \"\$@\"" in_root "$1" "$2" "${CI:-}" \
    "${NODE_EXTRA_CA_CERTS:-/etc/ssl/certs/ca-certificates.crt}"
}

names=() ; secs=() ; results=()
record() { names+=("$1"); secs+=("$2"); results+=("$3"); }

# step NAME LIMIT COMMAND...: runs COMMAND bounded by LIMIT seconds, output to
# $logs/NAME.log; prints its time, and the log's tail when it fails.
step() {
  local name=$1 limit=$2; shift 2
  local log=$logs/$name.log start rc
  say "$name: started (limit ${limit}s, log $log)"
  start=$(date +%s)
  # A fresh bash runs it (timeout cannot run a function), with the functions
  # and variables exported below.
  timeout --kill-after=60 "$limit" bash -c 'set -euo pipefail; "$@"' "$name" "$@" \
    >"$log" 2>&1 </dev/null &
  step_pid=$!
  # Every five minutes a line, so a long step shows it is alive.
  local next=$((start + 300)) last
  while kill -0 "$step_pid" 2>/dev/null; do
    sleep 2 &
    wait $! || true
    if [ "$(date +%s)" -ge "$next" ]; then
      next=$((next + 300))
      last=$(tail -n 1 "$log" 2>/dev/null | tr -d '\r' | cut -c1-100)
      say "$name: running for $(( $(date +%s) - start ))s: $last"
    fi
  done
  rc=0
  wait "$step_pid" || rc=$?
  step_pid=""
  local took=$(( $(date +%s) - start ))
  if [ "$rc" -eq 0 ]; then
    say "$name: passed in ${took}s"
    record "$name" "$took" passed
    return 0
  fi
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    say "$name: FAILED, stopped after its limit of ${limit}s (exit $rc)"
  else
    say "$name: FAILED in ${took}s (exit $rc); last lines of $log:"
  fi
  tail -n 80 "$log" | sed 's/^/    | /'
  record "$name" "$took" "FAILED (exit $rc)"
  return 1
}

skip() { say "$1: skipped ($2)"; record "$1" 0 "skipped: $2"; }

# ---- the steps -------------------------------------------------------------------
total_start=$(date +%s)
say "checking $repo at $head"
say "work folder $work"

make_base() {
  if [ -n "$cache" ] && [ -f "$cache/base.tar" ] && [ -f "$cache/base.key" ] &&
     [ "$(cat "$cache/base.key")" = "$base_key" ] &&
     [ -n "$(find "$cache/base.tar" -mmin -$((7 * 24 * 60)))" ]; then
    echo "the base system kept from $(date -r "$cache/base.tar" '+%F %H:%M')"
    ln -f "$cache/base.tar" "$work/base.tar" 2>/dev/null || cp -- "$cache/base.tar" "$work/base.tar"
    return 0
  fi
  make_new_base
  if [ -n "$cache" ]; then
    cp -- "$work/base.tar" "$cache/base.tar.new"
    mv -f -- "$cache/base.tar.new" "$cache/base.tar"
    printf '%s\n' "$base_key" >"$cache/base.key"
  fi
}

make_new_base() {
  # dpkg without a sync after each file, as Debian's container images have
  # it: the roots are thrown away. Not for the machine --gate times, which
  # installs as a plain new machine does.
  local dpkg_opts=(--dpkgopt=force-unsafe-io)
  [ -z "$gate_out" ] || dpkg_opts=()
  TMPDIR=$work namespaced mmdebstrap --mode=root --variant=minbase --format=tar \
    "${dpkg_opts[@]}" \
    --components=main bookworm "$work/base.tar" \
    "deb $mirror bookworm main" \
    "deb $mirror bookworm-updates main" \
    "deb $security_mirror bookworm-security main"
}

# new_root DIR: a fresh machine from the base, with its own copy of resolv.conf.
new_root() {
  local dir=$1
  mkdir "$dir"
  chmod 755 "$dir"
  tar --numeric-owner --xattrs --xattrs-include='*' -xpf "$work/base.tar" -C "$dir"
  rm -f "$dir/etc/resolv.conf"
  cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
  chmod 644 "$dir/etc/resolv.conf"
  stat -c '%a %U %n' "$dir/root"
}

# clone_head DIR: a clone of the commit under check (the HEAD read at the
# start, whatever is committed since).
clone_head() {
  git -c safe.directory="$repo" -c safe.directory="$repo/.git" \
    clone -q --no-hardlinks --no-checkout "$repo" "$1"
  git -C "$1" -c safe.directory='*' checkout -q -B main "$head"
  git -C "$1" -c safe.directory='*' log -1 --format='cloned %H %s'
}

clone_root1() {
  new_root "$root1"
  clone_head "$root1/root/quillon"
}

package_step() {
  chrooted "$root1" 'cd /root/quillon && bash scripts/package.sh' > >(tee "$package_out")
  local rc=$?
  wait $! 2>/dev/null || true
  return "$rc"
}

setup_root2() {
  new_root "$root2"
  mkdir -m 755 "$root2/tmp/pkg" "$root2/tmp/x"
  cp -- "$deb" "$root2/tmp/pkg/"
  git -c safe.directory="$repo" -C "$repo" show HEAD:examples/demo.tsk >"$root2/tmp/x/demo.tsk"
  chmod 644 "$root2/tmp/x/demo.tsk" "$root2"/tmp/pkg/*.deb
}

deb=""
package_out=$logs/package.stdout
export -f in_root namespaced chrooted make_base make_new_base new_root clone_head clone_root1 package_step setup_root2
base_key="bookworm minbase force-unsafe-io $mirror $security_mirror"
export work root1 root2 logs repo head cache base_key gate_out mirror security_mirror package_out deb

root1_ok=0
base_ok=0
if [ -n "$cache" ]; then
  say "kept between runs: $cache (--no-cache leaves it out)"
  # The machine's own downloaded packages, linked in where they share a file
  # system: what this machine's test command just installed is not fetched
  # again for the roots.
  find /var/cache/apt/archives -maxdepth 1 -type f -name '*.deb' \
    -exec cp -n -l -t "$cache/apt" {} + 2>/dev/null || true
fi
step debootstrap "$limit_debootstrap" make_base && base_ok=1
if [ "$base_ok" = 0 ]; then
  skip root1 "no base system"
elif [ -n "$given_deb" ]; then
  say "checking the given package $given_deb only"
  deb=$work/$(basename -- "$given_deb")
  cp -- "$given_deb" "$deb"
  export deb
else
  step root1 600 clone_root1 && root1_ok=1
fi

# ---- --gate: the whole test command, timed ------------------------------------
gate_run() {
  local i=$1
  if [ "$i" -gt 1 ]; then
    rm -rf --one-file-system "$root1/root/quillon" "$root1/root/gate-logs"
    clone_head "$root1/root/quillon"
  fi
  CI=true chrooted "$root1" "cd /root/quillon && QUILLON_FRESH_LOGS=/root/gate-logs bash .ci/run </dev/null"
}
gate_keep() {
  local i=$1 out=$gate_out/run$1
  mkdir -p "$out/ninja"
  cp -- "$logs/gate$i.log" "$out/test.log"
  keep_build_logs "$root1/root/quillon" "$out/ninja"
  [ ! -d "$root1/root/gate-logs" ] || cp -r -- "$root1/root/gate-logs" "$out/fresh"
}
if [ -n "$gate_out" ] && [ "$root1_ok" = 1 ]; then
  export -f gate_run
  for i in $(seq "$gate_runs"); do
    step "gate$i" 5400 gate_run "$i" || true
    gate_keep "$i"
  done
elif [ -n "$gate_out" ]; then
  :
elif [ -n "$given_deb" ]; then
  :
elif [ "$root1_ok" = 1 ]; then
  step run "$limit_run" chrooted "$root1" 'cd /root/quillon && bash scripts/run.sh' || true
  if ! step test "$limit_test" chrooted "$root1" 'cd /root/quillon && QUILLON_QUICK=1 bash scripts/test.sh'; then
    skip windows "the suite failed"
  elif [ "$with_windows" = 0 ]; then
    say "windows: left out (--no-windows)"
  else
    step windows "$limit_windows" chrooted "$root1" \
      'cd /root/quillon && QUILLON_LINUX_BIN=$PWD/build/bin bash scripts/windows.sh' || true
  fi
else
  skip run "no first root"
  skip test "no first root"
  skip windows "no first root"
fi

# ---- the package on a second fresh machine ---------------------------------------
if [ -n "$given_deb" ] || [ -n "$gate_out" ]; then
  :
elif [ "$root1_ok" = 1 ]; then
  if [ ! -f "$root1/root/quillon/scripts/package.sh" ]; then
    say "package: scripts/package.sh is not in the commit under check"
    record package 0 "FAILED (no scripts/package.sh)"
  else
    if step package "$limit_package" package_step; then
      named=$(grep -v '^[[:space:]]*$' "$package_out" | tail -n 1 || true)
      case "$named" in
        /*) deb_inside=$root1$named ;;
        *) deb_inside=$root1/root/quillon/$named ;;
      esac
      say "package: the last line names $named"
      if [[ "$(basename -- "$named")" != quillon_*_amd64.deb ]]; then
        say "package: FAILED: its last line is not a quillon_<version>_amd64.deb"
        results[${#results[@]}-1]="FAILED (no .deb named)"
      elif [ -L "$deb_inside" ] || [ ! -f "$deb_inside" ]; then
        say "package: FAILED: $named is not a file in the first root"
        results[${#results[@]}-1]="FAILED (.deb missing)"
      else
        deb=$work/$(basename -- "$named")
        cp -- "$deb_inside" "$deb"
        export deb
        say "package: $(basename -- "$deb"), $(du -k "$deb" | cut -f1) KB"
      fi
    fi
  fi
else
  skip package "no first root"
fi

installed=0
if [ -n "$gate_out" ]; then
  :
elif [ -n "$deb" ]; then
  if step root2 600 setup_root2; then
    step install "$limit_install" chrooted "$root2" '
      set -e
      cd /tmp/pkg
      export DEBIAN_FRONTEND=noninteractive
      apt-get update
      apt-get install -y ./quillon_*.deb
      dpkg -L quillon
      missing=$(for f in $(dpkg -L quillon); do [ -f "$f" ] && [ -x "$f" ] && ldd "$f" 2>/dev/null; done | grep "not found" || true)
      if [ -n "$missing" ]; then echo "libraries not found:"; echo "$missing"; exit 1; fi
      command -v quillon-convert
      command -v quillon' && installed=1
  fi
else
  skip root2 "no package"
fi

if [ -n "$gate_out" ]; then
  :
elif [ "$installed" = 1 ]; then
  step convert "$limit_check" chrooted "$root2" '
    set -e
    rm -f /tmp/x/demo.HTML
    quillon-convert /tmp/x/demo.tsk
    ls -l /tmp/x
    [ -s /tmp/x/demo.HTML ] || { echo "no /tmp/x/demo.HTML"; exit 1; }
    grep -qi "<html" /tmp/x/demo.HTML || { echo "demo.HTML holds no <html"; head -20 /tmp/x/demo.HTML; exit 1; }
    # The same as a plain user in a folder of their own.
    useradd -m -s /bin/bash fresh
    runuser -u fresh -- mkdir /home/fresh/tasks
    runuser -u fresh -- cp /tmp/x/demo.tsk /home/fresh/tasks/
    runuser -u fresh -- env HOME=/home/fresh quillon-convert /home/fresh/tasks/demo.tsk
    grep -qi "<html" /home/fresh/tasks/demo.HTML || { echo "the plain user got no page"; exit 1; }
    echo "both pages made"' || true

  # At start the window's caption is "Quillon Conversion - " and the task's path
  # (the main window, src/desktop/MainWindow.cpp).
  step window "$limit_check" chrooted "$root2" '
    set -e
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends xvfb xauth x11-utils
    Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
    for i in $(seq 150); do [ -S /tmp/.X11-unix/X7 ] && break; sleep 0.2; done
    [ -S /tmp/.X11-unix/X7 ] || { echo "Xvfb did not start"; cat /tmp/xvfb.log; exit 1; }
    export DISPLAY=:7
    quillon /tmp/x/demo.tsk >/tmp/quillon.log 2>&1 &
    pid=$!
    want="Quillon Conversion - /tmp/x/demo.tsk"
    for i in $(seq 120); do
      if ! kill -0 $pid 2>/dev/null; then echo "quillon ended at start:"; cat /tmp/quillon.log; exit 1; fi
      titles=$(xwininfo -root -tree | grep -o "^ *0x[0-9a-f]* \"[^\"]*\"" | sed "s/^ *0x[0-9a-f]* //" || true)
      if printf "%s\n" "$titles" | grep -qxF "\"$want\""; then break; fi
      sleep 0.5
    done
    echo "window titles read:"
    printf "%s\n" "$titles" | sed "s/^/  /"
    printf "%s\n" "$titles" | grep -qxF "\"$want\"" || { echo "no window titled \"$want\""; cat /tmp/quillon.log; exit 1; }
    echo "main window: \"$want\""
    echo "its output:"; sed "s/^/  /" /tmp/quillon.log
    kill $pid; wait $pid 2>/dev/null || true' &&
    say "window: read the title $(grep -m1 '^main window: ' "$logs/window.log" | cut -d' ' -f3-)"

  step man "$limit_check" chrooted "$root2" '
    set -e
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends man-db
    man -P cat quillon-convert >/tmp/man.txt
    head -n 30 /tmp/man.txt
    grep -q "quillon-convert" /tmp/man.txt || { echo "the page does not mention quillon-convert"; exit 1; }' &&
    say "man: $(grep -m1 -A1 '^NAME' "$logs/man.log" | tail -n 1 | sed 's/^ *//')"
else
  for s in convert window man; do skip $s "package not installed"; done
fi

# ---- summary ------------------------------------------------------------------------
total=$(( $(date +%s) - total_start ))
echo
echo "fresh-machine check of $head"
printf '  %-12s %8s  %s\n' step seconds result
failed=0
for i in "${!names[@]}"; do
  printf '  %-12s %8s  %s\n' "${names[$i]}" "${secs[$i]}" "${results[$i]}"
  case "${results[$i]}" in passed) ;; *) failed=1 ;; esac
done
printf '  %-12s %8s\n' total "$total"
if [ "$failed" = 0 ]; then
  all_passed=1
  echo "fresh-machine check: every step passed"
  exit 0
fi
echo "fresh-machine check: FAILED (logs in $logs)"
exit 1
}
