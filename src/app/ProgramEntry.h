#pragma once

// The stages from the process entry to the event loop, each run once and in this order.
namespace ProgramEntry {

int _Main(int& argc, char** argv);
void _EarlyStartup(int& argc, char** argv);
void _InitFileTypes();
void _NewAppInstance(int& argc, char** argv);
void _LateStartup();
void _MakeDefaultView();

} // namespace ProgramEntry
