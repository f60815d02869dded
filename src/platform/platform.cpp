// Platform interfaces.
