-- Sound files of Gem Catcher, in data\sounds\. The engine appends this file to the game script, so the table
-- is there when A_Init loads the sounds.
SoundFiles = {
  click = "click.wav",       -- a button pressed
  catch = "catch.wav",       -- a gem in the basket
  miss = "miss.wav",         -- a gem on the ground
  bomb = "bomb.wav",         -- a bomb in the basket
  levelup = "levelup.wav",   -- next level
  gameover = "gameover.wav", -- the last life lost
  music = "music.wav",       -- four seconds of tune, started again whenever it ends
}
