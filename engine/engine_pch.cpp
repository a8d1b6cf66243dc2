// Compiles the engine's precompiled header once for every floor.
