#!/usr/bin/env bash
# Every manual page formats without a warning from man or groff (what
# lintian checks), in a terminal of 80 columns and in UTF-8.
set -euo pipefail
pages=$(find "$1" -name '*.[1-9]')
[ -n "$pages" ] || { echo "FAIL: no manual pages under $1" >&2; exit 1; }
status=0
for page in $pages; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
             man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) || true
  if [ -n "$warnings" ]; then
    echo "FAIL: $page" >&2; echo "$warnings" >&2; status=1
  fi
  grep -q '^\.SH' "$page" || { echo "FAIL: $page has no sections" >&2; status=1; }
done
exit $status
