# Writes CHANGELOG.md as the Debian changelog of the native package: each
# released section, "## VERSION (YYYY-MM-DD)", an entry, newest first as in
# both; each item a "  * " paragraph wrapped at 80 columns; the entry signed
# by the maintainer at midnight UTC of its day. The newest release must be
# RELEASE. A package of any other commit is VERSION (1.3.0+12.gabc1234), whose
# entry, UNRELEASED and signed at DATE, holds the unreleased section; for a
# release (VERSION is RELEASE) that section is left out.
# usage: awk -v version=VERSION -v release=RELEASE -v date='RFC 2822 DATE'
#            -v package=NAME -v maintainer='NAME <ADDRESS>'
#            -f debian-changelog.awk CHANGELOG.md
BEGIN {
    split("Sun Mon Tue Wed Thu Fri Sat", day_names, " ")
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", month_names, " ")
    split("0 3 2 5 0 3 5 1 4 6 2 4", month_offsets, " ")
    entries = 0
    released = 0
    taking = 0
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
    if (taking && !items)
        print "  * Built from a commit after " release "."
    if (taking)
        printf "\n -- %s  %s\n", maintainer, signed
    taking = 0
}

function start_entry(entry_version, distribution) {
    printf "%s%s (%s) %s; urgency=medium\n\n", (entries > 0 ? "\n" : ""), package,
        entry_version, distribution
    entries++
    taking = 1
    items = 0
}

/^## / {
    end_entry()
    development = version != release && entries == 0
    if (development && $0 == "## Unreleased") {
        signed = date
        start_entry(version, "UNRELEASED")
        next
    }
    if ($0 !~ /^## [0-9]+\.[0-9]+\.[0-9]+ \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/)
        next
    if (released == 0 && $2 != release) {
        printf "CHANGELOG.md's newest release is %s, not the package's release %s\n",
            $2, release >"/dev/stderr"
        failed = 1
        exit 1
    }
    if (development) { # no unreleased section: the entry says what it is
        signed = date
        start_entry(version, "UNRELEASED")
        end_entry()
    }
    released++
    split(substr($3, 2, 10), day, "-")
    y = day[1] + 0; m = day[2] + 0; d = day[3] + 0
    signed = sprintf("%s, %02d %s %04d 00:00:00 +0000", day_names[weekday(y, m, d) + 1], d,
        month_names[m], y)
    start_entry($2, "unstable")
    next
}

!taking { next }

# An item and the lines that go on with it; a paragraph outside items keeps
# its place, without the star.
/^- / { end_item(); item = substr($0, 3); item_lead = "  * "; items++; next }
/^[ \t]*$/ { end_item(); next }
{
    sub(/^[ \t]+/, "")
    if (item == "") {
        item = $0
        item_lead = "  "
        items++
    } else {
        item = item " " $0
    }
}

END {
    if (failed)
        exit 1
    end_entry()
    if (released == 0) {
        print "CHANGELOG.md has no released section" >"/dev/stderr"
        exit 1
    }
}
