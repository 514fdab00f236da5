# Sourced: expect_report EXPECTED WHAT EXE [ARG...] runs the exe under Wine,
# its output kept in $work, and sets fail=1 unless it exits with 0, writes
# nothing on standard error and writes exactly the bytes of the file
# EXPECTED (WHAT names them in the message).
expect_report() {
    local expected=$1 what=$2 status=0
    shift 2
    $RUN "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
    [ "$status" -eq 0 ] || { echo "exit status $status, not 0"; fail=1; }
    [ ! -s "$work/stderr" ] || { echo "standard error is not empty:"; cat "$work/stderr"; fail=1; }
    cmp -s "$expected" "$work/stdout" || {
        echo "the report differs from $what (expected, then actual; ^M is CR):"
        diff <(cat -A "$expected") <(cat -A "$work/stdout") || true
        fail=1
    }
}
