# Hand edits of user.reg, a case a row: what the case does to the Shell
# Folders key of a copy of the prepared prefix, with `edit`, which is
# hand-edit.py (see its usage: <TAB>, <CR>, <LF>, <NUL> and <xHH> stand for
# those bytes, <utf16:TEXT> for TEXT as UTF-16 hex data; `key` edits replace
# the whole key line). Each was
# measured under Wine first; the row's comment is Wine's answer.
# Wine rewrites AppData and Desktop as it starts, so the rows edit others.

# A link, as Wine writes one: the key line KEY-LINE and a #link line, then
# the target TARGET (a key's path below the registry's root) as UTF-16.
link_lines() { # KEY-LINE TARGET
    printf '%s<LF>#link<LF>"SymbolicLinkValue"=hex(6):<utf16:%s><LF>' "$1" "$2"
}
# This user's key PATH (separators as one '\'), as a link's target names it.
user_key() { printf '\\Registry\\User\\S-1-5-21-0-0-0-1000\\%s' "$1"; }
# Software\<NAME>0 to Software\<NAME>(COUNT - 1) links, each to the next,
# the last to LAST.
link_chain() { # NAME COUNT LAST
    local i next
    for ((i = 0; i < $2; i++)); do
        next="Software\\$1$((i + 1))"
        [ $((i + 1)) -lt "$2" ] || next=$3
        link_lines "<LF>[Software\\\\$1$i] 1" "$(user_key "$next")"
    done
}
# The key the links lead to, with two folders of its own.
linked_folders() { # KEY-LINE
    printf '<LF>%s<LF>"Fonts"="C:\\\\linked\\\\Fonts"<LF>"Personal"="C:\\\\linked\\\\Documents"<LF>' \
        "$1"
}

