# Doxygen's input filter for Ostrel.h: the header's plain C comments become
# the reference. A "/* ==== Title ==== */" line opens a group of that title
# (with the comment right after it as the group's text); a comment at the
# start of a line documents the declaration after it; one after a member
# documents that member. The header itself stays as it is.
function close_group() { if (open) print "/** @} */"; open = 0 }
# Inside comments a backslash and "<" are text, not Doxygen's commands
# or HTML.
{
    starts = index($0, "/*") > 0
    if (in_comment || starts) { gsub(/\\/, "\\\\\\\\"); gsub(/</, "\\<") }
    if (starts) in_comment = 1
    if (index($0, "*/") > 0) in_comment = 0
}
NR == 1 && /^\/\*$/ { print "/** @file"; next }
/^\/\* ====.*==== \*\/$/ {
    close_group()
    title = $0
    sub(/^\/\* =+ /, "", title); sub(/ =+ \*\/$/, "", title)
    print "/** @name " title
    pending = 1
    next
}
pending && /^\/\*$/ { intro = 1; next }
intro {
    if ($0 ~ /^ \*\/$/) { print " */"; print "/** @{ */"; intro = 0; pending = 0; open = 1; next }
    print; next
}
pending { print " */"; print "/** @{ */"; pending = 0; open = 1 }
/^[ \t]*\/\*[^*]/ && !/^[ \t]*\/\*\*/ { sub(/\/\*/, "/**") }
/[;,][ \t]+\/\* / { sub(/[ \t]+\/\* /, " /**< ") }
{ print }
END { close_group() }
