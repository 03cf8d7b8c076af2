// The shared edit menu of lists and text controls, built once at start-up into
// EditMenuString; its slots live for the whole run. Each control enables the items its own
// tests allow before it shows the menu.
#pragma once

// Builds the menu (all items disabled) when it is not built yet.
void BuildEditMenu();
// Lets the global start-up build it.
void InstallEditMenuHook();
