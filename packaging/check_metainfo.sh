#!/bin/bash
# Validates the metainfo file. The project has no homepage to name, and newer
# appstream (Debian 13) warns url-homepage-missing for that; any other warning
# or error fails.
metainfo=$1
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) && { echo "$out"; exit 0; }
echo "$out"
others=$(grep -E '^[EW]: ' <<<"$out" | grep -v ': url-homepage-missing$')
[ -z "$others" ] && grep -qE '^[EW]: ' <<<"$out"
