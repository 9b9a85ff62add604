#!/usr/bin/env bash
# Habits of games written and tested on Windows: APPDATA read by the script, Lua's own file functions given
# Windows paths, and a game that loads more sounds than the system lets it keep open still saves.
source "$(dirname "$0")/support.bash"

# Without APPDATA in the environment the script reads the folder that holds Brimvale (here XDG_DATA_HOME),
# and a path built on it with "\" reaches the save folder through DataToFile and io.open alike.
game=$(make_game appdata <<'LUA'
function A_Init()
  CreateAppDataFolder("Quest", "Quest")
  local file = os.getenv("APPDATA") .. "\\Brimvale\\Quest\\save.txt"
  DataToFile(file, "kept")
  local f = io.open(file)
  note("appdata", os.getenv("APPDATA"))
  note("read", f:read("*a"))
  f:close()
  note("extra", dofile("DATA\\Extra.lua"))
  QuitGame()
end
LUA
)
echo 'return "from extra"' > "$game/data/extra.lua"
unset APPDATA
export XDG_DATA_HOME="$WORK/share"
run_game "$game" --frames 1
expect_rc 0
expect_lines "$game/out.txt" <<OUT
appdata $WORK/share
read kept
extra from extra
OUT
[ "$(cat "$WORK/share/Brimvale/Quest/save.txt")" = kept ] || fail "save.txt is not in the save folder"
export APPDATA="$WORK/appdata"

# With at most 256 open files, 300 loaded sounds take only part of them: the sounds that do not fit are
# warned about in the log, and the game's own files and saves still open.
game=$(make_game sounds <<'LUA'
function A_Init()
  CreateAppDataFolder("Sounds", "Sounds")
  InitSound()
  local loaded = 0
  for i = 1, 300 do
    if LoadSound("beep.wav") ~= 0 then loaded = loaded + 1 end
  end
  note("some loaded", loaded > 100, loaded < 300)
  SetProfileToCode("Name=Ann;")
  local f = io.open("data\\beep.txt", "w")
  note("script file", f ~= nil)
  if f then f:close() end
  note("saved")
  QuitGame()
end
LUA
)
mkdir -p "$game/data/sounds"
python3 - "$game/data/sounds/beep.wav" <<'PYTHON'
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(44100)
    out.writeframes(struct.pack("<100h", *range(100)))
PYTHON
set +e
(ulimit -n 256 && "$BRIM" --game "$game" --headless --frames 1 2> "$game/stderr.txt")
RC=$?
set -e
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
some loaded true true
script file true
saved
OUT
expect_contains "$APPDATA/Brimvale/Sounds/Sounds.log" "LoadSound: the sound file"
[ -s "$APPDATA/Brimvale/Sounds/Profile.txt" ] || [ -s "$APPDATA/Brimvale/Sounds/ZorvData.cfg" ] ||
    fail "the profile was not saved"
echo PASS
