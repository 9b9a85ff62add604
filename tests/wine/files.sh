#!/usr/bin/env bash
# Settings, profiles and data files: the same script writes the same bytes in both programs (the data file in
# the program folder), and each program reads what the other wrote (the data file from the save folder).
source "$(dirname "$0")/support.bash"

script='
function A_Init()
  CreateAppDataFolder("WineFiles", "WineFiles")
  local params = {GetParamsFromCode()}
  note("params", table.concat(params, ","))
  note("profile", GetProfileFromCode())
  note("data", DataFromFile("data.txt"))
  if params[1] == 0 then
    SetParamsToCode("Sound=on;Volume=80;Name=Jürgen;")
    SetProfileToCode("Name=Zoë;1Level=3;2Level=7;")
    SetProfileParam("3Stars=5")
    DataToFile("data.txt", "Grüße\r\nzwei Zeilen\n")
  end
  QuitGame()
end
'
linux=$(make_game linux <<<"$script")
windows=$(make_game windows <<<"$script")
linux_save="$APPDATA/Brimvale/WineFiles"
windows_save="$(roaming_folder)/Brimvale/WineFiles"
rm -rf "$windows_save"

run_game "$linux" --frames 1
expect_rc 0
run_windows "$windows" --frames 1
expect_rc 0
expect_lines "$windows/out.txt" <<'OUT'
params 0
profile 
data 
OUT
same_files "$linux" "$windows" out.txt data.txt
same_files "$linux_save" "$windows_save" GameParams.txt ZorvData.cfg Profile.txt Profile2.txt Profile3.txt

# Each program reads the other's files.
for file in GameParams.txt ZorvData.cfg Profile.txt Profile2.txt Profile3.txt; do
    mv "$linux_save/$file" "$WORK/$file"
    mv "$windows_save/$file" "$linux_save/$file"
    mv "$WORK/$file" "$windows_save/$file"
done
# DataFromFile reads from the save folder.
cp "$linux/data.txt" "$windows_save/data.txt"
cp "$windows/data.txt" "$linux_save/data.txt"
rm "$linux/out.txt" "$windows/out.txt"
run_game "$linux" --frames 1
expect_rc 0
run_windows "$windows" --frames 1
expect_rc 0
expect_lines "$windows/out.txt" <<OUT
params 3,Sound,on,Volume,80,Name,Jürgen
profile Name!Zoë!1Level!3!2Level!7!3Stars!5!
data Grüße$(printf '\r')
zwei Zeilen
OUT
same_files "$linux" "$windows" out.txt
echo PASS
