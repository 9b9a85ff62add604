#!/usr/bin/env bash
# Starts the real program on small games made here and checks what a game author sees: the exit code, the log
# file and standard error, for a script that runs, a missing script, a Lua runtime that is missing or refused,
# and a script with an error.
set -uo pipefail
brim=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# new_game NAME: an empty game folder with a data folder.
new_game() {
    mkdir -p "$work/$1/data"
    echo "$work/$1"
}

# run GAME ARGS...: runs the program headless on the game; sets status and err.
run() {
    local game=$1
    shift
    "$brim" --game "$game" --headless "$@" >"$game/stdout.txt" 2>"$game/stderr.txt"
    status=$?
    err=$(cat "$game/stderr.txt")
}

expect_status() { [ "$status" -eq "$1" ] || fail "$2: exit code $status, expected $1 (stderr: $err)"; }
expect_in() { grep -qF -- "$2" "$1" || fail "$3: '$2' not in $1"; }

# A script that runs: it writes a file in the current folder, which is the game folder, and quits at A_Init.
game=$(new_game runs)
printf 'local f = io.open("ran.txt", "w")\r\nf:write(type(DrawPicture), " ", type(jit))\r\nf:close()\r\n%s\r\n' \
    'function A_Init() QuitGame() end' >"$game/data/AllLua.lua"
run "$game"
expect_status 0 "a script that runs"
[ "$(cat "$game/ran.txt" 2>/dev/null)" = "function nil" ] || fail "the script did not run with Lua 5.1"
[ -s "$game/data/AllLua.luac" ] || fail "the bundle was not written from AllLua.lua"

# The same game on LuaJIT, named on the command line and in brim.ini.
rm -f "$game/ran.txt"
run "$game" --lua-runtime libluajit-5.1.so.2
expect_status 0 "LuaJIT on the command line"
[ "$(cat "$game/ran.txt" 2>/dev/null)" = "function table" ] || fail "the script did not run with LuaJIT"
rm -f "$game/ran.txt"
echo "lua_runtime=libluajit-5.1.so.2" >"$game/brim.ini"
run "$game"
[ "$(cat "$game/ran.txt" 2>/dev/null)" = "function table" ] || fail "brim.ini did not choose LuaJIT"
rm -f "$game/brim.ini"

# No script at all: a hint in the log and exit code 0.
game=$(new_game empty)
run "$game"
expect_status 0 "no script"
expect_in "$game/Log.txt" 'data\AllLua.lua not exist ' "no script"

# A runtime that does not exist: a clear message naming the library, exit code 1.
game=$(new_game noruntime)
echo 'x = 1' >"$game/data/AllLua.lua"
run "$game" --lua-runtime "$work/nowhere/liblua5.1.so.0"
expect_status 1 "missing runtime"
expect_in "$game/stderr.txt" "Application Error" "missing runtime"
expect_in "$game/stderr.txt" "Cannot load the Lua runtime library '$work/nowhere/liblua5.1.so.0'" "missing runtime"
expect_in "$game/Log.txt" "Cannot load the Lua runtime library" "missing runtime"
run "$game" --lua-runtime libnosuchlua.so.9
expect_status 1 "missing runtime by soname"
expect_in "$game/stderr.txt" "libnosuchlua.so.9" "missing runtime by soname"

# A file that the loader refuses, found beside the program under the default name: the loader's reason.
game=$(new_game refused)
echo 'x = 1' >"$game/data/AllLua.lua"
head -c 1024 /dev/zero | tr '\0' 'x' >"$game/liblua5.1.so.0"
run "$game"
expect_status 1 "refused runtime"
expect_in "$game/stderr.txt" "Cannot load the Lua runtime library 'liblua5.1.so.0'" "refused runtime"
expect_in "$game/stderr.txt" "invalid ELF header" "refused runtime"

# A script with an error: the report with the script lines around it, exit code 1.
game=$(new_game scripterror)
printf 'a = 1\nb = 2\nc = nil .. "x"\nd = 4\n' >"$game/data/AllLua.lua"
run "$game"
expect_status 1 "script error"
expect_in "$game/stderr.txt" "Application Error" "script error"
expect_in "$game/stderr.txt" "attempt to concatenate a nil value" "script error"
expect_in "$game/stderr.txt" "     [3]: c = nil .. \"x\"" "script error"
expect_in "$game/Log.txt" "     [1]: a = 1" "script error"
expect_in "$game/Log.txt" "     [4]: d = 4" "script error"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
