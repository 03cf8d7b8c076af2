// The process entry: the program units' initialisation (which runs the global start-up and
// translates the shared labels), the platform application, the main window, the message loop
// and the orderly end through Shutdown. Every step it takes from another layer goes through the
// hook slots, which the program's wiring (wiring/programhooks.h) has filled beforehand.
#pragma once

// Runs the whole program and gives the process's exit code.
int ProgramEntry();

// Once per process: builds the main window (CreateMainWindow); any exception is swallowed.
void StartProgram();

// The program units in their initialisation order, and their finalisation in reverse order.
// ProgramEntry runs both; FatalStop's halt runs the finalisation.
void InitialiseProgramUnits();
void FinaliseProgramUnits();

// Restores the one-shot flags of a fresh process. For tests only.
void ResetProgramEntry();