hand_edit() {
    local F=Fonts key='[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]'
    case $1 in
    # Blanks and tabs before lines and around '=': read.
    blanks_before_value) edit line $F ' <TAB>"Fonts"="C:\\indented"' ;;
    blanks_around_equals) edit line $F '"Fonts" <TAB>= <TAB>"C:\\spaced"' ;;
    blanks_before_key) edit key " <TAB>$key 1" ;;
    # Separators doubled or at either end of the key's name: the same key.
    doubled_separator)
        edit key '[Software\\Microsoft\\\\Windows\\CurrentVersion\\Explorer\\\\Shell Folders] 1' ;;
    separators_at_ends)
        edit key '[\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\] 1' ;;
    # A key line inside the section, indented or unclosed, ends it.
    indented_other_key) edit after Favorites '  [Software\\Other] 1<LF>"Fonts"="C:\\other"' ;;
    broken_key_line) edit after Favorites '[Software\\Other' ;;
    # Broken strings: the value stays, empty (REG_NONE); the next line is read.
    unclosed_string) edit line $F '"Fonts"="C:\\unclosed' ;;
    unclosed_then_good) edit line $F '"Fonts"="C:\\first<LF>"Fonts"="C:\\second"' ;;
    good_then_unclosed) edit line $F '"Fonts"="C:\\first"<LF>"Fonts"="C:\\second' ;;
    unclosed_before_other_key)
        edit line $F '"Fonts"="C:\\windows\\Fon<LF>[Software\\Other] 1<LF>"Fonts"="C:\\from\\another\\key"' ;;
    unclosed_name) edit line $F '"Font<LF>"Fonts"="C:\\after"' ;;
    backslash_at_line_end) edit line $F '"Fonts"="C:\\first\<LF>"Fonts"="C:\\second"' ;;
    zero_byte_ends_line) edit line $F '"Fonts"="C:\\nu<NUL>l"' ;;
    text_after_string) edit line $F '"Fonts"="C:\\x"y" junk ; # "' ;;
    good_then_unknown_form) edit line $F '"Fonts"="C:\\first"<LF>"Fonts"=str(4):"C:\\x"' ;;
    # Hex lists: blanks around commas, after the colon only before the line's
    # end or a '\'; a '\' goes on at the next line, whatever it holds, until
    # an empty one.
    hex_blanks_around_commas) edit line Favorites '"Favorites"=hex:41 ,<TAB>42,<CR>43' ;;
    hex_blank_after_colon) edit line Favorites '"Favorites"=hex: 41,42' ;;
    hex_text_after) edit line Favorites '"Favorites"=hex:41,42 ;x' ;;
    hex_continued_after_blanks) edit line Favorites '"Favorites"=hex:41,42,\ x<LF>  43,44' ;;
    hex_continued_crlf) edit line Favorites '"Favorites"=hex:41,42,\<CR><LF><TAB>43,44<CR>' ;;
    hex_takes_next_line) edit line $F '"Fonts"=hex:41,42,\' ;;
    hex_ends_at_empty_line) edit line Favorites '"Favorites"=hex:41,\<LF><LF>  42' ;;
    hex_type_as_number) edit line Favorites '"Favorites"=hex( 0x3):41,42' ;;
    # Each byte read as C's strtoul reads hex (the low 32 bits at most ff;
    # 100000041 is 41 in a 64-bit server only), blanks part bytes as commas
    # do, and blanks may follow the colon before a '\'.
    hex_bytes_without_commas) edit line Favorites '"Favorites"=hex:41 42,43<TAB>44' ;;
    hex_bytes_written_longer) edit line Favorites '"Favorites"=hex:0041,0x42,0X43,00000000000044' ;;
    hex_byte_of_nine_digits) needs_64bit_server && edit line Favorites '"Favorites"=hex:100000041,42' ;;
    hex_blank_after_colon_goes_on) edit line Favorites '"Favorites"=hex: <TAB>\<LF>  41,42' ;;
    # The file's end: the data cannot go on.
    hex_goes_on_at_file_end) edit end "<LF>$key 1<LF>\"Favorites\"=hex:41,\\" ;;
    # hex( with blanks or a sign and no digits is no type: empty, and the
    # line takes no more lines.
    hex_type_sign_alone) edit line Cookies '"Cookies"=hex(-):41,42' ;;
    hex_type_blank_alone) edit line Favorites "\"Favorites\"=hex( ):41,\\" ;;
    # Numbers as C's strtoul reads them in a 64-bit server, the low 32 bits
    # kept (a 32-bit one reads 9 to 16 digits as ffffffff).
    dword_nine_digits) needs_64bit_server && edit line Cookies '"Cookies"=dword:414243444' ;;
    dword_beyond_64_bits) edit line Cookies '"Cookies"=dword:14142434445464748' ;;
    dword_loose) edit line Cookies '"Cookies"=dword: 0x41424344 junk' ;;
    dword_negative) edit line Cookies '"Cookies"=dword:-2' ;;
    # Comments, empty lines, CR LF on some lines, a second section of the key.
    comment_lines) edit after Favorites '; note<LF>  # note<LF>;"Fonts"="C:\\commented"' ;;
    empty_lines) edit after Favorites '<LF>  <LF><CR>' ;;
    crlf_some_lines) edit line $F '"Fonts"="C:\\crlf"<CR>' && edit key "$key 1<CR>" ;;
    key_twice) edit end "<LF>$key 1<LF>\"Fonts\"=\"C:\\\\second\\\\section\"<LF>" ;;
    # Ten sections of the key, each setting Fonts: the last holds.
    ten_sections)
        edit end "$(for i in 0 1 2 3 4 5 6 7 8 9; do
            printf '<LF>%s 1<LF>"Fonts"="C:\\\\section%s"<LF>' "$key" "$i"
        done)" ;;
    # The key a link to a key of this user, its own values hidden; a key on
    # its path a link; a chain of links, of as many as Wine follows and of
    # one more; a loop; a link to the machine's key of the same name, which
    # holds none of the report's values.
    link) edit key "$(link_lines "$key 1" "$(user_key 'Software\Linked')")" &&
        edit end "$(linked_folders '[Software\\Linked] 1')" ;;
    link_on_the_way)
        edit end "$(link_lines '<LF>[Software\\Microsoft\\Windows\\CurrentVersion\\Explorer] 1' \
            "$(user_key 'Software\Other')")$(linked_folders '[Software\\Other\\Shell Folders] 1')" ;;
    link_chain) edit key "$(link_lines "$key 1" "$(user_key 'Software\Chain0')")" &&
        edit end "$(link_chain Chain 2 'Software\Linked')$(linked_folders '[Software\\Linked] 1')" ;;
    link_chain_deepest) edit key "$(link_lines "$key 1" "$(user_key 'Software\Chain0')")" &&
        edit end "$(link_chain Chain 31 'Software\Linked')$(linked_folders '[Software\\Linked] 1')" ;;
    link_chain_too_deep) edit key "$(link_lines "$key 1" "$(user_key 'Software\Chain0')")" &&
        edit end "$(link_chain Chain 32 'Software\Linked')$(linked_folders '[Software\\Linked] 1')" ;;
    link_loop) edit key "$(link_lines "$key 1" "$(user_key 'Software\Loop')")" &&
        edit end "$(link_chain Loop 1 'Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders')" ;;
    # A link's "#link" line and its target in sections of their own; hex
    # data going on to a "#link" line takes it, so that the key is no link.
    link_line_alone_in_its_section) edit key "$(link_lines "$key 1" "$(user_key 'Software\C0')")" &&
        edit end '<LF>[Software\\C0] 1<LF>"SymbolicLinkValue"=hex(6):<utf16:'"$(user_key 'Software\Linked')"'><LF><LF>[Software\\C0] 1<LF>"A"="x"<LF> <TAB>#link<LF>'"$(linked_folders '[Software\\Linked] 1')" ;;
    link_line_hex_goes_on_to) edit key "$(link_lines "$key 1" "$(user_key 'Software\C0')")" &&
        edit end '<LF>[Software\\C0] 1<LF>"Blob"=hex:01,\<LF>#link<LF>"SymbolicLinkValue"=hex(6):<utf16:'"$(user_key 'Software\Linked')"'><LF>'"$(linked_folders '[Software\\Linked] 1')" ;;
    # A zero in a target is part of the name, which a key may hold.
    link_to_a_zero_in_a_name) edit key "$(link_lines "$key 1" "$(user_key 'Software\Zero<NUL>Name')")" &&
        edit end "$(linked_folders '[Software\\Zero\0Name] 1')" ;;
    link_elsewhere)
        edit key "$(link_lines "$key 1" \
            '\Registry\Machine\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders')" ;;
    # Raw UTF-8 is read; bytes that are no UTF-8 are dropped; a '\' before
    # a character beyond ASCII escapes nothing.
    utf8_raw) edit line $F '"Fonts"="C:\\Schriftarten ßäöü"' ;;
    utf8_bad_bytes) edit line $F '"Fonts"="C:\\caf<xE9>é<x80>"' ;;
    utf8_escaped) edit line $F '"Fonts"="C:\\caf\é \ßen\<xE9>"' ;;
    # Before the first key line, an #arch= line that names no architecture
    # Wine knows ends the file.
    arch_unknown) edit arch '#arch=win16' ;;
    arch_blank_after) edit arch '#arch=win32 ' ;;
    # random_SEED: random-hand-edit.py's sections and links for that seed.
    random_*) random_edit "${1#random_}" ;;
    *) echo "no such case: $1" >&2; return 1 ;;
    esac
}
