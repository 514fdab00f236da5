#!/usr/bin/env bash
# The program in the package is hardened as Debian builds its own: Debian's
# hardening-check says yes to each protection that it can judge.
# usage: hardening.sh DEB WORK-DIR CXX
set -eu
export LC_ALL=C # the verdicts are read in English
deb=$1 work=$2 cxx=$3
rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work/root"

# Control-flow protection is marked in the program only when every object
# linked into it has the mark, the C library's start files among them. Where
# those have none (Debian 12's libc6-dev 2.36), no program linked here has it,
# whatever its flags: that verdict would be the platform's, not ours.
skip=()
echo 'int main() { return 0; }' >"$work/probe.cpp"
if "$cxx" -fcf-protection "$work/probe.cpp" -o "$work/probe" 2>/dev/null; then
    notes=$(readelf -n "$work/probe")
else
    notes="" # no such protection on this processor
fi
if ! grep -q 'x86 feature: IBT, SHSTK' <<<"$notes"; then
    echo "note: a program linked here cannot be marked for control-flow protection; not judged"
    skip=(--nocfprotection)
fi

status=0
verdicts=$(hardening-check "${skip[@]}" "$work/root/usr/bin/shellfolders" 2>&1) || status=$?
printf '%s\n' "$verdicts"
missing=$(awk '/: no/ && !/\(ignored\)$/' <<<"$verdicts")
if [ -n "$missing" ] || [ "$status" -ne 0 ]; then
    echo "hardening-check finds a protection missing (status $status)"
    exit 1
fi
