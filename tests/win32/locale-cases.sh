# The report under Wine in a locale of its own, a case a row: the locale
# (LANG and LC_ALL, which give Wine its ANSI and console code pages), the
# ANSI code page's name for iconv (use_locale, which the test defines), and
# what the case sets before the run.
# The expected report, in UTF-8, is tests/expected/locale_NAME.txt.
# reg.exe reads its arguments in the ANSI code page too, so it runs under
# the case's locale.

prepare_locale_case() {
    case $1 in
    russian) use_locale ru_RU.UTF-8 CP1251 # console 866
        reg add "$key" /v Favorites /d 'C:\users\Дмитрий\Избранное' /f
        reg add "$key" /v Personal /d 'C:\users\Дмитрий\Документы' /f
        reg add "$key" /v SendTo /d 'C:\Ёлка\ёж' /f ;;
    german) use_locale de_DE.UTF-8 CP1252 # console 850
        reg add "$key" /v Favorites /d 'C:\Bäume\Grüße\€uro\Élan' /f
        reg add "$key" /v Personal /d 'C:\users\Jörg\Dokumente' /f ;;
    c_locale) use_locale C.UTF-8 CP1252 # console 437
        reg add "$key" /v Personal /d 'C:\users\José\Œuvres „neu“' /f ;;
    japanese) use_locale ja_JP.UTF-8 CP932 # console 932, double-byte
        # 表 is 0x95 0x5C: its second byte is a backslash, taken for none.
        reg add "$key" /v Personal /d 'C:\users\表示\ドキュメント' /f ;;
    line_feeds) use_locale ru_RU.UTF-8 CP1251 # console 866
        # 248 line feeds, each CR LF on the way out: a line longer than any
        # one write, then a later row that must still show as Cyrillic.
        reg add "$key" /v Cache /t REG_BINARY /d "433a5c$(repeat 0a 248)656e6400" /f
        reg add "$key" /v Personal /d 'C:\users\Дмитрий\Документы' /f ;;
    *) echo "no such case: $1" >&2; return 1 ;;
    esac
}
