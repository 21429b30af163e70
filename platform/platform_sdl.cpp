// The SDL2 port of the platform layer: to be written.
