// The application's icon: the pictures every host window gives the desktop, its title bar
// draws in its icon place and the tray shows. The program gives its own pictures at start; an
// animated program icon replaces them frame by frame.
//
//   SetApplicationIcon({icon16, icon32, icon48});
//   const platform::Bitmap24 tray = ApplicationIconPicture(16);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap24.h"

// The pictures of the icon, one per size; empty until the program gives it one.
const std::vector<platform::Bitmap24>& ApplicationIcon();
// The icon at size x size: the picture of that size, or the nearest one scaled; an empty
// picture when there is no icon. Pure white is clear.
platform::Bitmap24 ApplicationIconPicture(int size);
// Replaces the pictures, gives them to every host window (its desktop icon and its title
// bar), then runs the change handler.
void SetApplicationIcon(std::vector<platform::Bitmap24> sizes);
// The first picture of an icon file becomes the application icon, its clear pixels white;
// false, with the icon as it was, when the file does not read.
bool SetApplicationIconFile(const std::string& iconFile);
// Run after every change of the icon. Whoever sets it keeps the handler it replaces and calls
// it too, so that every listener hears each change.
std::function<void()>& ApplicationIconOnChange();
