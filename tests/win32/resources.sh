#!/usr/bin/env bash
# The exe carries its version information, for Explorer's Properties dialog,
# and a manifest that runs it as the invoking user on the Windows versions it
# names.
# The product version is the build's whole version (1.3.0+12.gabc1234 after
# the release commit).
# usage: resources.sh EXE VERSION FULL-VERSION
set -eu
export LC_ALL=C # tools speak one language to the patterns here
exe=$1 version=$2 full_version=$3
IFS=. read -r major minor patch <<<"$version"
fail=0

strings=$(wrestool -x --raw --type=16 "$exe" | strings -el | paste -sd'|')
for pair in "FileVersion|$version" "ProductVersion|$full_version" "ProductName|shellfolders" \
    "OriginalFilename|shellfolders.exe" "FileDescription|Shows where the current user's special folders lie on disk"; do
    [[ "|$strings|" == *"|$pair|"* ]] || { echo "version information lacks $pair"; fail=1; }
done
# The fixed part after its signature 0xFEEF04BD: struct version, then the file version.
hex=$(wrestool -x --raw --type=16 "$exe" | od -An -v -tx1 | tr -d ' \n')
le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
fixed="bd04effe00000100$(le32 $((major << 16 | minor)))$(le32 $((patch << 16)))"
[[ "$hex" == *"$fixed"* ]] || { echo "the fixed file version is not $version.0"; fail=1; }

manifest=$(wrestool -x --raw --type=24 --name=1 "$exe")
grep -q '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' <<<"$manifest" ||
    { echo "the manifest does not ask to run as invoker"; fail=1; }
grep -q "name=\"shellfolders\" version=\"$version.0\"" <<<"$manifest" ||
    { echo "the manifest's identity is not shellfolders $version.0"; fail=1; }
for os in 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a 1f676c76-80e1-4239-95bb-83d0f6d0da78 35138b9a-5d96-4fbd-8e2d-a2440225f93a; do
    grep -q "<supportedOS Id=\"{$os}\"/>" <<<"$manifest" || { echo "the manifest lacks supportedOS $os"; fail=1; }
done
exit $fail
