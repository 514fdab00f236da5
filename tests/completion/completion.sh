#!/usr/bin/env bash
# The bash completion, driven as bash drives it: COMP_WORDS, COMP_CWORD,
# COMP_LINE and COMP_POINT set, the function called with the command, the
# word as readline hands it over and the word before, and COMPREPLY read
# back. Then every folder name it offers, taken as the shell takes the
# reply, is one the program accepts, and they are the names --help lists.
# usage: completion.sh COMPLETION PROGRAM FIXTURE-HIVE WORK-DIR
set -eu
completion=$1 program=$2 hive=$3 work=$4
# shellcheck source=/dev/null
. "$completion"
fail=0

registered=$(complete -p shellfolders)
[ "$registered" = "complete -F _shellfolders shellfolders" ] ||
    { echo "registered as: $registered"; fail=1; }

# replies WORD...: the replies, one a line, for the command line of these
# words with the cursor at the end of the last.
replies() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    local word=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
    # Readline hands over the word without an opening quote, and "=", where
    # it breaks words, as nothing.
    case $word in
    \"* | \'*) word=${word:1} ;;
    =) word='' ;;
    esac
    COMPREPLY=(unchanged)
    _shellfolders shellfolders "$word" "$previous"
    [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}"
}

# expect REPLIES WORD...: REPLIES one a line, "" for none.
expect() {
    local want=$1 got
    shift
    got=$(replies "$@")
    [ "$got" = "$want" ] ||
        { printf 'for %s\nexpected:\n%s\nreplied:\n%s\n\n' "$*" "$want" "$got"; fail=1; }
}

expect 'Personal' shellfolders Pers
expect 'Personal' shellfolders pERS
expect 'My\ Documents' shellfolders My
expect 'My\ Documents' shellfolders 'My\ D'
expect 'My Documents' shellfolders '"my d'
expect $'Start-Menu programs\nStart-Menu autostart' shellfolders "'start-"
expect $'Start\\ Menu\nStartMenu\nStart-Menu\\ programs\nStartup\nStart-Menu\\ autostart' shellfolders Start
expect $'Internet\\ Cache\nInternetCache\nInternet\\ History' shellfolders -u inter
expect 'Documents' shellfolders docu
expect 'RoamingAppData' shellfolders Roam
expect 'Fonts' shellfolders Fonts Personal Fo
expect 'Fonts' shellfolders -- Fo
expect '' shellfolders Bogus
expect $'-u\n--unix\n--help\n--version' shellfolders -
expect '--unix' shellfolders --u
expect '--version' shellfolders Fonts --v
expect '' shellfolders -- -
expect '' shellfolders --help ''
expect '' shellfolders --vers -
# bash breaks "--unix=" into three words; --unix takes no value.
expect '' shellfolders --unix =
expect '' shellfolders --unix = Pers

# Every name offered for an empty word, as the shell reads the reply, is a
# folder the program shows alone on its line; and they are --help's names.
mkdir -p "$work"
rm -f "$work/user.reg" "$work/offered" "$work/listed" # its own, and nothing else there
cp "$hive" "$work/user.reg"
mapfile -t offered < <(replies shellfolders '')
[ ${#offered[@]} -eq 27 ] || { echo "${#offered[@]} names offered, not 27"; fail=1; }
: >"$work/offered"
for reply in "${offered[@]}"; do
    name=''
    eval "name=$reply"
    status=0
    path=$(WINEPREFIX=$work "$program" "$name" 2>&1) || status=$?
    if [ "$status" -ne 0 ] || [[ $path != C:\\* ]] || [ "$(wc -l <<<"$path")" -ne 1 ]; then
        echo "shellfolders $reply: status $status, output '$path'"
        fail=1
    fi
    printf '%s\n' "$name" >>"$work/offered"
done
sort -o "$work/offered" "$work/offered"
# The listing's lines: two blanks, the value name, two or more, the label,
# two or more, the known-folder name.
"$program" --help | awk -F '  +' '/^FOLDER/ { listing = 1; next }
    listing && /^$/ { exit }
    listing { print $2; print $3; print $4 }' | sort -u >"$work/listed"
diff -u "$work/listed" "$work/offered" || { echo "--help lists other names (-) than offered (+)"; fail=1; }
exit $fail
