# Sourced after wine-env.sh: copy_prefix DIR gives a test a prefix of its
# own, from the checkout's prepared one. The registry files are copied;
# drive C is shared, since no test writes to it.
# The test holds the template's lock, shared, until it ends, so that the
# template is never made anew under it.
copy_prefix() {
    exec 8<>"$TEMPLATE_PREFIX.lock"
    flock -s 8
    rm -rf "$1"
    mkdir -p "$1"
    cp "$TEMPLATE_PREFIX"/*.reg "$TEMPLATE_PREFIX"/.update-timestamp "$1"/
    cp -a "$TEMPLATE_PREFIX"/dosdevices "$1"/
    ln -s "$TEMPLATE_PREFIX"/drive_c "$1"/drive_c
}
