#!/usr/bin/env bash
# The save folder across runs: settings and profiles written by one run are read by the next, the program
# folder's parameters override the player's, the per-game log lies beside them, and a damaged profile reaches
# the script as the corrupt markers.
source "$(dirname "$0")/support.bash"

game=$(make_game save_folder <<'LUA'
function A_Init()
  CreateAppDataFolder("Quest", "Quest")
  local params = {GetParamsFromCode()}
  note("params", table.concat(params, ","))
  note("profile", GetProfileFromCode())
  note("language", "[" .. GetCurrentLanguage() .. "]")
  SetParamsToCode("Sound=on;cheatmode=1;Music=" .. (#params + 1) .. ";")
  SetProfileToCode("Name=Ann;1Level=" .. (#params + 1) .. ";2Level=7;")
  SetProfileParam("3Stars=5")
  note("date", NumberToDate(0), DateToNumber(2009, 6, 15, 12, 0, 0, 0))
  note("crypt", DecryptStr(CryptStr("secret", "k1", "k2"), "k1", "k2"))
  QuitGame()
end
LUA
)
save="$APPDATA/Brimvale/Quest"

run_game "$game" --frames 1
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
params 0
profile 
language []
date 31,12,1969,00,00,00,000 1245067264
crypt secret
OUT
# cheatmode is never saved; the profile keys go to their slot files.
printf 'Sound=on\r\nMusic=2\r\n' | cmp - "$save/GameParams.txt" || fail "GameParams.txt"
[ "$(stat -c %s "$save/ZorvData.cfg")" -eq 10 ] || fail "ZorvData.cfg holds Name=Ann and CR LF"
[ "$(stat -c %s "$save/Profile.txt")" -eq 10 ] || fail "Profile.txt holds 1Level=2 and CR LF"
[ "$(stat -c %s "$save/Profile2.txt")" -eq 10 ] || fail "Profile2.txt holds 2Level=7 and CR LF"
[ "$(stat -c %s "$save/Profile3.txt")" -eq 10 ] || fail "Profile3.txt holds 3Stars=5 and CR LF"
expect_contains "$save/Quest.log" "TMainForm.A_SetProfileToCode Name=Ann;1Level=2;2Level=7;"
ls "$save" | grep -q 'tmp' && fail "a temporary file was left in the save folder"

# The second run reads them back; the program folder's parameters and language file take part.
printf 'Music=loud\r\n' > "$game/GameParams.txt"
printf -- '--comment\r\nrus\r\n' > "$game/lng.cfg"
rm "$game/out.txt"
run_game "$game" --frames 1
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
params 2,Sound,on,Music,loud
profile Name!Ann!1Level!2!2Level!7!3Stars!5!
language [rus]
date 31,12,1969,00,00,00,000 1245067264
crypt secret
OUT

# A damaged player file: its slot is reported through the markers, the others are read.
printf 'garbage\n\001' > "$save/Profile2.txt"
rm "$game/out.txt"
run_game "$game" --frames 1
expect_rc 0
expect_contains "$game/out.txt" "profile Name!Ann!1Level!6!corrupt!true!corruptplayer!2!3Stars!5!"
echo PASS
