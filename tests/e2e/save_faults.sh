#!/usr/bin/env bash
# Saving when the disk or the folders say no: a full disk, a save folder the player may not write, a file
# where the save folder should be, a game installed read-only. The files already there stay whole, the log (and
# for a fatal failure the error report) gives the system's own reason, and a bundle that cannot be rewritten
# does not keep the game from starting. Also: a burst of saves is complete on disk after each way out.
source "$(dirname "$0")/support.bash"

# The tests may run as the superuser, whom permissions do not stop: the runs that need a refusal run as the
# unprivileged user "nobody".
chmod 755 "$WORK"
# run_game_as_nobody DIR: run_game as that user.
run_game_as_nobody() {
    touch "$1/Log.txt"
    chmod 666 "$1/Log.txt"
    set +e
    setpriv --reuid=65534 --regid=65534 --clear-groups "$BRIM" --game "$1" --headless 2> "$1/stderr.txt"
    RC=$?
    set -e
}

game=$(make_game faults <<'LUA'
function A_Init()
  CreateAppDataFolder("Faults")
  note("started")
  if BIG then
    SetProfileParam("1Notes=" .. string.rep("x", 200000))
    note("profile saved")
    SetParamsToCode("Notes=" .. string.rep("y", 200000) .. ";")
    note("never")
  end
  SetProfileToCode("Name=Ann;1Level=2;")
  SetParamsToCode("Sound=on;")
  QuitGame()
end
LUA
)
chmod -R a+rwX "$game"
save="$APPDATA/Brimvale/Faults"
run_game "$game"
expect_rc 0
cp -a "$save" "$WORK/first-save"
sed -i '1i BIG = true' "$game/data/AllLua.lua"

# expect_whole: the save folder holds exactly the files of the first run, byte for byte, and nothing else.
expect_whole() {
    for file in GameParams.txt ZorvData.cfg Profile.txt Profile2.txt Profile3.txt; do
        cmp -s "$WORK/first-save/$file" "$save/$file" || fail "$1: $file changed"
    done
    if find "$save" -name '*.tmp-*' | grep -q .; then fail "$1: a temporary file was left"; fi
}

# A full disk for this process (a file size limit, as an unprivileged user can set it): the profile save is
# logged with the reason and the game goes on; the parameter save is fatal, with the reason in the report.
rm -f "$game/out.txt"
(
    trap '' XFSZ
    ulimit -f 100
    run_game "$game"
    echo "$RC" > "$WORK/rc"
)
RC=$(cat "$WORK/rc")
expect_rc 1
expect_lines "$game/out.txt" <<'OUT'
started
profile saved
OUT
expect_contains "$save/Faults.log" "ERROR !!! TMainForm.SaveProfile Cannot write the file \"$save/Profile.txt\": File too large"
expect_contains "$game/stderr.txt" "Exception EInOutError."
expect_contains "$game/stderr.txt" "Cannot write the file \"$save/GameParams.txt\": File too large"
expect_contains "$save/Faults.log" "Application Error: Exception EInOutError."
expect_not_contains "$game/stderr.txt" "std::"
expect_whole "file size limit"

# A disk that is really full: a small file system of its own, where the superuser may mount one.
if [ "$(id -u)" -eq 0 ] && unshare -m true 2> /dev/null; then
    rm -f "$game/out.txt"
    set +e
    unshare -m bash -c '
        set -e
        mount -t tmpfs -o size=512k tmpfs "$1"
        cp -a "$2"/. "$1"/
        # Leave room for the log only.
        head -c $((400 * 1024)) /dev/zero > "$1/filler" || true
        rc=0
        "$3" --game "$4" --headless 2> "$4/stderr.txt" || rc=$?
        echo "$rc" > "$5"
        rm "$1/filler"
        mkdir -p "$5.save" && cp -a "$1"/. "$5.save"/
    ' mount "$save" "$WORK/first-save" "$BRIM" "$game" "$WORK/rc"
    set -e
    RC=$(cat "$WORK/rc")
    expect_rc 1
    expect_contains "$WORK/rc.save/Faults.log" "Cannot write the file \"$save/Profile.txt\": No space left on device"
    expect_contains "$game/stderr.txt" "Cannot write the file \"$save/GameParams.txt\": No space left on device"
    for file in GameParams.txt ZorvData.cfg Profile.txt Profile2.txt Profile3.txt; do
        cmp -s "$WORK/first-save/$file" "$WORK/rc.save/$file" || fail "full file system: $file changed"
    done
    if find "$WORK/rc.save" -name '*.tmp-*' | grep -q .; then fail "full file system: a temporary file"; fi
