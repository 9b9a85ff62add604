#!/usr/bin/env bash
# A game folder and a save folder whose names are not ASCII: the player's application data lies under a user
# folder named "Grüße", and the game under "Spiele für Zoë". Windows gets the names as UTF-16; on this machine
# they are the same names in UTF-8.
source "$(dirname "$0")/support.bash"

# Wine gives programs the APPDATA of its registry's user environment; the shell's folder follows it too.
roaming="$WINEPREFIX/drive_c/users/Grüße/AppData/Roaming"
mkdir -p "$roaming"
trap 'set_roaming_folder; rm -rf "$WINEPREFIX/drive_c/users/Grüße" "$WORK"' EXIT
set_roaming_folder 'C:\users\Grüße\AppData\Roaming'

mkdir -p "$WORK/Spiele für Zoë"
game=$(make_game "Spiele für Zoë/Gärten" <<'LUA'
function A_Init()
  CreateAppDataFolder("Gärten", "Gärten")
  if GetParamsFromCode() > 0 then
    note("params", table.concat({GetParamsFromCode()}, ","))
    note("profile", GetProfileFromCode())
  end
  SetParamsToCode("Sound=on;")
  SetProfileToCode("Name=Zoë;")
  note("saved", DataFromFile("data.txt"))
  DataToFile("data.txt", "Grüße")
  QuitGame()
end
LUA
)
run_windows "$game" --frames 1
expect_rc 0
expect_lines "$game/out.txt" <<<"saved "
expect_lines "$game/data.txt" <<<"Grüße"
save="$roaming/Brimvale/Gärten"
[ -f "$save/GameParams.txt" ] || fail "no GameParams.txt in $save: $(find "$WINEPREFIX/drive_c/users" -name GameParams.txt)"
ls "$save" | grep -q tmp && fail "a temporary file was left in the save folder"
# The next run reads them back from there (DataFromFile reads the save folder).
cp "$game/data.txt" "$save/data.txt"
rm "$game/out.txt"
run_windows "$game" --frames 1
expect_rc 0
expect_lines "$game/out.txt" <<'OUT'
params 1,Sound,on
profile Name!Zoë!
saved Grüße
OUT
echo PASS
