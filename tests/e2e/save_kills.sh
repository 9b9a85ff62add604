#!/usr/bin/env bash
# A game killed without warning (kill -9) at random moments while it saves every frame: its profile, its
# parameters and a data file outside the save folder. After every kill each file is whole and readable, no
# temporary file is left beside them, and the next run reads the save back. The four profile files of one save
# are written as a set named in a journal before their renames, and the next run completes a set that a kill
# interrupted: no kill leaves files of two different saves. KILLS sets the number of kills (20 by default).
source "$(dirname "$0")/support.bash"
kills=${KILLS:-20}

elsewhere="$WORK/elsewhere"
mkdir -p "$elsewhere"
game=$(make_game kills <<'LUA'
generation = 0
function A_Init()
  CreateAppDataFolder("Kills")
  SetSystemResolution(64, 48)
  note("started")
end
-- Every frame a new save: each value carries the frame's number, padded to a few kilobytes per file.
function A_Update()
  generation = generation + 1
  local g = tostring(generation)
  local pad = string.rep(g, 400)
  local profile = ""
  for _, slot in ipairs({"", "1", "2", "3"}) do
    profile = profile .. slot .. "Gen=" .. g .. ";" .. slot .. "Pad=" .. pad .. ";"
  end
  SetProfileToCode(profile)
  SetParamsToCode("Gen=" .. g .. ";Pad=" .. pad .. ";")
  DataToFile(ELSEWHERE .. "/data.txt", "Gen=" .. g .. ";Pad=" .. pad .. ";")
end
LUA
)
sed -i "1i ELSEWHERE = '$elsewhere'" "$game/data/AllLua.lua"

# The reader: the same save folder, read back by the engine as the next run of the game would.
reader=$(make_game reader <<'LUA'
function A_Init()
  CreateAppDataFolder("Kills")
  note("profile", GetProfileFromCode())
  note("params", table.concat({GetParamsFromCode()}, "!"))
  local file = io.open(ELSEWHERE .. "/data.txt", "rb")
  note("data", file and file:read("*a") or "missing")
  if file then file:close() end
  DataToFile(ELSEWHERE .. "/reader.txt", "read")
  QuitGame()
end
LUA
)
sed -i "1i ELSEWHERE = '$elsewhere'" "$reader/data/AllLua.lua"
save="$APPDATA/Brimvale/Kills"

mixed=0
orphans=0
for kill in $(seq "$kills"); do
    rm -f "$game/out.txt"
    "$BRIM" --game "$game" --headless 2> "$game/stderr.txt" &
    pid=$!
    for _ in $(seq 200); do
        [ -f "$game/out.txt" ] && break
        sleep 0.05
    done
    # A random moment among the frames' saves.
    sleep "0.$(printf '%03d' $((RANDOM % 400 + 20)))"
    kill -9 "$pid"
    wait "$pid" 2> /dev/null || true
    [ -f "$save/Profile.txt" ] || fail "kill $kill: the game had not saved yet"

    # What a kill leaves is removed by the next run: the save folder at its start, the data file's folder at
    # its next write there.
    left=$(find "$elsewhere" "$save" -name '*.tmp-*' | wc -l)
    orphans=$((orphans + left))

    rm -f "$reader/out.txt"
    run_game "$reader"
    expect_rc 0
    [ "$(find "$save" -name '*.tmp-*' | wc -l)" -eq 0 ] || fail "kill $kill: a temporary file in the save folder"
    [ "$(find "$elsewhere" -name '*.tmp-*' | wc -l)" -eq 0 ] || fail "kill $kill: a temporary file beside data.txt"
    verdict=$(python3 - "$reader/out.txt" <<'PYTHON'
import sys
notes = dict(line.split(" ", 1) for line in open(sys.argv[1]).read().splitlines())
def whole(pairs):
    # Each file's generation and padding must belong to one frame.
    gens = []
    for i in range(0, len(pairs) - 1, 4):
        gen_key, gen, pad_key, pad = pairs[i:i + 4]
        assert gen_key.endswith("Gen") and pad_key.endswith("Pad"), pairs[i:i + 4]
        assert pad == gen * 400, "torn " + gen_key
        gens.append(gen)
    return gens
profile = notes["profile"].split("!")
assert "corrupt" not in profile, "corrupt profile"
slots = whole(profile)
assert len(slots) == 4, "slots %r" % slots
params = notes["params"].split("!")
assert params[0] == "2" and params[1] == "Gen" and params[3] == "Pad" and params[4] == params[2] * 400, "params"
data = notes["data"]
gen = data[4:data.index(";")]
assert data == "Gen=%s;Pad=%s;" % (gen, gen * 400), "data file"
print("mixed" if len(set(slots)) > 1 else "same")
PYTHON
    ) || fail "kill $kill: $verdict"
    [ "$verdict" = mixed ] && mixed=$((mixed + 1))
done
echo "kills: $kills, with profile files of two saves: $mixed, temporary files right after a kill: $orphans"
[ "$mixed" -eq 0 ] || fail "$mixed kills left profile files of two saves"
echo PASS
