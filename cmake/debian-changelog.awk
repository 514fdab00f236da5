# Writes CHANGELOG.md as the Debian changelog of the native package: each
# released section, "## VERSION (YYYY-MM-DD)", an entry, newest first as in
# both; each item a "  * " paragraph wrapped at 80 columns; the entry signed
# by the maintainer at midnight UTC of its day. The unreleased section is left
# out, and the newest release must be the package's version.
# usage: awk -v version=VERSION -v package=NAME -v maintainer='NAME <ADDRESS>'
#            -f debian-changelog.awk CHANGELOG.md
BEGIN {
    split("Sun Mon Tue Wed Thu Fri Sat", day_names, " ")
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", month_names, " ")
    split("0 3 2 5 0 3 5 1 4 6 2 4", month_offsets, " ")
    entries = 0
}

# Sakamoto's rule: 0 is a Sunday.
function weekday(y, m, d) {
    if (m < 3)
        y--
    return (y + int(y / 4) - int(y / 100) + int(y / 400) + month_offsets[m] + d) % 7
}

function wrap(text, lead, next_lead,    n, words, i, line) {
    n = split(text, words, " ")
    line = lead words[1]
    for (i = 2; i <= n; i++) {
        if (length(line) + 1 + length(words[i]) > 80) {
            print line
            line = next_lead words[i]
        } else {
            line = line " " words[i]
        }
    }
    print line
}

function end_item() {
    if (item != "")
        wrap(item, item_lead, item_lead == "  * " ? "    " : item_lead)
    item = ""
}

function end_entry() {
    end_item()
    if (entries > 0)
        printf "\n -- %s  %s\n", maintainer, signed
}

/^## / {
    end_entry()
    released = $0 ~ /^## [0-9]+\.[0-9]+\.[0-9]+ \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/
    if (!released)
        next
    if (entries == 0 && $2 != version) {
        printf "CHANGELOG.md's newest release is %s, not the package's version %s\n",
            $2, version >"/dev/stderr"
        failed = 1
        exit 1
    }
    split(substr($3, 2, 10), date, "-")
    y = date[1] + 0; m = date[2] + 0; d = date[3] + 0
    signed = sprintf("%s, %02d %s %04d 00:00:00 +0000", day_names[weekday(y, m, d) + 1], d,
        month_names[m], y)
    printf "%s%s (%s) unstable; urgency=medium\n\n", (entries > 0 ? "\n" : ""), package, $2
    entries++
    next
}

!released { next }

# An item and the lines that go on with it; a paragraph outside items keeps
# its place, without the star.
/^- / { end_item(); item = substr($0, 3); item_lead = "  * "; next }
/^[ \t]*$/ { end_item(); next }
{
    sub(/^[ \t]+/, "")
    if (item == "") {
        item = $0
        item_lead = "  "
    } else {
        item = item " " $0
    }
}

END {
    if (failed)
        exit 1
    end_entry()
    if (entries == 0) {
        print "CHANGELOG.md has no released section" >"/dev/stderr"
        exit 1
    }
}
