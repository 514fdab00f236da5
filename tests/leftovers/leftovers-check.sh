#!/usr/bin/env bash
# tools/leftovers around small runs, one case a row. What another program
# writes in /tmp, /dev/shm or the home folder while a run goes on is no
# failure; what the run leaves in its own home or TMPDIR fails it, and so, in
# a mount namespace, does what it writes by a hard-coded path in /tmp,
# /dev/shm or the real home folder. The failure names each file. MODE is
# namespace (skipped where the system cannot cover those folders) or plain
# (--no-namespace). The cases run in this checkout, and in a namespace again
# in copies of tools/leftovers below /tmp (where a first clone often goes), in
# a folder whose name has a space and an accent, reached through a link, and
# below the home folder; there each uses its own build/leftovers, as a clone
# would. And this one again with DIR below /tmp.
# Every name is unique to this run and removed at the end.
# usage: leftovers-check.sh namespace|plain TOOLS-LEFTOVERS WORK-DIR
set -eu
mode=$1 leftovers=$2
mkdir -p "$3"
work=$(cd "$3" && pwd)
rm -rf "$work/state" "$work/copy" "$work/link" # the check's own folders, made anew by it
home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
export N=leftovers-check.$$.$mode REAL_HOME=$home WORK=$work TEST_PID=$$
# The check may make the home folder's .cache and removes it again: runs of it
# at the same time (its two modes, other builds' tests) take turns.
exec 8<"$home"
flock 8
made_cache='' tmp_copies='' home_copies=''
remove_names() { rm -f "/tmp/$N" "/dev/shm/$N" "$REAL_HOME/$N" "$REAL_HOME/.cache/$N"; rm -rf "/tmp/$N.home"; }
cleanup() {
    remove_names
    [ -z "$made_cache" ] || rmdir "$REAL_HOME/.cache"
    [ -z "$tmp_copies" ] || rm -rf "$tmp_copies"
    [ -z "$home_copies" ] || rm -rf "$home_copies"
    rm -f "$work/link"
}
trap cleanup EXIT
options=()
[ "$mode" = namespace ] || options=(--no-namespace)
# Where the system makes no mount namespace, nothing here can be covered.
if [ "$mode" = namespace ] && ! unshare --mount true 2>/dev/null &&
    ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "skipped: this system makes no mount namespace"
    exit 77
fi

# The checkouts, one a row: PLACE -> lo (tools/leftovers there), from (the
# folder it is run from), state (its DIR), dir (the option naming it) and
# WORK, where the run and the test leave word for each other (in the
# checkout, which the run sees as it is).
places=this
if [ "$mode" = namespace ]; then
    places='this dir_below_tmp below_tmp odd_name link_into_tmp link_in_tmp below_home'
    tmp_copies=$(mktemp -d /tmp/leftovers-check.XXXXXX)
    home_copies=$(mktemp -d "$home/.leftovers-check.XXXXXX")
    copy() { mkdir -p "$1/tools" && cp "$leftovers" "$1/tools/leftovers"; }
    copy "$tmp_copies/clone"
    copy "$tmp_copies/a clone é"
    copy "$tmp_copies/linked" && ln -s "$tmp_copies/linked" "$work/link"
    copy "$work/copy" && ln -s "$work/copy" "$tmp_copies/link"
    copy "$home_copies/clone"
fi
place() {
    at=$1 dir=() WORK=$work
    case $1 in
    this) lo=$leftovers from=$PWD state=$work/state dir=(--dir "$state") ;;
    dir_below_tmp) lo=$leftovers from=$PWD state=$tmp_copies/state dir=(--dir "$state") ;;
    below_tmp) from=$tmp_copies/clone ;;
    odd_name) from="$tmp_copies/a clone é" ;;
    link_into_tmp) from=$work/link ;;
    link_in_tmp) from=$tmp_copies/link ;;
    below_home) from=$home_copies/clone ;;
    *) return 1 ;;
    esac
    [ ${#dir[@]} -gt 0 ] || lo=$from/tools/leftovers state=$from/build/leftovers WORK=$from
}

# CASE -> run (what the run does), other (what another program does while
# it runs), status, and the files named: in a namespace, and without.
row() {
    run='' other='' status='' ns='' plain=''
    case $1 in
    quiet) run='touch "$WORK/built"' ;;
    others_write) other='touch "/tmp/$N" "/dev/shm/$N" "$REAL_HOME/$N" "$REAL_HOME/.cache/$N"' ;;
    tidy_run) run='touch "/tmp/$N" "$HOME/$N" && rm "/tmp/$N" "$HOME/$N"' ;;
    tmp_by_path) run='touch "/tmp/$N"' ns=/tmp/$N ;;
    shm_by_path) run='touch "/dev/shm/$N"' ns=/dev/shm/$N ;;
    home_by_path) run='touch "$REAL_HOME/$N"' ns=$REAL_HOME/$N ;;
    own_home) run='touch "$HOME/$N"' ns=$state/home/$N plain=$ns ;;
    own_tmpdir) run='touch "$TMPDIR/$N"' ns=$state/tmp/$N plain=$ns ;;
    failing_run) run='exit 3' status=3 ;;
    *) return 1 ;;
    esac
}
cases='quiet others_write tidy_run tmp_by_path shm_by_path home_by_path own_home own_tmpdir failing_run'