fi

# A save folder the player may not write (its log file alone is writable): the same reasons, as the system
# gives them.
chmod 755 "$APPDATA" "$APPDATA/Brimvale" "$save"
touch "$save/Faults.log"
chmod 666 "$save/Faults.log"
rm -f "$game/out.txt"
run_game_as_nobody "$game"
expect_rc 1
expect_contains "$save/Faults.log" "TMainForm.SaveProfile Cannot write the file \"$save/ZorvData.cfg\": Permission denied"
expect_contains "$game/stderr.txt" "Cannot write the file \"$save/GameParams.txt\": Permission denied"
expect_whole "read-only save folder"

# A file where the save folder should be: the report says so.
mv "$save" "$WORK/moved-save"
echo "not a folder" > "$save"
run_game "$game"
expect_rc 1
expect_contains "$game/stderr.txt" "Cannot create the folder \"$save\": Not a directory"
rm "$save"
mv "$WORK/moved-save" "$save"

# A game installed read-only with its plain script: the bundle cannot be rewritten, the log says so, and the
# game runs.
sed -i '/^BIG = true$/d' "$game/data/AllLua.lua"
chmod -R a+rwX "$save"
chmod 555 "$game/data"
rm -f "$game/out.txt"
run_game_as_nobody "$game"
chmod 755 "$game/data"
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
started
OUT
expect_contains "$game/Log.txt" "TMainForm.CreateResources_Testing: the script bundle was not written. Cannot write the file"
expect_contains "$game/Log.txt" "AllLua.luac\": Permission denied"

# A burst of saves, then each way out of a run: every file holds the last save.
burst=$(make_game burst <<'LUA'
function A_Init()
  CreateAppDataFolder("Burst")
  SetSystemResolution(64, 48)
end
frames = 0
function G_EndGame() end
function A_Update()
  frames = frames + 1
  if frames ~= 2 then return end
  for i = 1, 10 do SetProfileParam("1Level=" .. i) end
  SetParamsToCode("Level=10;")
  DataToFile("burst.txt", "Level=10")
  note("saved")
  if WAY == "quit" then QuitGame() end
  if WAY == "error" then error("the way out") end
  if WAY == "term" then while true do end end
end
LUA
)
reader=$(make_game burst_reader <<'LUA'
function A_Init()
  CreateAppDataFolder("Burst")
  note(GetProfileFromCode())
  QuitGame()
end
LUA
)
for way in close quit error term; do
    rm -rf "$APPDATA/Brimvale/Burst" "$burst/burst.txt" "$burst/out.txt"
    sed -i '/^WAY = /d' "$burst/data/AllLua.lua"
    sed -i "1i WAY = '$way'" "$burst/data/AllLua.lua"
    if [ "$way" = term ]; then
        "$BRIM" --game "$burst" --headless 2> "$burst/stderr.txt" &
        pid=$!
        wait_for_lines "$burst/out.txt" 1
        kill -TERM "$pid"
        set +e
        wait "$pid"
        RC=$?
        set -e
        expect_rc 143
    else
        run_game "$burst" --frames 3
        [ "$way" = error ] && expect_rc 1 || expect_rc 0
    fi
    printf 'Level=10\r\n' | cmp -s - "$APPDATA/Brimvale/Burst/GameParams.txt" || fail "$way: GameParams.txt"
    [ "$(cat "$burst/burst.txt")" = "Level=10" ] || fail "$way: burst.txt"
    rm -f "$reader/out.txt"
    run_game "$reader"
    expect_lines "$reader/out.txt" <<'OUT'
1Level!10!
OUT
    expect_not_contains "$APPDATA/Brimvale/Burst/Burst.log" "to the disk"
done
echo PASS
