// The factory kinds of the picture browser and of the folder, file and picture settings:
// "ANIMATIONVIEWER", "PATH", "FILE" and "TILE".
#pragma once

void AddPictureBrowserKinds();
