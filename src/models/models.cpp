// Record types; filled in by the models work.
