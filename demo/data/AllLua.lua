-- Gem Catcher
-- Gems fall from the night sky: catch them in your basket, keep away from the bombs. Three lives, a new level
-- every ten gems, three players with their own best scores, and a table of the best games on this computer.
--
-- The whole game is this one script. The engine calls the functions named A_... and G_... (the callbacks at
-- the end of the file); everything else is ours. Pictures are named in the Textures section at the very end,
-- sounds in sounds\soundsID.lua.

SCREEN_W, SCREEN_H = 800, 600
PROJECT = "GemCatcher"

-- Keys of the high-score table: the table is kept scrambled in the shared profile file.
SCORE_KEY1, SCORE_KEY2 = "gem", "catcher"

-- Window key numbers and characters as A_KeyDown gives them.
KEY_BACKSPACE, KEY_ENTER, KEY_ESCAPE, KEY_LEFT, KEY_RIGHT = 8, 13, 27, 37, 39

-- Picture colours are 0xRRGGBB; DrawText colours are 0xBBGGRR.
GEM_COLOURS = { 0x40E0F0, 0xFF4060, 0x60F060, 0xFFD040, 0xC070FF }
GEM_POINTS = { 10, 15, 10, 20, 25 }
WHITE, TEXT_YELLOW, TEXT_GREY = 0xFFFFFF, 0x60E0FF, 0xC0C0C0

------------------------------------------------------------------------------------------------------------
-- Small helpers

function Log(text)
  WriteToLogFile(text)
end

function Clamp(v, lo, hi)
  if v < lo then return lo elseif v > hi then return hi else return v end
end

-- The lettering font: font.png holds the characters 32 to 95 (space, digits, capitals, punctuation) in cells of
-- 32 x 32 pixels, sixteen to a row; the letter fills the middle 24 columns of its cell. Each glyph is drawn by
-- itself with a sub-rectangle of the font picture, inside a group that places and scales the whole line.
LETTER_ADVANCE = 22

