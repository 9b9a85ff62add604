#pragma once

#include <stdexcept>
#include <string>

// A folder that cannot take a starter game: it exists and is not empty, or it cannot be written.
class EStarterGameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes a small starter game into the folder (made when missing; an existing one must be empty): a script
// with all thirteen callbacks, each with a comment, a Textures section and its atlas, a title, a sound and a
// best score kept in the player's profile. It runs and draws at once with brim --game FOLDER. Throws
// EStarterGameError.
void WriteStarterGame(const std::string& folder);
