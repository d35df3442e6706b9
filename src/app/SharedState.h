#pragma once

// The state the layers keep for the life of the program, each in its own layer.
namespace SharedState {

// Lets every layer's shared objects go and puts its values back to those at program start: at program end,
// while the application object still exists, and in tests between cases.
void resetAll();

} // namespace SharedState
