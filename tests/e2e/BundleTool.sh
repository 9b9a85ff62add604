#!/usr/bin/env bash
# Packs a script with brim-bundle, runs the game from the bundle alone, and unpacks it again, with the default
# pass word and with one set in brim.ini.
set -uo pipefail
brim=$(realpath "$1")
tool="$(dirname "$brim")/brim-bundle"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for word in "" "another word"; do
    game="$work/game${word:+-own}"
    mkdir -p "$game/data"
    cd "$game" || exit 1
    [ -n "$word" ] && echo "bundle_password=$word" >brim.ini
    printf 'local f = io.open("ran.txt", "w") f:write("bundle") f:close()\nfunction A_Init() QuitGame() end\n' \
        >source.lua
    "$tool" pack source.lua data/AllLua.luac || fail "pack failed"
    [ "$(stat -c %s data/AllLua.luac)" -eq 97 ] || fail "the bundle is not as long as the text with CR LF"
    cmp -s source.lua data/AllLua.luac && fail "the bundle is not scrambled"
    "$brim" --game "$game" --headless 2>stderr.txt || fail "the game did not run from the bundle: $(cat stderr.txt)"
    [ "$(cat ran.txt 2>/dev/null)" = "bundle" ] || fail "the bundled script did not run (word '$word')"
    "$tool" unpack data/AllLua.luac back.lua || fail "unpack failed"
    [ "$(cat back.lua)" = "$(sed 's/$/\r/' source.lua)" ] || fail "unpacking did not give the text back"
done

"$tool" pack 2>/dev/null
[ $? -eq 2 ] || fail "a call without arguments is not refused with exit code 2"
"$tool" pack "$work/missing.lua" "$work/out.luac" 2>/dev/null
[ $? -eq 1 ] || fail "a missing source is not refused with exit code 1"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
