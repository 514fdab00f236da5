# Sourced: copy_prefix TEMPLATE DIR gives a test a prefix of its own. The
# registry files are copied; drive C is shared, since no test writes to it.
# The test holds the template's lock, shared, until it ends, so that the
# template is never made anew under it.
copy_prefix() {
    exec 8<>"$1.lock"
    flock -s 8
    rm -rf "$2"
    mkdir -p "$2"
    cp "$1"/*.reg "$1"/.update-timestamp "$2"/
    cp -a "$1"/dosdevices "$2"/
    ln -s "$1"/drive_c "$2"/drive_c
}
