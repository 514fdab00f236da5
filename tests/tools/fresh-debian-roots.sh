#!/usr/bin/env bash
# tools/fresh-debian removes and writes nothing outside its own roots,
# whatever it is given, one case a row. A copy of it runs in a scratch
# checkout reached through a symbolic link, with a debootstrap of ours (on
# PATH) that fails at once; after each case everything outside the folder
# of the roots is as it was (and, where the case is refused, that folder
# too). The test runs in a private mount namespace, so that its bind mount
# is never seen outside; where the system allows none, it is skipped.
# usage: fresh-debian-roots.sh TOOLS-FRESH-DEBIAN WORK-DIR
set -eu
if [ "${FRESH_DEBIAN_ROOTS_INSIDE-}" != yes ]; then
    export FRESH_DEBIAN_ROOTS_INSIDE=yes
    # Root needs a mount namespace alone; another user (or a root that may
    # not make one, as in some containers) makes a user namespace for it.
    [ "$(id -u)" != 0 ] || { why=$(unshare --mount --propagation private true 2>&1) &&
        exec unshare --mount --propagation private bash "$0" "$@"; }
    why=$(unshare --user --map-root-user --mount true 2>&1) &&
        exec unshare --user --map-root-user --mount --propagation private bash "$0" "$@"
    echo "skipped: no private mount namespace here (${why:-unshare failed})"
    exit 77
fi
script=$1
mkdir -p "$2"
work=$(cd "$2" && pwd -P) # the test's own files; the scratch tree in it
tree=$work/tree checkout=$work/tree/checkout roots=$work/tree/checkout/build/fresh-debian
cleanup() {
    ! mountpoint -q "$roots/sid/mnt" 2>/dev/null || umount "$roots/sid/mnt"
    rm -rf --one-file-system "$tree" "$work/called" "$work/out"
}
trap cleanup EXIT

# A fresh scratch tree: the checkout with a build/ of its own, a link to
# it, a folder beside it, and the debootstrap, which says it was called.
fresh_tree() {
    cleanup
    mkdir -p "$checkout/tools" "$checkout/build" "$tree/outside" "$tree/source" "$tree/bin"
    cp "$script" "$checkout/tools/fresh-debian"
    chmod +x "$checkout/tools/fresh-debian"
    ln -s checkout "$tree/link"
    echo kept >"$checkout/build/kept"
    echo kept >"$tree/outside/kept"
    echo kept >"$tree/source/kept"
    printf '#!/bin/sh\necho called >"%s/called"\nexit 1\n' "$work" >"$tree/bin/debootstrap"
    chmod +x "$tree/bin/debootstrap"
}
# Every file and folder with its size and time, as one list: OUTSIDE leaves
# the folder of the roots out.
tree() {
    local skip=()
    [ "$1" = outside ] && skip=(-path "$roots" -prune -o)
    find "$tree" "${skip[@]}" -printf '%P %y %s %T@\n' | LC_ALL=C sort
}

# CASE -> the arguments, the status, a word of the message, what is made
# before the run, and the folder of the roots is unchanged (same) or not.
row() {
    setup='' roots_after=same
    case $1 in
    release_beside_checkout) args=(../../../outside) status=2 says=codename ;;
    release_of_build) args=(../../build) status=2 says=codename ;;
    release_with_slash) args=(sid/x) status=2 says=codename ;;
    folder_with_dotdot) args=(sid "../../../outside") status=2 says="holding '..'" ;;
    folder_absolute) args=(sid "$tree/outside") status=2 says=absolute ;;
    folder_empty) args=(sid "") status=2 says=FOLDER ;;
    # A kept root with a bind mount of a folder of the same file system.
    bind_mount_below_root)
        setup='mkdir -p "$roots/sid/mnt" && mount --bind "$tree/source" "$roots/sid/mnt"'
        args=(sid) status=1 says="still mounted below" roots_after=changed ;;
    root_is_link_outside)
        setup='mkdir -p "$roots" && ln -s ../../../outside "$roots/sid"'
        args=(sid) status=1 says="leads out of" ;;
    # The way it is meant: the stale root goes, debootstrap is called.
    stale_root_removed)
        setup='mkdir -p "$roots/sid/etc" && touch "$roots/sid/etc/stale"'
        args=(sid) status=1 says="" roots_after=changed ;;
    *) return 1 ;;
    esac
}
cases='release_beside_checkout release_of_build release_with_slash folder_with_dotdot folder_absolute
    folder_empty bind_mount_below_root root_is_link_outside stale_root_removed'

check() {
    row "$1"
    fresh_tree
    eval "${setup:-true}"
    outside=$(tree outside) whole=$(tree whole)
    got=0
    PATH=$tree/bin:$PATH "$tree/link/tools/fresh-debian" "${args[@]}" >"$work/out" 2>&1 || got=$?
    problems=()
    [ "$got" = "$status" ] || problems+=("exit status $got, not $status")
    [ -z "$says" ] || grep -qF -- "$says" "$work/out" || problems+=("no message with \"$says\"")
    [ "$(tree outside)" = "$outside" ] || problems+=("changed outside the folder of the roots:
$(diff <(echo "$outside") <(tree outside) | grep '^[<>]')")
    [ "$roots_after" = changed ] || [ "$(tree whole)" = "$whole" ] ||
        problems+=("changed the folder of the roots, though refused")
    case $1 in
    stale_root_removed)
        [ ! -e "$roots/sid/etc/stale" ] || problems+=("the stale root stayed")
        [ -e "$work/called" ] || problems+=("debootstrap was not called") ;;
    *) [ ! -e "$work/called" ] || problems+=("debootstrap was called") ;;
    esac
    if [ ${#problems[@]} -gt 0 ]; then
        cat "$work/out"
        printf "FAIL $1: %s\n" "${problems[@]}"
        return 1
    fi
    echo "ok $1: exit status $got: $(head -1 "$work/out")"
}
failed=0
for c in $cases; do check "$c" || failed=1; done
exit "$failed"
