// Tells the page which scene the game has entered (Module.onSceneEntered(name)): the page
// takes a new version of the game when the game is back at its main menu, between levels.
#pragma once

#include <string>

namespace web {

// Calls the page's Module.onSceneEntered with the scene's name, if the page has one.
void sceneEntered(const std::string& name);

}  // namespace web
