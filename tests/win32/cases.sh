# The report under Wine, a case a row: what the case does to its prefix
# before the run, and the arguments the program gets. The expected report is
# tests/expected/NAME.txt, with @USER@ standing for the prefix's user.
# Wine rewrites AppData and Desktop whenever its server starts, so the cases
# change the other rows.

prepare_case() {
    case $1 in
    fresh_prefix) ;;
    key_absent) reg delete "$key" /f ;;
    value_absent) reg delete "$key" /v NetHood /f ;;
    path_255_chars) reg add "$key" /v Fonts /d "C:\\$(repeat a 252)" /f ;;
    path_256_chars) reg add "$key" /v Fonts /d "C:\\$(repeat a 253)" /f ;;
    binary_256_bytes) reg add "$key" /v Recent /t REG_BINARY /d "$(repeat 62 256)" /f ;;
    percent_and_backslashes) reg add "$key" /v Cookies /d '100%\%s\\srv\%n%%\' /f ;;
    expandable_unexpanded) reg add "$key" /v History /t REG_EXPAND_SZ /d '%USERPROFILE%\History' /f ;;
    arguments_ignored) args=(--help /? "two words" %s%n) ;;
    *) echo "no such case: $1" >&2; return 1 ;;
    esac
}
