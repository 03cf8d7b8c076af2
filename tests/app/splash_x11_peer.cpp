// Another client's view of the X server for the splash tests.
#include "platform/x11peer_impl.h"
