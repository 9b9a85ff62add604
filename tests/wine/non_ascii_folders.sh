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
expect_contains "$save/ZorvData.cfg" "Name=Zoë"
ls "$save" | grep -q tmp && fail "a temporary file was left in the save folder"
echo PASS
