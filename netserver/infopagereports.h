// The server's tables as the information page shows them, served through the toolkit's
// ServerReport slot: the page asks for them on every refresh, and a server that was never
// started is not started by asking.
#pragma once

// Fills ToolkitHooks::ServerReport (at start-up, by the program's entry).
void InstallServerReportHooks();
