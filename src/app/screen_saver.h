// Alt-M: the screen blanked with a falling text until a key is pressed.
#pragma once

#include <random>
#include <string>

struct ScreenSaverState {
  std::mt19937 random{std::random_device{}()};  // columns and colours
};
extern ScreenSaverState Saver;

void ScreenSaverReset();
// Saves the whole screen, lets `text` fall down it until a key is waiting
// (the key is left for the caller), then puts the screen back.
void ScreenSaver(const std::string& text);
// The animation alone: the text falls a row a step in a random column and
// colour until a key is waiting. A text too long for a row is cut to 78.
void FallingText(const std::string& text);
