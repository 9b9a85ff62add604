#!/usr/bin/env bash
# The demo game's pictures and sounds are made by demo-assets (built beside the program) from code alone:
# generating them again gives the committed files byte for byte, and every committed asset is one it makes.
source "$(dirname "$0")/support.bash"

generator="$(dirname "$BRIM")/demo-assets"
demo="$(realpath "$(dirname "$0")/../../demo")"
[ -x "$generator" ] || fail "$generator was not built"

"$generator" "$WORK/assets" || fail "demo-assets failed"

generated=$(cd "$WORK/assets" && find . -type f | sort)
committed=$(cd "$demo" && find ./data/Textures ./data/sounds ./Splash -type f ! -name '*.lua' | sort)
[ -n "$generated" ] || fail "demo-assets wrote nothing"
if [ "$generated" != "$committed" ]; then
    diff <(echo "$committed") <(echo "$generated") >&2 || true
    fail "the committed assets are not the ones demo-assets writes"
fi
for file in $generated; do
    cmp "$WORK/assets/$file" "$demo/$file" || fail "$file differs from the committed one"
done
echo PASS