# One case: the run starts, waits while the other program writes (the test
# goes on at once if the run has already ended), and then does its part.
check() {
    row "$1"
    rm -f "$WORK/started" "$WORK/written"
    [ -d "$REAL_HOME/.cache" ] || { mkdir "$REAL_HOME/.cache"; made_cache=yes; }
    (cd "$from" && exec "$lo" "${dir[@]}" "${options[@]}" run bash -c '
        touch "$WORK/started" || exit 9
        until [ -e "$WORK/written" ] || ! kill -0 "$TEST_PID"; do sleep 0.05; done
        '"${run:-true}") >"$work/out" 2>&1 &
    pid=$!
    until [ -e "$WORK/started" ] || ! kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    [ -e "$WORK/started" ] || { wait "$pid" || true; cat "$work/out"; echo "FAIL $1 ($at): the run did not start"; return 1; }
    eval "${other:-true}"
    touch "$WORK/written"
    got=0
    wait "$pid" || got=$?
    if [ "$mode" = namespace ] && grep -q -F "tools/leftovers: $REAL_HOME cannot be covered here" "$work/out"; then
        cat "$work/out"
        echo "skipped: this system cannot cover $REAL_HOME"
        exit 77
    fi
    fell=''
    [ "$mode" != namespace ] || ! grep -q -F 'tools/leftovers: no mount namespace' "$work/out" ||
        fell="; it fell back to watching only its own folders"
    [ "$mode" = namespace ] && named=$ns || named=$plain
    : "${status:=$([ -z "$named" ] && echo 0 || echo 1)}"
    listed=$(sed -n '/^the run left these/,$p' "$work/out" | tail -n +2)
    remove_names
    if [ -n "$fell" ] || [ "$got" != "$status" ] || [ "$listed" != "$named" ]; then
        cat "$work/out"
        echo "FAIL $1 ($at): exit status $got, files named: ${listed:-none}; expected $status, ${named:-none}$fell"
        return 1
    fi
    echo "ok $1 ($at): exit status $got, files named: ${listed:-none}"
}
# The home folders that the check is given, one case a row: HOME is /.,
# lies below /tmp, or cannot be entered. HOME_CASE -> home (made by setup),
# run, what the output says and the file named, in a namespace (the status
# is 1 where a file is named).
home_row() {
    home_setup='' run=true says='' named=''
    case $1 in
    home_is_root) home=/. says="the home folder /. is /, which cannot be covered" ;;
    # Seen through its layer, so that what is in it (tools, say) is there.
    home_below_tmp)
        home=/tmp/$N.home home_setup='mkdir "$home" && touch "$home/tool"'
        run='test -e "$REAL_HOME/tool" && touch "$REAL_HOME/written"'
        named=$home/written ;;
    home_not_enterable)
        home=$work/closed-home home_setup='mkdir -m 0 "$home"'
        says="the home folder $home cannot be entered" ;;
    *) return 1 ;;
    esac
}
home_cases='home_is_root home_below_tmp home_not_enterable'
check_home() {
    home_row "$1"
    [ "$mode" = namespace ] || { named='' says=''; }
    status=$([ -z "$named" ] && echo 0 || echo 1)
    [ -z "$home_setup" ] || { rm -rf "$home"; eval "$home_setup"; }
    # Root enters any folder: the check runs as another user of a user
    # namespace of its own, which may not (none in a chroot, say: skipped).
    as=()
    if [ "$1" = home_not_enterable ] && [ "$(id -u)" = 0 ]; then
        as=(unshare --user --map-user=1 --map-group=1)
        "${as[@]}" true 2>/dev/null || {
            rm -rf "$home"
            echo "skipped $1: root enters any folder, and no user namespace here to be another user in"
            return 0
        }
    fi
    got=0
    HOME=$home REAL_HOME=$home "${as[@]}" "$leftovers" --dir "$state" "${options[@]}" \
        run bash -c "$run" >"$work/out" 2>&1 || got=$?
    listed=$(sed -n '/^the run left these/,$p' "$work/out" | tail -n +2)
    problems=()
    [ "$got" = "$status" ] || problems+=("exit status $got, not $status")
    [ "$listed" = "$named" ] || problems+=("files named: ${listed:-none}, not ${named:-none}")
    [ -z "$says" ] || grep -qF "tools/leftovers: $says" "$work/out" || problems+=("no word of $says")
    ! grep -q 'Permission denied' "$work/out" || problems+=("a bare error")
    [ -z "$home_setup" ] || { chmod 700 "$home"; rm -rf "$home"; }
    if [ ${#problems[@]} -gt 0 ]; then
        cat "$work/out"
        printf "FAIL $1: %s\n" "${problems[@]}"
        return 1
    fi
    echo "ok $1: exit status $got, files named: ${listed:-none}"
}

failed=0
for p in $places; do
    place "$p"
    echo "== $p: $from"
    for c in $cases; do check "$c" || failed=1; done
done
place this
for c in $home_cases; do check_home "$c" || failed=1; done
exit "$failed"
