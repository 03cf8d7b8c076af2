// The server's tables as the information page shows them, served through the toolkit's
// ServerReport slot: the page asks for them on every refresh, and asking brings the socket
// layer and the per-address table into being, as their getters do for every caller.
#pragma once

// Fills ToolkitHooks::ServerReport (at start-up, by the program's entry).
void InstallServerReportHooks();
