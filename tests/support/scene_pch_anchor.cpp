// Gives the shared scene-test precompiled header a target to be built in.
