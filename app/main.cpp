// The process entry.
#include "app/programentry.h"

int main() { return ProgramEntry(); }
