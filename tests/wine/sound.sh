#!/usr/bin/env bash
# A sound played through SDL's disk driver: the device's output file holds the tone, at the played volume.
source "$(dirname "$0")/support.bash"

game=$(make_game sound <<'LUA'
function A_Init()
  CreateAppDataFolder("WineSound", "WineSound")
  SetSystemResolution(640, 480)
  InitSound()
  tone = LoadSound("tone.wav")
  note("loaded", tone ~= 0)
  PlaySound(tone, 50)
end
-- The disk driver writes at the pace of real time: the run lasts until the tone has played.
function A_Update(time)
  if time > 2000 then QuitGame() end
end
LUA
)
# Half a second of a 441 Hz square wave at full scale, 16-bit mono at 44100 Hz.
mkdir -p "$game/data/sounds"
python3 - "$game/data/sounds/tone.wav" <<'PYTHON'
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(44100)
    out.writeframes(b"".join(struct.pack("<h", 32767 if (i // 50) % 2 == 0 else -32767) for i in range(22050)))
PYTHON

# peaks FILE: the largest sample of the captured 32-bit float output, and how many samples are louder than 0.1.
peaks() {
    python3 - "$1" <<'PYTHON'
import array, sys
samples = array.array("f", open(sys.argv[1], "rb").read())
print(round(max(abs(s) for s in samples), 2) if samples else 0, sum(1 for s in samples if abs(s) > 0.1))
PYTHON
}

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/linux.raw" run_game "$game"
expect_rc 0
read -r linux_peak linux_loud < <(peaks "$WORK/linux.raw")
rm "$game/out.txt"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$WORK/windows.raw")" \
    run_windows "$game"
expect_rc 0
expect_lines "$game/out.txt" <<<"loaded true"
[ -s "$WORK/windows.raw" ] || fail "the disk driver wrote nothing"
read -r peak loud < <(peaks "$WORK/windows.raw")
[ "$peak" = "$linux_peak" ] || fail "the peak is $peak, on Linux $linux_peak"
# Half a second of stereo output at 44100 Hz is 44100 samples.
[ "$linux_loud" -gt 40000 ] || fail "only $linux_loud loud samples on Linux"
[ "$loud" -gt 40000 ] || fail "only $loud loud samples (Linux: $linux_loud)"
echo PASS
