#!/usr/bin/env bash
# The program in the package is hardened as Debian builds its own: Debian's
# hardening-check says yes to each protection that it can judge.
# usage: hardening.sh DEB WORK-DIR CXX
set -eu
export LC_ALL=C # the verdicts are read in English
deb=$1 work=$2 cxx=$3
mkdir -p "$work"
rm -rf "$work/root" "$work/probe" "$work/probe.cpp" # its own, and nothing else there
dpkg-deb -x "$deb" "$work/root"

# Control-flow protection (x86's IBT and SHSTK) and branch protection
# (AArch64's BTI and PAC) are marked in the program only when every object
# linked into it has the mark, the C library's start files among them, and
# each only on its own processor. Where a probe linked here with the flag gets
# no mark (Debian 12's libc6-dev 2.36 has none; an x86 compiler knows no
# branch protection), no program linked here has it, whatever its flags: that
# verdict would be the platform's, not ours.
skip=()
echo 'int main() { return 0; }' >"$work/probe.cpp"
not_judged_here() { # FLAG MARK OPTION WHAT
    local notes=""
    if "$cxx" "$1" "$work/probe.cpp" -o "$work/probe" 2>/dev/null; then
        notes=$(readelf -n "$work/probe")
    fi
    if grep -q "$2" <<<"$notes"; then
        return
    fi
    echo "note: a program linked here cannot be marked for $4; not judged"
    # An older hardening-check knows no such protection, nor its option.
    if grep -q -e "$3" <<<"$options"; then
        skip+=("$3")
    fi
}
options=$(hardening-check --help 2>&1 || true)
not_judged_here -fcf-protection 'x86 feature: IBT, SHSTK' --nocfprotection "control-flow protection"
not_judged_here -mbranch-protection=standard 'AArch64 feature: BTI, PAC' --nobranchprotection "branch protection"

status=0
verdicts=$(hardening-check "${skip[@]}" "$work/root/usr/bin/shellfolders" 2>&1) || status=$?
printf '%s\n' "$verdicts"
missing=$(awk '/: no/ && !/\(ignored\)$/' <<<"$verdicts")
if [ -n "$missing" ] || [ "$status" -ne 0 ]; then
    echo "hardening-check finds a protection missing (status $status)"
    exit 1
fi
