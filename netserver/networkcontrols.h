// The server layer's controls as the control factory builds them: the managed server page
// ("MANAGEDSERVER22") and the filter rules' text ("SECURITYFILTER") through the factory's
// hook for kinds it does not know itself, and the statistics panel ("PANELSERVER") as a kind
// of its own.
#pragma once

#include "toolkit/factory.h"

// The factory's network hook: builds, places and binds the control of a server kind into
// control; whether the kind is one of them. The page takes the request's settings index as
// its base and leaves the request with none (and no caption).
bool CreateNetworkControl(tformlink* form, ControlRequest& request, tvirtualcontrol*& control);

// Fills the toolkit's unknown-kind slot and registers "PANELSERVER" (at start-up).
void InstallNetworkControlHooks();
