// The small pictures of the links, buttons and rows of the settings and information pages
// (schemes, file lists, topic viewers, contacts, the picture browser, the alert sounds, the
// folder, file and picture settings), drawn as pixel art and built once.
#pragma once

#include <string>

enum class PageGlyph {
  Load,       // load and load appearance
  Save,       // save and save as
  Defaults,   // default appearance and defaults
  LoadFrom,
  Paste,
  Copy,
  Group,
  Refresh,
  Folder,
  Visit,
  Html,
  Text,
  Bullet,     // a topic row
  FileRow,    // a file list row
  Edit,
  New,
  Connect,
  Contact,    // a contact list row
  Entry,      // a contact entry row
  Animations,
  Pictures,
  Cursors,
  Clear,
  Open,
  File,       // a file name setting
  Custom,     // a sound file of one's own
  Stop,
  Play,       // an animation of two cells, running while a sound plays
  Next,
  Synchronise,  // two cells, the arrows turning: the synchronisation dialog's icon
};

const std::string& PageGlyphText(PageGlyph glyph);
