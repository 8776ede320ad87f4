// The guided first drive's components by their scene names.
#include "tutorial/register.h"

#include "tutorial/CutSceneManager.h"

void registerTutorialComponents() { ComponentRegistry::get().add<CutSceneManager>("CutSceneManager"); }
