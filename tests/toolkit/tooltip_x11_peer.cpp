// Another client's view of the X server for the tooltip tests.
#include "platform/x11peer_impl.h"