function LettersWidth(text, size)
  return (#text * LETTER_ADVANCE + 2) * size
end

function Letters(text, x, y, size, colour, alpha)
  text = string.upper(text)
  GroupBegin("letters", x, y, size, size, (alpha or 255) / 255)
  for i = 1, #text do
    local cell = string.byte(text, i) - 32
    if cell > 0 and cell < 64 then
      local cx, cy = (cell % 16) * 32, math.floor(cell / 16) * 32
      DrawPicture("src", "font.png", "x", (i - 1) * LETTER_ADVANCE, "y", 0,
                  "rect", cx + 4, cy, cx + 28, cy + 32, "color", colour or WHITE)
    end
  end
  GroupEnd("letters")
end

function LettersCentred(text, cx, y, size, colour, alpha)
  Letters(text, cx - LettersWidth(text, size) / 2, y, size, colour, alpha)
end

-- System text is placed in screen pixels, not in game coordinates: in full screen on a bigger screen the game is
-- stretched to fill it, so the text's place is stretched the same way.
function TextPlace(x, y)
  if Settings.Fullscreen == "true" then
    local width, height = GetSystemResolution()
    x, y = x * width / SCREEN_W, y * height / SCREEN_H
  end
  return math.floor(x), math.floor(y)
end

function Text(text, x, y, colour, alpha)
  x, y = TextPlace(x, y)
  DrawText(text, x, y, colour or WHITE, alpha or 255)
end

-- A panel: the 128 x 128 panel picture stretched over a rectangle.
function Panel(x, y, w, h)
  DrawPicture("src", "panel.png", "x", x, "y", y, "scalex", w / 128, "scaley", h / 128, "transx", 0, "transy", 0)
end

------------------------------------------------------------------------------------------------------------
-- Settings: GameParams.txt in the save folder, through the engine. The engine itself acts on Fullscreen and
-- CustomCursor whenever we hand it the settings.

Settings = { Fullscreen = "false", CustomCursor = "true", Volume = "80" }

function LoadSettings()
  local answer = { GetParamsFromCode() }
  for i = 1, answer[1] do
    Settings[answer[2 * i]] = answer[2 * i + 1]
  end
end

function SaveSettings()
  SetParamsToCode("Fullscreen=" .. Settings.Fullscreen .. ";CustomCursor=" .. Settings.CustomCursor ..
                  ";Volume=" .. Settings.Volume .. ";")
end

function Volume()
  return tonumber(Settings.Volume) or 80
end

function ToggleFullScreen()
  if Settings.Fullscreen == "true" then Settings.Fullscreen = "false" else Settings.Fullscreen = "true" end
  AppChangeWindowMode()
  SaveSettings()
  Log("full screen: " .. Settings.Fullscreen)
end

------------------------------------------------------------------------------------------------------------
-- Profiles: the shared file holds the chosen player and the high-score table; keys starting with 1, 2 or 3
-- go to that player's own file (name, best score, games played).

Profile = {}

function LoadProfile()
  Profile = {}
  for key, value in string.gmatch(GetProfileFromCode(), "([^!]*)!([^!]*)!") do
    Profile[key] = value
  end
  if Profile.corrupt then
    Log("a profile file was damaged; its player starts afresh")
    Profile.corrupt, Profile.corruptplayer = nil, nil
  end
end

function SaveProfile()
  local items = {}
  for key, value in pairs(Profile) do items[#items + 1] = key .. "=" .. value .. ";" end
  table.sort(items)
  SetProfileToCode(table.concat(items))
end

function PlayerName(slot) return Profile[slot .. "Name"] end
function PlayerBest(slot) return tonumber(Profile[slot .. "Best"]) or 0 end

function ChoosePlayer(slot)
  Profile.Player = slot
  SetProfileParam("Player=" .. slot)
  Log("player " .. slot .. " " .. PlayerName(slot) .. " chosen, best " .. PlayerBest(slot))
end

-- The high-score table: lines of "score name", best first, at most eight.
function LoadScores()
  Scores = {}
  if not Profile.Scores then return end
  local text = DecryptStr(Profile.Scores, SCORE_KEY1, SCORE_KEY2)
  for score, name in string.gmatch(text, "(%d+) ([^\n]*)\n") do
    Scores[#Scores + 1] = { score = tonumber(score), name = name }
  end
end

function AddScore(name, score)
  table.insert(Scores, { score = score, name = name })
  table.sort(Scores, function(a, b) return a.score > b.score end)
  while #Scores > 8 do table.remove(Scores) end
  local lines = {}
  for _, entry in ipairs(Scores) do lines[#lines + 1] = entry.score .. " " .. entry.name .. "\n" end
  Profile.Scores = CryptStr(table.concat(lines), SCORE_KEY1, SCORE_KEY2)
end

------------------------------------------------------------------------------------------------------------
-- Sounds: every sound is a stream the engine plays from its file; we keep the handles.

Sounds = {}

function LoadGameSounds()
  if not InitSound() then Log("no sound device; the game stays silent") end
  for name, file in pairs(SoundFiles) do
    local handle, length = LoadSound(file)
    Sounds[name] = { handle = handle, length = length }
  end
end

function Play(name)
  local sound = Sounds[name]
  if sound and sound.handle ~= 0 then PlaySound(sound.handle, Volume()) end
end

-- The music is one short loop; a stream plays once, so we start it again when it has run its length.
MusicStarted = nil

function KeepMusicGoing(time)
  local music = Sounds.music
  if not music or music.handle == 0 then return end
  if MusicStarted == nil or time - MusicStarted >= music.length then
    PlaySound(music.handle, Volume() / 2)
    MusicStarted = time
  end
end

function SetMusicVolume()
  if Sounds.music and Sounds.music.handle ~= 0 then SetVolumeSound(Sounds.music.handle, Volume() / 2) end
end

------------------------------------------------------------------------------------------------------------
-- The night sky behind the menu and the game: bands of colour, hills of triangles, twinkling stars and two
-- slow beams of light made of the glow picture mapped onto triangles.

SKY_TOP, SKY_BOTTOM = { 10, 14, 42 }, { 58, 28, 90 }

function SkyColour(t)
  local c = {}
  for i = 1, 3 do c[i] = math.floor(SKY_TOP[i] + (SKY_BOTTOM[i] - SKY_TOP[i]) * t + 0.5) end
  return c[1] * 65536 + c[2] * 256 + c[3]
end

STARS = {}
for i = 1, 24 do
  -- Fixed places, scattered by a simple formula, so the sky looks the same on every visit.
  STARS[i] = { x = (i * 337) % SCREEN_W, y = 20 + (i * 211) % 300, phase = i * 0.7, size = 0.3 + (i % 4) * 0.12 }
end

function DrawSky(time)
  local bands = 12
  for i = 0, bands - 1 do
    DrawLine(0, i * SCREEN_H / bands, SCREEN_W, (i + 1) * SCREEN_H / bands, SkyColour(i / (bands - 1)), 255, true)
  end
  for _, star in ipairs(STARS) do
    local twinkle = 0.5 + 0.5 * math.sin(time / 500 + star.phase)
    DrawPicture("src", "star.png", "x", star.x, "y", star.y, "scalex", star.size, "scaley", star.size,
                "alpha", 80 + 175 * twinkle, "outputmode", 1)
  end
  -- Light beams: the glow picture stretched over triangles that sway, added to the sky.
  for i = 0, 1 do
    local sway = 120 * math.sin(time / 3000 + i * 2)
    local top = 200 + i * 400
    DrawTriangle(top - 30, -10, top + 30, -10, top + sway - 160, SCREEN_H, 0xFFFFFF, 60, true,
                 0xFFFFFF, 60, 0xFFFFFF, 0, "glow.png", 28, 28, 36, 28, 32, 60, 1)
    DrawTriangle(top + 30, -10, top + sway + 160, SCREEN_H, top + sway - 160, SCREEN_H, 0xFFFFFF, 60, true,
                 0xFFFFFF, 0, 0xFFFFFF, 0, "glow.png", 36, 28, 60, 60, 4, 60, 1)
  end
  -- Hills: each a triangle, darker at the foot.
  DrawTriangle(-200, SCREEN_H, 250, 430, 700, SCREEN_H, 0x1C4A30, 255, true, 0x2E6A44, 255, 0x0C2418, 255)
  DrawTriangle(300, SCREEN_H, 700, 470, 1100, SCREEN_H, 0x183C28, 255, true, 0x285A3A, 255, 0x0A1E14, 255)
end

------------------------------------------------------------------------------------------------------------
-- Buttons: the button picture with a label; the one under the pointer lights up.

Pointer = { x = 0, y = 0 }
Pressed = nil

function Button(id, label, x, y)
  return { id = id, label = label, x = x, y = y, w = 192, h = 48 }
end

function RoundButton(id, label, x, y)
  return { id = id, label = label, x = x, y = y, w = 48, h = 48, round = true }
end

function Hit(button, x, y)
  if button.round then
    -- Round buttons answer only where the picture is opaque.
    return InsidePicture("round_button.png", button.x, button.y, x, y, 0)
  end
  return InsideRect(x, y, button.x, button.y, button.w, button.h)
end

function ButtonAt(buttons, x, y)
  for _, button in ipairs(buttons) do
    if Hit(button, x, y) then return button end
  end
end

function DrawButtons(buttons)
  local over = ButtonAt(buttons, Pointer.x, Pointer.y)
  for _, button in ipairs(buttons) do
    local picture = button.round and "round_button" or "button"
    if button == over then picture = picture .. "_hover" end
    DrawPicture("src", picture .. ".png", "x", button.x, "y", button.y)
    local size = button.round and 0.9 or 0.62
    LettersCentred(button.label, button.x + button.w / 2, button.y + button.h / 2 - 16 * size, size, WHITE)
  end
end

------------------------------------------------------------------------------------------------------------
-- Screens. Each has draw (every frame), and may have click (a button released), key and wheel.

Screens = {}
Screen = "splash"
ScreenStarted = 0
Time = 0

function Show(name)
  Screen = name
  ScreenStarted = Time
  Pressed = nil
  if Screens[name].enter then Screens[name].enter() end
end

-- Splash: the title picture fades in; a click or a second and a half moves on to loading.
Screens.splash = {}

function Screens.splash.draw(time)
  if SplashPicture then
    DrawPicture("src", SplashPicture, "splash", true, "alpha", Clamp((time - ScreenStarted) / 4, 0, 255))
  end
  if time - ScreenStarted > 1500 then Show("loading") end
end

function Screens.splash.click() Show("loading") end

-- Loading: the pictures are loaded with progress; the engine calls A_Loading for the frames in between.
Screens.loading = {}

function Screens.loading.draw(time)
  LoadTextures("sprites;interface;font", true, false)
  Log("pictures loaded")
  -- The title picture is not needed any more.
  ReLoadSplash()
  SplashPicture = nil
  local slot = Profile.Player
  if slot and PlayerName(slot) then
    ChoosePlayer(slot)
    Show("menu")
  else
    Show("players")
  end
  -- This frame still shows the screen we move on to.
  Screens[Screen].draw(time)
end

function DrawLoading(percent)
  if SplashPicture then DrawPicture("src", SplashPicture, "splash", true) end
  local x, y, w, h = 200, 540, 400, 18
  DrawLine(x - 3, y - 3, x + w + 3, y + h + 3, 0xFFFFFF, 200, true)
  DrawLine(x, y, x + w, y + h, 0x101830, 255, true)
  DrawLine(x, y, x + w * percent / 100, y + h, 0xFFA030, 255, true)
  Text("Loading... " .. percent .. "%", x, y - 28, WHITE)
end

-- Menu.
Screens.menu = { buttons = {
  Button("play", "Play", 304, 210), Button("options", "Options", 304, 270), Button("players", "Players", 304, 330),
  Button("scores", "High scores", 304, 390), Button("quit", "Quit", 304, 450) } }

function Screens.menu.draw(time)
  DrawSky(time)
  local bob = 6 * math.sin(time / 400)
  DrawPicture("src", "glow.png", "x", 368, "y", 40 + bob, "scalex", 2.5, "scaley", 2.5, "color", 0x40E0F0,
              "alpha", 160, "outputmode", 1)
  DrawPicture("src", "gem.png", "x", 376, "y", 48 + bob, "color", 0x40E0F0, "angle", 0.15 * math.sin(time / 700),
              "scalex", 1.4, "scaley", 1.4)
  LettersCentred("Gem Catcher", SCREEN_W / 2, 118, 1.5, 0xFFD060)
  DrawButtons(Screens.menu.buttons)
  local slot = Profile.Player
  if slot and PlayerName(slot) then
    Text("Player: " .. PlayerName(slot) .. "    best: " .. PlayerBest(slot), 20, 566, TEXT_YELLOW)
  end
  Text("Alt+Enter: full screen", 600, 566, TEXT_GREY, 200)
end

function Screens.menu.click(id)
  if id == "play" then StartGame()
  elseif id == "options" then Show("options")
  elseif id == "players" then Show("players")
  elseif id == "scores" then Show("scores")
  elseif id == "quit" then
    Log("quit from the menu")
    SaveProfile()
    QuitGame()
  end
end

function Screens.menu.key(key, char)
  if key == KEY_ENTER then StartGame() end
end

-- Players: three slots; an empty one asks for a name typed on the keyboard.
Screens.players = { buttons = {} }
Typing = nil -- { slot = "1", name = "" } while a name is being typed

function Screens.players.enter()
  Typing = nil
  local buttons = {}
  for slot = 1, 3 do buttons[slot] = Button(tostring(slot), "", 304, 170 + slot * 70) end
  buttons[4] = Button("back", "Back", 304, 470)
  Screens.players.buttons = buttons
end

function Screens.players.draw(time)
  DrawSky(time)
  Panel(200, 100, 400, 450)
  LettersCentred("Who is playing?", SCREEN_W / 2, 140, 1, 0xFFD060)
  DrawButtons(Screens.players.buttons)
  for slot = 1, 3 do
    local button = Screens.players.buttons[slot]
    local s = tostring(slot)
    local text, colour = "- empty -", TEXT_GREY
    if Typing and Typing.slot == s then
      local caret = (math.floor(time / 400) % 2 == 0) and "_" or " "
      text, colour = "Name: " .. Typing.name .. caret, TEXT_YELLOW
    elseif PlayerName(s) then
      text, colour = PlayerName(s) .. "  (best " .. PlayerBest(s) .. ")", WHITE
    end
    Text(text, button.x + 20, button.y + 14, colour)
    if Profile.Player == s and not Typing then
      DrawPicture("src", "check_on.png", "x", button.x - 44, "y", button.y + 8)
    end
  end
  if Typing then Text("Type a name, Enter to confirm, Escape to cancel", 230, 520, TEXT_GREY) end
end

function Screens.players.click(id)
  if id == "back" then
    if Profile.Player then Show("menu") end
    return
  end
  if PlayerName(id) then
    ChoosePlayer(id)
    Show("menu")
  else
    Typing = { slot = id, name = "" }
  end
end

-- Characters that would break the profile text (its separators) are not taken into names.
FORBIDDEN = { [string.byte(";")] = true, [string.byte("=")] = true, [string.byte("!")] = true }

function Screens.players.key(key, char)
  if not Typing then return end
  if key == KEY_ENTER and Typing.name ~= "" then
    local slot = Typing.slot
    Profile[slot .. "Name"], Profile[slot .. "Best"], Profile[slot .. "Games"] = Typing.name, "0", "0"
    SaveProfile()
    Typing = nil
    ChoosePlayer(slot)
    Show("menu")
  elseif key == KEY_ESCAPE then
    Typing = nil
  elseif key == KEY_BACKSPACE then
    -- Names are UTF-8; take off the last character, not the last byte.
    local codes = UTF8ToCodes(Typing.name)
    table.remove(codes)
    Typing.name = CodesToUTF8(codes)
  elseif char >= 32 and not FORBIDDEN[char] and #UTF8ToCodes(Typing.name) < 12 then
    Typing.name = Typing.name .. CodesToUTF8({ char })
  end
end

-- Options: full screen, our own pointer, volume.
Screens.options = { buttons = {
  Button("fullscreen", "Full screen", 300, 180), Button("cursor", "Own cursor", 300, 250),
  RoundButton("quieter", "-", 300, 330), RoundButton("louder", "+", 444, 330), Button("back", "Back", 304, 440) } }

function Screens.options.draw(time)
  DrawSky(time)
  Panel(200, 90, 400, 440)
  LettersCentred("Options", SCREEN_W / 2, 120, 1, 0xFFD060)
  DrawButtons(Screens.options.buttons)
  local checks = { { Settings.Fullscreen, 180 }, { Settings.CustomCursor, 250 } }
  for _, check in ipairs(checks) do
    DrawPicture("src", check[1] == "true" and "check_on.png" or "check_off.png", "x", 510, "y", check[2] + 8)
  end
  -- The volume as ten bars between the two round buttons.
  for i = 0, 9 do
    local colour = (i < Volume() / 10) and 0xFFA030 or 0x303850
    DrawLine(354 + i * 9, 372 - i * 3, 360 + i * 9, 372, colour, 255, true)
  end
  Text("Volume " .. Volume() .. "%  (mouse wheel)", 300, 390, WHITE)
end

function ChangeVolume(step)
  Settings.Volume = tostring(Clamp(Volume() + step, 0, 100))
  SaveSettings()
  SetMusicVolume()
  Play("click")
end

function Screens.options.click(id)
  if id == "fullscreen" then ToggleFullScreen()
  elseif id == "cursor" then
    if Settings.CustomCursor == "true" then Settings.CustomCursor = "false" else Settings.CustomCursor = "true" end
    SaveSettings()
  elseif id == "quieter" then ChangeVolume(-10)
  elseif id == "louder" then ChangeVolume(10)
  elseif id == "back" then Show("menu") end
end

function Screens.options.wheel(notches) ChangeVolume(10 * notches) end

function Screens.options.key(key, char)
  if key == KEY_ESCAPE then Show("menu") end
end

-- High scores.
Screens.scores = { buttons = { Button("back", "Back", 304, 480) } }

function Screens.scores.draw(time)
  DrawSky(time)
  Panel(180, 70, 440, 480)
  LettersCentred("High scores", SCREEN_W / 2, 100, 1, 0xFFD060)
  if #Scores == 0 then Text("No games yet. Be the first!", 290, 250, TEXT_GREY) end
  for i, entry in ipairs(Scores) do
    local y = 120 + i * 40
    Letters(tostring(i) .. ".", 220, y, 0.7, 0xA0D0FF)
    Text(entry.name, 270, y + 2, WHITE)
    local score = tostring(entry.score)
    Letters(score, 580 - LettersWidth(score, 0.7), y, 0.7, 0xFFD060)
  end
  DrawButtons(Screens.scores.buttons)
end

function Screens.scores.click(id) Show("menu") end
function Screens.scores.key(key, char) if key == KEY_ESCAPE or key == KEY_ENTER then Show("menu") end end

------------------------------------------------------------------------------------------------------------
-- The game itself.

FIELD = { left = 40, top = 60, right = 760, bottom = 580 }
BASKET_Y = 516

-- The arrow keys. The engine reports key presses and the system's key repeats, never a release: a held key
-- is a stream of presses, the first repeat coming after the system's delay (250 to 660 ms) and the next ones
-- every 20 to 50 ms. So the basket glides while the repeats keep coming and stops when they stop, and a single
-- press glides one step. The moving itself happens frame by frame in Step, at a steady speed.
KEY_STEP = 40           -- pixels a single press moves the basket
KEY_SPEED = 600         -- pixels per second while gliding
KEY_FIRST_REPEAT = 700  -- ms: a press of the same arrow this soon after the last one is a repeat
KEY_REPEAT_GAP = 120    -- ms without a repeat after which the key counts as let go

Screens.play = { buttons = {} }
PAUSE_BUTTONS = { Button("resume", "Resume", 304, 280), Button("menu", "Menu", 304, 340) }
OVER_BUTTONS = { Button("again", "Play again", 304, 330), Button("menu", "Menu", 304, 390) }

function StartGame()
  Game = {
    score = 0, lives = 3, level = 1, caught = 0, paused = false, over = false,
    basket = SCREEN_W / 2, aim = SCREEN_W / 2, keyDirection = 0, keyTime = -1000, keyHeld = false,
    bounce = -1000, falling = {}, sparks = {}, flashes = {},
    nextDrop = Time + 800, banner = Time, last = Time,
  }
  BasketWidth = GetPictureSize("basket.png")
  Show("play")
  Log("game started")
end

function Drop(time)
  local bomb = math.random() < 0.12 + 0.02 * Game.level
  local kind = math.random(#GEM_COLOURS)
  table.insert(Game.falling, {
    x = math.random(FIELD.left + 30, FIELD.right - 30), y = FIELD.top - 50, bomb = bomb, kind = kind,
    speed = 110 + 25 * Game.level + math.random(0, 40), angle = 0, spin = (math.random() - 0.5) * 4,
  })
  Game.nextDrop = time + math.max(380, 1100 - 80 * Game.level)
end

function Burst(x, y, colour, count)
  for i = 1, count do
    local direction = i / count * 2 * math.pi
    local speed = 80 + math.random(0, 120)
    table.insert(Game.sparks, { x = x, y = y, vx = math.cos(direction) * speed, vy = math.sin(direction) * speed - 60,
                                colour = colour, born = Time })
  end
end

function Caught(item)
  if item.bomb then
    Play("bomb")
    Burst(item.x, item.y, 0xFF8020, 16)
    LoseLife()
    return
  end
  Play("catch")
  Game.score = Game.score + GEM_POINTS[item.kind] * Game.level
  Game.caught = Game.caught + 1
  Game.bounce = Time
  Burst(item.x, item.y, GEM_COLOURS[item.kind], 10)
  table.insert(Game.flashes, { x = item.x, y = item.y, born = Time })
  if Game.caught % 10 == 0 then
    Game.level = Game.level + 1
    Game.banner = Time
    Play("levelup")
    Log("level " .. Game.level)
  end
end

function LoseLife()
  Game.lives = Game.lives - 1
  if Game.lives > 0 then return end
  Game.over = true
  Play("gameover")
  local slot = Profile.Player
  Game.best = Game.score > PlayerBest(slot)
  if Game.best then Profile[slot .. "Best"] = tostring(Game.score) end
  Profile[slot .. "Games"] = tostring((tonumber(Profile[slot .. "Games"]) or 0) + 1)
  if Game.score > 0 then AddScore(PlayerName(slot), Game.score) end
  SaveProfile()
  Log("game over, score " .. Game.score)
end

function ClampBasket(x)
  return Clamp(x, FIELD.left + 64, FIELD.right - 64)
end

-- The pointer and the wheel put the basket where they say at once.
function PlaceBasket(x)
  Game.basket = ClampBasket(x)
  Game.aim, Game.keyHeld = Game.basket, false
end

-- An arrow key went down (direction -1 or 1): a repeat of the arrow held, or a new press.
function BasketKey(direction)
  if Game.keyDirection == direction and Time - Game.keyTime < KEY_FIRST_REPEAT then
    Game.keyHeld = true
  else
    Game.keyHeld = false
    Game.aim = ClampBasket(Game.aim + direction * KEY_STEP)
  end
  Game.keyDirection, Game.keyTime = direction, Time
end

-- Each frame: while the arrow repeats, the aim runs ahead of the basket; the basket glides to its aim.
function MoveBasket(time, dt)
  local step = KEY_SPEED * dt
  if Game.keyHeld and time - Game.keyTime < KEY_REPEAT_GAP then
    Game.aim = ClampBasket(Game.basket + Game.keyDirection * step)
  else
    Game.keyHeld = false
  end
  local gap = Game.aim - Game.basket
  Game.basket = math.abs(gap) <= step and Game.aim or Game.basket + (gap > 0 and step or -step)
end

function Step(time)
  -- Never more than a twentieth of a second at once, so a slow frame does not make things jump.
  local dt = Clamp(time - Game.last, 0, 50) / 1000
  Game.last = time
  if Game.paused or Game.over then return end
  MoveBasket(time, dt)
  if time >= Game.nextDrop then Drop(time) end
  local kept = {}
  for _, item in ipairs(Game.falling) do
    item.y = item.y + item.speed * dt
    item.angle = item.angle + item.spin * dt
    local inBasket = math.abs(item.x - Game.basket) < BasketWidth / 2 - 8 and item.y > BASKET_Y - 4
                     and item.y < BASKET_Y + 20
    if inBasket then
      Caught(item)
    elseif item.y > FIELD.bottom + 24 then
      if not item.bomb then
        Play("miss")
        LoseLife()
      end
    else
      kept[#kept + 1] = item
    end
  end
  Game.falling = kept
  for _, spark in ipairs(Game.sparks) do
    spark.x, spark.y = spark.x + spark.vx * dt, spark.y + spark.vy * dt
    spark.vy = spark.vy + 300 * dt
  end
end

function DrawField(time)
  DrawSky(time)
  -- Everything that falls is cut to the field, so gems slide in under its top edge.
  ClipRectBegin("field", FIELD.left, FIELD.top, FIELD.right, FIELD.bottom)
  for _, item in ipairs(Game.falling) do
    if item.bomb then
      DrawPicture("src", "bomb.png", "x", item.x - 24, "y", item.y - 24, "angle", 0.3 * math.sin(item.angle * 2))
    else
      local colour = GEM_COLOURS[item.kind]
      DrawPicture("src", "glow.png", "x", item.x - 32, "y", item.y - 32, "color", colour, "alpha", 140,
                  "outputmode", 1)
      local pulse = 1 + 0.08 * math.sin(time / 150 + item.x)
      DrawPicture("src", "gem.png", "x", item.x - 24, "y", item.y - 24, "color", colour, "angle", item.angle,
                  "scalex", pulse, "scaley", pulse)
    end
  end
  -- Sparks fade out over 0.7 s; flashes are the caught gem's white shape growing and fading.
  local sparks = {}
  for _, spark in ipairs(Game.sparks) do
    local age = time - spark.born
    if age < 700 then
      sparks[#sparks + 1] = spark
      DrawPicture("src", "star.png", "x", spark.x - 16, "y", spark.y - 16, "color", spark.colour,
                  "alpha", 255 * (1 - age / 700), "outputmode", 1, "angle", age / 200)
    end
  end
  Game.sparks = sparks
  local flashes = {}
  for _, flash in ipairs(Game.flashes) do
    local age = time - flash.born
    if age < 300 then
      flashes[#flashes + 1] = flash
      local grow = 1 + age / 300
      DrawPicture("src", "gem.png", "x", flash.x - 24, "y", flash.y - 24, "color", 0xFFFFFF, "colorpower", 255,
                  "alpha", 200 * (1 - age / 300), "scalex", grow, "scaley", grow)
    end
  end
  Game.flashes = flashes
  -- The basket squashes for a moment when it catches a gem; it is scaled about the middle of its bottom.
  local squash = Clamp((time - Game.bounce) / 200, 0, 1)
  local sy = 1 - 0.15 * math.sin(squash * math.pi)
  DrawPicture("src", "basket.png", "x", Game.basket - 64, "y", BASKET_Y - 12, "scalex", 2 - sy, "scaley", sy,
              "transx", 64, "transy", 48)
  ClipRectEnd("field")
  DrawPoligon("(" .. FIELD.left .. "," .. FIELD.top .. ")(" .. FIELD.right .. "," .. FIELD.top .. ")(" ..
              FIELD.right .. "," .. FIELD.bottom .. ")(" .. FIELD.left .. "," .. FIELD.bottom .. ")", 0x8090C0)
end

-- A five-pointed star outline round the level number, centred where its points average out.
function DrawLevelBanner(time)
  local age = time - Game.banner
  if age > 2000 then return end
  local points = ""
  for i = 0, 9 do
    local r = (i % 2 == 0) and 150 or 60
    local a = i * math.pi / 5 - math.pi / 2
    points = points .. "(" .. math.floor(r * math.cos(a)) .. "," .. math.floor(r * math.sin(a)) .. ")"
  end
  local mx, my = GetMassCenter(points)
  local fade = Clamp((2000 - age) / 500, 0, 1)
  -- The group grows the banner about its middle and fades the lettering with it.
  GroupBegin("banner", SCREEN_W / 2, SCREEN_H / 2, 1.2 - 0.2 * fade, 1.2 - 0.2 * fade, fade, 0, 0)
  DrawPoligon(points, 0xFFD060)
  LettersCentred("Level " .. Game.level, mx, my - 16, 1, 0xFFD060)
  GroupEnd("banner")
end

function DrawHud()
  DrawLine(0, 0, SCREEN_W, 52, 0x0A0E24, 200, true)
  Letters("Score " .. Game.score, 40, 10, 1, 0xFFD060)
  Letters("Level " .. Game.level, 330, 10, 1, 0x80E0FF)
  for i = 1, 3 do
    if i <= Game.lives then
      DrawPicture("src", "life.png", "x", 660 + i * 30, "y", 10)
    else
      -- A lost life: the heart's shape in flat grey.
      DrawPicture("src", "life.png", "x", 660 + i * 30, "y", 10, "color", 0x606070, "colorpower", 200, "alpha", 160)
    end
  end
  local slot = Profile.Player
  Text(PlayerName(slot) .. "   best " .. PlayerBest(slot) .. "   Esc: pause", 40, 582, TEXT_GREY)
  local x, y = TextPlace(700, 582)
  OutTextXY(string.format("%.0f fps", LowFPSForLua()), x, y)
end

function Screens.play.draw(time)
  Step(time)
  DrawField(time)
  DrawHud()
  DrawLevelBanner(time)
  if Game.paused or Game.over then
    DrawLine(0, 0, SCREEN_W, SCREEN_H, 0x000000, 120, true)
    Panel(220, 160, 360, 320)
  end
  if Game.paused then
    LettersCentred("Paused", SCREEN_W / 2, 200, 1.2, 0xFFD060)
    DrawButtons(PAUSE_BUTTONS)
  elseif Game.over then
    LettersCentred("Game over", SCREEN_W / 2, 190, 1.2, 0xFF8060)
    LettersCentred("Score " .. Game.score, SCREEN_W / 2, 245, 0.8, WHITE)
    if Game.best then LettersCentred("New best!", SCREEN_W / 2, 285, 0.7, 0x60F060) end
    DrawButtons(OVER_BUTTONS)
  end
end

function Screens.play.buttonsNow()
  if Game.paused then return PAUSE_BUTTONS elseif Game.over then return OVER_BUTTONS end
  return {}
end

function PauseGame(paused)
  if Game.over or Game.paused == paused then return end
  Game.paused = paused
  Log(paused and "paused" or "resumed")
end

function Screens.play.click(id)
  if id == "resume" then PauseGame(false)
  elseif id == "again" then StartGame()
  elseif id == "menu" then Show("menu") end
end

function Screens.play.key(key, char)
  if key == KEY_ESCAPE then PauseGame(not Game.paused)
  elseif not Game.paused and key == KEY_LEFT then BasketKey(-1)
  elseif not Game.paused and key == KEY_RIGHT then BasketKey(1)
  end
end

function Screens.play.move(x, y)
  if not Game.paused and not Game.over then PlaceBasket(x) end
end

function Screens.play.wheel(notches)
  if not Game.paused then PlaceBasket(Game.basket - 40 * notches) end
end

function ButtonsOf(name)
  local screen = Screens[name]
  if screen.buttonsNow then return screen.buttonsNow() end
  return screen.buttons or {}
end

------------------------------------------------------------------------------------------------------------
-- Engine callbacks.

function A_Init(gameTime, _, _, _, cmdParams, cmdName, clock)
  CreateAppDataFolder(PROJECT, "Gem Catcher")
  InitLogFile("game.log")
  Log("Gem Catcher starting")
  math.randomseed(clock % 1000000)
  LoadSettings()
  SaveSettings()
  local ok, width, height = SetSystemResolution(SCREEN_W, SCREEN_H, SCREEN_W, SCREEN_H)
  Log("screen " .. width .. " x " .. height .. (ok and "" or " (not the size asked for)"))
  SplashPicture = LoadSplash()
  DublicateSurface("life.png", "heart.png")
  LoadGameSounds()
  LoadProfile()
  LoadScores()
  Time = gameTime
  Show("splash")
end

function A_Loading(gameTime, percent)
  DrawLoading(percent)
end

function A_Update(gameTime, clock)
  Time = gameTime
  if Screen ~= "splash" and Screen ~= "loading" then KeepMusicGoing(gameTime) end
  Screens[Screen].draw(gameTime)
  -- Our own pointer goes on top of everything, when the player wants it.
  if Settings.CustomCursor == "true" and Screen ~= "splash" and Screen ~= "loading" then
    DrawPicture("src", "cursor.png", "x", Pointer.x, "y", Pointer.y)
  end
end

function A_MouseMove(lastX, lastY, x, y)
  Pointer.x, Pointer.y = x, y
  if Screens[Screen].move then Screens[Screen].move(x, y) end
  if Settings.CustomCursor ~= "true" then
    SetCursor(ButtonAt(ButtonsOf(Screen), x, y) and "hand" or "arrow")
  end
end

function A_MouseDown(x, y)
  Pointer.x, Pointer.y = x, y
  Pressed = ButtonAt(ButtonsOf(Screen), x, y)
end

-- A button acts when the mouse is released over the button it was pressed on.
function A_MouseUp(x, y)
  local screen = Screens[Screen]
  local button = ButtonAt(ButtonsOf(Screen), x, y)
  if button and button == Pressed then
    Play("click")
    screen.click(button.id)
  elseif Screen == "splash" then
    screen.click()
  end
  Pressed = nil
end

function A_MouseWhell(word)
  -- The high 16 bits are the wheel's turn: 120 per notch, positive away from the player.
  local notches = math.floor(word / 65536) / 120
  if Screens[Screen].wheel then Screens[Screen].wheel(notches) end
end

function A_KeyDown(key, char)
  if Screens[Screen].key then Screens[Screen].key(key, char) end
end

-- Alt+Enter.
function A_WOptions_OK_MouseUp_fromCode()
  ToggleFullScreen()
end

function A_ChangeResolution(width, height, changed)
  Log("resolution " .. width .. " x " .. height)
end

-- The window lost the focus: the engine stops the frames and the sound; we pause the game so that the player
-- comes back to the pause panel rather than into a running game.
function G_Pause()
  if Screen == "play" then PauseGame(true) end
end

function G_RePause(length)
  Log("back after " .. math.floor(length / 1000) .. " s")
end

function G_EndGame()
  Log("window closed")
  SaveProfile()
  local handles = {}
  for _, sound in pairs(Sounds) do
    if sound.handle ~= 0 then handles[#handles + 1] = string.format("%.0f", sound.handle) end
  end
  FreeSounds(table.concat(handles, ";"))
end

------------------------------------------------------------------------------------------------------------
-- The pictures: a rectangle of a texture atlas in data\Textures for each name.
-- START Textures.lua
Textures = {
{name="gem.png";Texture="sprites";PosX=0;PosY=0;Width=48;Height=48;Rotate=False;Compress=False;};
{name="bomb.png";Texture="sprites";PosX=48;PosY=0;Width=48;Height=48;Rotate=False;Compress=False;};
{name="heart.png";Texture="sprites";PosX=96;PosY=0;Width=32;Height=32;Rotate=False;Compress=False;};
{name="star.png";Texture="sprites";PosX=128;PosY=0;Width=32;Height=32;Rotate=False;Compress=False;};
{name="cursor.png";Texture="sprites";PosX=160;PosY=0;Width=32;Height=32;Rotate=False;Compress=False;};
{name="basket.png";Texture="sprites";PosX=0;PosY=64;Width=128;Height=48;Rotate=False;Compress=False;};
{name="glow.png";Texture="sprites";PosX=128;PosY=64;Width=64;Height=64;Rotate=False;Compress=False;};
{name="button.png";Texture="interface";PosX=0;PosY=0;Width=192;Height=48;Rotate=False;Compress=False;};
{name="button_hover.png";Texture="interface";PosX=0;PosY=48;Width=192;Height=48;Rotate=False;Compress=False;};
{name="round_button.png";Texture="interface";PosX=192;PosY=32;Width=48;Height=48;Rotate=False;Compress=False;};
{name="round_button_hover.png";Texture="interface";PosX=192;PosY=80;Width=48;Height=48;Rotate=False;Compress=False;};
{name="check_off.png";Texture="interface";PosX=192;PosY=0;Width=32;Height=32;Rotate=False;Compress=False;};
{name="check_on.png";Texture="interface";PosX=224;PosY=0;Width=32;Height=32;Rotate=False;Compress=False;};
{name="panel.png";Texture="interface";PosX=0;PosY=96;Width=128;Height=128;Rotate=False;Compress=False;};
{name="font.png";Texture="font";PosX=0;PosY=0;Width=512;Height=128;Rotate=False;Compress=False;};
}
-- END Textures.lua
