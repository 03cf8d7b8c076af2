// The factory kinds of the pages built in this layer for the settings and information pages:
// "SCHEMES", "FILELIST", "CONTACTS", "VIEWERTEXT" and "VIEWERHELP".
#pragma once

void AddSchemePageKinds();
